/*
 * Keeps the list of phases beside the scene, which holds the board of the current one. Showing or
 * removing phases swaps boards between the scene and the list, so the board stored at current_ is
 * stale and is passed over when counting and in the snapshot. There is at least one phase at any
 * time, and current_ is a valid place in the list. Each change that goes through raises revision_;
 * a refused one returns before touching anything.
 */
#include "session/host_round.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "map/round.h"
#include "protocol/field_limits.h"
#include "protocol/message_catalogue.h"
#include "protocol/message_codec.h"

namespace kartoplan {
namespace {

// Limits named in two places must agree, or the build stops: text cut here to one of them has to
// fit the other.
static_assert(kMaxRoundPhases == kMaxPhases && kMaxPhaseNameBytes == kMaxPhaseNameChars &&
              kMaxPhaseNoteFieldBytes == kMaxPhaseNoteBytes &&
              kMaxRoundLineCount == kMaxRoundLines && kMaxRoundTextCount == kMaxRoundTexts);

bool IsControl(char c, bool keepLineBreaks) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be taken for
    // control bytes.
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && !(keepLineBreaks && c == '\n')) || byte == 0x7F;
}

std::string Cleaned(std::string_view text, std::size_t maxBytes, bool keepLineBreaks) {
    std::string out(text);
    // Removed before cutting, so control bytes use up none of the room: with a limit of 3, a tab
    // followed by "ABC" gives "ABC".
    std::erase_if(out, [keepLineBreaks](char c) { return IsControl(c, keepLineBreaks); });
    out.resize(std::min(out.size(), maxBytes));
    return out;
}

// Every entry of a list as one of phase_round's, padded to its fields.
void AppendEntries(std::string& out, std::string_view head, const EntryList& list, int fields) {
    for (std::size_t i = 0; i < list.Size(); ++i) {
        out.append(head);
        out.append(list.Entry(i));
        // The head has already filled two fields, place and kind; the entry's own fields and this
        // padding make up the rest, so that all entries are equally long.
        out.append(static_cast<std::size_t>(kPhaseEntryFields - 2 - fields), '&');
    }
}

}  // namespace

HostRound::HostRound(std::vector<HostPhase> phases) : phases_(std::move(phases)) {
    if (phases_.empty())
        phases_.resize(1);
}

std::size_t HostRound::LineCount(const HostScene& scene) const {
    std::size_t count = scene.SceneLines().Size();
    for (std::size_t i = 0; i < phases_.size(); ++i)
        count += i == current_ ? 0 : phases_[i].board.SceneLines().Size();
    return count;
}

std::size_t HostRound::TextCount(const HostScene& scene) const {
    std::size_t count = scene.SceneTexts().Size();
    for (std::size_t i = 0; i < phases_.size(); ++i)
        count += i == current_ ? 0 : phases_[i].board.SceneTexts().Size();
    return count;
}

bool HostRound::Show(std::size_t index, HostScene& scene) {
    if (index >= phases_.size() || index == current_)
        return false;
    // Two swaps move the boards without copying: the first puts the scene's board into the current
    // phase and the stale one on the scene, the second trades that stale one for the board to
    // show.
    scene.SwapBoard(phases_[current_].board);
    scene.SwapBoard(phases_[index].board);
    current_ = index;
    ++revision_;
    return true;
}

void HostRound::AddCopy(const HostScene& scene) {
    // The phase copied keeps what the scene holds; the copy, now current, is the scene.
    phases_[current_].board = scene;
    // With phases A and B and A current, the list becomes A, copy, B and current_ goes from 0 to
    // 1. The new entry's own board stays empty, since the scene stands for it.
    phases_.insert(phases_.begin() + static_cast<std::ptrdiff_t>(current_) + 1, HostPhase{});
    ++current_;
    ++revision_;
}

bool HostRound::Remove(std::size_t index, HostScene& scene) {
    if (index >= phases_.size() || phases_.size() == 1)
        return false;
    // Noted before the removal, after which current_ may already name another phase.
    const bool wasCurrent = index == current_;
    current_ = RemovePhase(phases_, index, current_);
    // The removed phase's board lands in the new current phase, where it is stale and no longer
    // read.
    if (wasCurrent)
        scene.SwapBoard(phases_[current_].board);
    ++revision_;
    return true;
}

bool HostRound::Reorder(const std::vector<std::size_t>& order) {
    // The order is taken to name each place once, so a sorted one changes nothing: {0,1,2} is
    // refused as no change, {1,0,2} is carried out.
    if (order.size() != phases_.size() || std::is_sorted(order.begin(), order.end()))
        return false;
    current_ = ApplyPhaseOrder(phases_, order, current_);
    ++revision_;
    return true;
}

bool HostRound::Rename(std::size_t index, std::string_view name) {
    if (index >= phases_.size())
        return false;
    phases_[index].name = Cleaned(name, kMaxPhaseNameBytes, false);
    ++revision_;
    return true;
}

bool HostRound::SetTime(std::size_t index, std::string_view time) {
    if (index >= phases_.size())
        return false;
    // An empty time is a valid request that removes the time, so it is handled before parsing,
    // whose failure means refusal.
    if (time.empty()) {
        phases_[index].time.clear();
        ++revision_;
        return true;
    }
    const std::optional<int> seconds = ParseRoundTime(time);
    if (!seconds)
        return false;
    // Stored as formatted from the seconds, not as the request spelled it.
    phases_[index].time = FormatRoundTime(*seconds);
    ++revision_;
    return true;
}

bool HostRound::SetNote(std::size_t index, std::string_view note) {
    if (index >= phases_.size())
        return false;
    phases_[index].note = Cleaned(note, kMaxPhaseNoteFieldBytes, true);
    ++revision_;
    return true;
}

void HostRound::Collapse() {
    // The scene is left alone here; emptying it is up to the caller.
    phases_.assign(1, HostPhase{});
    current_ = 0;
    ++revision_;
}

std::string HostRound::SnapshotEntries() const {
    std::string out;
    for (std::size_t i = 0; i < phases_.size(); ++i) {
        const HostPhase& phase = phases_[i];
        const std::string head = std::to_string(i) + "&";
        out.append(head).append(i == current_ ? "current&" : "phase&");
        AppendField(out, phase.name);
        AppendField(out, phase.time);
        AppendField(out, phase.note);
        // Place, kind, name, time and note are five fields; three empty ones bring the entry to
        // eight, as the four after a pointer do.
        out.append("&&&");
        if (i == current_)
            continue;
        const HostScene& board = phase.board;
        AppendEntries(out, head + "object&", board.SceneObjects(), kPositionEntryFields);
        AppendEntries(out, head + "line&", board.SceneLines(), kLineEntryFields);
        AppendEntries(out, head + "text&", board.SceneTexts(), kTextEntryFields);
        if (board.HasPointer()) {
            out.append(head).append("pointer&");
            AppendField(out, board.PointerX());
            AppendField(out, board.PointerY());
            out.append("&&&&");
        }
    }
    return out;
}

std::size_t PhaseIndexOf(const HostRound& round, std::string_view field) {
    // Text that is no number, a negative one and one past the end all give Count(), which Show,
    // Remove and the setters refuse as an index.
    const std::optional<int32_t> index = ParseNumber(field);
    return index && *index >= 0 && static_cast<std::size_t>(*index) < round.Count()
               ? static_cast<std::size_t>(*index)
               : round.Count();
}

}  // namespace kartoplan
