/*
 * Reads a snapshot of a round's phases and writes the messages about them: the requests that
 * change phases, the chat heading of a phase, and a board as a series of messages.
 * ParsePhaseSnapshot goes through the entries once and is all or nothing: one entry that is out of
 * place, unreadable or past a bound refuses the whole snapshot. The writers start from Request,
 * which puts the command word and its "&" in front. Names and notes are cut to the same limits in
 * both directions.
 */
#include "session/phase_messages.h"

#include "protocol/field_limits.h"
#include "protocol/message_catalogue.h"
#include "protocol/message_codec.h"

namespace kartoplan {
namespace {

// Has to match what PhaseHeadingMessage writes: its blank after the stamp, then the start of
// PhaseHeading. Change them together.
constexpr std::string_view kHeadingStart = " ** Phase ";

std::string Request(Command command) {
    return std::string(CommandWord(command)) + "&";
}

std::string Request(Command command, std::size_t index) {
    std::string out = Request(command);
    AppendField(out, std::to_string(index));
    return out;
}

// One phase's items, counted against its board's bounds and the round's.
struct Counts {
    // These run over all phases of one snapshot, while the size of each board's own list gives the
    // bound per board. Positions are bounded per board only.
    std::size_t lines = 0;
    std::size_t texts = 0;
};

bool ReadItem(std::string_view what, std::string_view fields, Plan& board, Counts& round) {
    if (what == "object") {
        auto cut = CutPositionEntry(fields);
        if (!cut || board.positions.size() >= kMaxScenePositions)
            return false;
        board.positions.push_back(std::move(*cut.entry));
    } else if (what == "line") {
        auto cut = CutLineEntry(fields);
        // The order matters: the round's count grows only for a line that was readable and fits
        // its board. Counting before comparing lets exactly kMaxRoundLines through.
        if (!cut || board.lines.size() >= kMaxSceneLines || ++round.lines > kMaxRoundLines)
            return false;
        board.lines.push_back(std::move(*cut.entry));
    } else if (what == "text") {
        auto cut = CutTextEntry(fields);
        if (!cut || board.texts.size() >= kMaxSceneTexts || ++round.texts > kMaxRoundTexts)
            return false;
        board.texts.push_back(std::move(*cut.entry));
    } else if (what == "pointer") {
        // Each NextField call takes a field off the front, so x and y are read in separate
        // statements to fix their order.
        const auto x = ParseNumber(NextField(fields));
        const auto y = ParseNumber(NextField(fields));
        // A second pointer for the same phase is refused, not taken as a replacement.
        if (!x || !y || board.pointer)
            return false;
        board.pointer = PointerPoint{*x, *y};
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::optional<PhaseSnapshot> ParsePhaseSnapshot(std::string_view entries) {
    PhaseSnapshot snapshot;
    std::vector<Phase>& phases = snapshot.round.phases;
    std::optional<std::size_t> current;
    Counts counts;
    while (HasField(entries)) {
        const auto place = ParseNumber(NextField(entries));
        const std::string_view what = NextField(entries);
        // This view starts at the entry's own fields and runs on into the entries behind it.
        // Reading from it does not move entries; the loop below does that.
        const std::string_view fields = entries;
        // Starts at 2 because place and kind are already read. Each entry takes up
        // kPhaseEntryFields fields, however few its kind uses.
        for (int i = 2; i < kPhaseEntryFields; ++i)
            NextField(entries);
        // A negative place has to be refused before the cast, which would turn it into a huge
        // index.
        if (!place || *place < 0)
            return std::nullopt;
        const auto index = static_cast<std::size_t>(*place);
        if (what == "phase" || what == "current") {
            // Phases must arrive as 0, 1, 2 and so on: a gap, a repeat or a second current phase
            // refuses the snapshot.
            if (index != phases.size() || phases.size() >= kMaxPhases ||
                (what == "current" && current))
                return std::nullopt;
            std::string_view rest = fields;
            Phase phase;
            phase.name = std::string(CutTo(NextField(rest), kMaxPhaseNameChars));
            const std::string_view time = NextField(rest);
            // An empty time means the phase has none; one that is given but unreadable refuses the
            // snapshot.
            if (!time.empty()) {
                phase.roundSeconds = ParseRoundTime(time);
                if (!phase.roundSeconds)
                    return std::nullopt;
            }
            phase.note = std::string(CutTo(NextField(rest), kMaxPhaseNoteBytes));
            if (what == "current")
                current = index;
            phases.push_back(std::move(phase));
            // Whatever gets past this point is an item and must belong to the phase read last:
            // once phase 1 has been read, an item for phase 0 is refused.
            continue;
        }
        // The current phase's board is the scene's.
        if (phases.empty() || index + 1 != phases.size() || current == index ||
            !ReadItem(what, fields, phases.back().board, counts))
            return std::nullopt;
    }
    // This also refuses an empty text, which names no phase at all.
    if (!current)
        return std::nullopt;
    snapshot.current = *current;
    return snapshot;
}

std::string PhaseShowRequest(std::size_t index) {
    return Request(Command::PhaseShow, index);
}

std::string PhaseAddRequest() {
    return Request(Command::PhaseAdd);
}

std::string PhaseDeleteRequest(std::size_t index) {
    return Request(Command::PhaseDelete, index);
}

std::string PhaseOrderRequest(const std::vector<std::size_t>& order) {
    std::string out = Request(Command::PhaseOrder);
    AppendField(out, FormatPhaseOrder(order));
    return out;
}

std::string PhaseNameRequest(std::size_t index, std::string_view name) {
    std::string out = Request(Command::PhaseName, index);
    AppendField(out, CutTo(name, kMaxPhaseNameChars));
    return out;
}

std::string PhaseTimeRequest(std::size_t index, std::optional<int> roundSeconds) {
    std::string out = Request(Command::PhaseTime, index);
    // An empty field takes the time away, just as ParsePhaseSnapshot reads an empty time as none.
    AppendField(out, roundSeconds ? FormatRoundTime(*roundSeconds) : std::string());
    return out;
}

std::string PhaseNoteRequest(std::size_t index, std::string_view note) {
    std::string out = Request(Command::PhaseNote, index);
    AppendField(out, CutTo(note, kMaxPhaseNoteBytes));
    return out;
}

std::string PhaseHeading(const Phase& phase, std::size_t index) {
    // Readers count from one: index 0 is shown as "Phase 1".
    std::string out = "** Phase " + std::to_string(index + 1);
    if (!phase.name.empty())
        out.append(" \"").append(phase.name).append("\"");
    if (phase.roundSeconds)
        out.append(" ").append(FormatRoundTime(*phase.roundSeconds));
    return out;
}

std::string PhaseHeadingMessage(std::string_view stamp, const Phase& phase, std::size_t index) {
    // The text is appended as it is, not as a closed field. For IsPhaseHeading to recognise it,
    // the stamp must start with "[" and have its first "]" at the end.
    std::string out = Request(Command::Msg);
    out.append(stamp).append(" ").append(PhaseHeading(phase, index));
    return out;
}

bool IsPhaseHeading(std::string_view msgText) {
    // The first "]" ends the stamp: "[12:00] ** Phase 2" leaves " ** Phase 2" to compare. The
    // check for npos comes before close + 1, which would otherwise wrap to 0.
    const std::size_t close = msgText.find(']');
    return msgText.starts_with('[') && close != std::string_view::npos &&
           msgText.substr(close + 1).starts_with(kHeadingStart);
}

// The removal has to precede the three lists, or it would wipe what they just brought. The lists
// go out even when empty; a pointer is sent only when the scene has one.
std::vector<std::string> BoardMessages(const ClientScene& scene) {
    std::vector<std::string> out;
    if (const auto& pointer = scene.Pointer()) {
        std::string message = Request(Command::SetPointer);
        AppendField(message, std::to_string(pointer->x));
        AppendField(message, std::to_string(pointer->y));
        out.push_back(std::move(message));
    }
    out.push_back(Request(Command::RemoveAll));
    std::string positions = Request(Command::SendObjectlist);
    for (const PositionEntry& position : scene.Positions()) {
        AppendField(positions, std::to_string(position.id));
        AppendField(positions, std::to_string(position.x));
        AppendField(positions, std::to_string(position.y));
        AppendField(positions, position.name);
        AppendField(positions, position.team);
    }
    out.push_back(std::move(positions));
    std::string lines = Request(Command::SendLineslist);
    // Lines and text markers are passed on in their kept wire form, while the positions above are
    // written field by field.
    for (const SceneLine& line : scene.Lines())
        lines.append(line.wire);
    out.push_back(std::move(lines));
    std::string texts = Request(Command::SendTextlist);
    for (const SceneText& text : scene.Texts())
        texts.append(text.wire);
    out.push_back(std::move(texts));
    return out;
}

}  // namespace kartoplan
