/*
 * Gives a user undo and redo of their own board changes, counting a change only once the host has
 * relayed it. Send reads from a request what it will change, queues that with the relay expected,
 * and sends it. Applied matches incoming relays against the queue and moves the answered change to
 * the undo or redo stack; Tick drops requests that stay unanswered. Undo and Redo take the newest
 * change of their stack, build a request that fits the board as it is now, and await it in the
 * same queue. While something is awaited, further steps are held back and run later in order.
 */
#include "map/edit_history.h"

#include <algorithm>

#include "language/local_text.h"
#include "map/tool_messages.h"
#include "protocol/command_handlers.h"
#include "protocol/message_catalogue.h"
#include "protocol/message_codec.h"

namespace kartoplan {
namespace {

// A message cut into its command and the rest.
struct Parsed {
    Command command;
    // A view, not a copy: usable only as long as the message it was cut from.
    std::string_view rest;
};

std::optional<Parsed> Parse(std::string_view text) {
    const SplitText split = SplitCommand(text);
    const auto command = FindCommand(split.command);
    if (!command)
        return std::nullopt;
    return Parsed{*command, split.rest};
}

std::optional<std::size_t> CutPlace(std::string_view& rest) {
    const auto place = ParseNumber(NextField(rest));
    // A negative place is refused before the cast, where -1 would turn into a huge index.
    if (!place || *place < 0)
        return std::nullopt;
    return static_cast<std::size_t>(*place);
}

template <typename Entry>
const std::vector<StoredEntry<Entry>>& ItemsOf(const ClientScene& scene) {
    if constexpr (std::is_same_v<Entry, LineEntry>)
        return scene.Lines();
    else
        return scene.Texts();
}

template <typename Entry>
std::optional<Entry> CutEntryOf(std::string_view& rest) {
    if constexpr (std::is_same_v<Entry, LineEntry>)
        return CutLineEntry(rest).entry;
    else
        return CutTextEntry(rest).entry;
}

std::optional<PositionEntry> CutPositionWithoutId(std::string_view rest) {
    // NextField takes its field off the front of rest, so the order of these statements is the
    // order of the fields. The id stays 0 here; Keep fills in the one the host gave.
    const auto x = ParseNumber(NextField(rest));
    const auto y = ParseNumber(NextField(rest));
    if (!x || !y)
        return std::nullopt;
    const std::string_view name = NextField(rest);
    return PositionEntry{0, *x, *y, std::string(name), std::string(NextField(rest))};
}

const PositionEntry* PositionWithId(const ClientScene& scene, int id) {
    const auto index = scene.FirstPositionWithId(id);
    // Points into the scene's own list, so it must not be held once the positions change.
    return index ? &scene.Positions()[*index] : nullptr;
}

bool SamePlaceAndName(const PositionEntry& a, const PositionEntry& b) {
    // The id is left out on purpose: a position that was deleted and added again has a new one.
    return a.x == b.x && a.y == b.y && a.name == b.name && a.team == b.team;
}

// The position as the change left it: by its id, or, once it came back with another one (an
// undone deletion), by its place, name and team.
const PositionEntry* Locate(const ClientScene& scene, const PositionEntry& expected) {
    // An id alone is not enough: if someone moved the position, its place differs and undoing
    // would overwrite their work. The search below then takes the first position that looks the
    // same, and without one the step is skipped.
    if (const PositionEntry* same = PositionWithId(scene, expected.id);
        same != nullptr && SamePlaceAndName(*same, expected))
        return same;
    const auto& positions = scene.Positions();
    const auto found = std::find_if(positions.begin(), positions.end(),
                                    [&](const auto& p) { return SamePlaceAndName(p, expected); });
    return found == positions.end() ? nullptr : &*found;
}

template <typename Entry>
ItemChange<Entry> Reversed(const ItemChange<Entry>& change) {
    // A change from A to B becomes one from B to A. An addition, which has no before, becomes a
    // removal, and a removal becomes an addition; the index stays.
    return {change.index, change.after, change.before};
}

// A request ready to send: its text, the relay that will confirm it, and whether that relay
// carries an additional id.
struct Built {
    std::string text;
    std::string relay;
    bool relayHasId = false;
    BoardChange change;  // with the place the request names
};

std::optional<Built> Build(const ItemChange<PositionEntry>& change, const ClientScene& scene) {
    // At least one of before and after must be set: without a before, after is read unchecked. A
    // full board yields no request, so Step reports the change as skipped.
    if (!change.before) {
        if (scene.PositionsFull())
            return std::nullopt;
        const PositionEntry& p = *change.after;
        std::string text = AddObjectMessage({p.x, p.y}, p.name, p.IsCT());
        std::string relay = text;
        return Built{std::move(text), std::move(relay), true, change};
    }
    const PositionEntry* shown = Locate(scene, *change.before);
    if (shown == nullptr)
        return std::nullopt;
    // Uses the id of the position found on the board, which may differ from the one stored in the
    // change.
    std::string text = change.after
                           ? MoveObjectMessage(shown->id, {change.after->x, change.after->y})
                           : RemoveObjectMessage(shown->id);
    std::string relay = text;
    return Built{std::move(text), std::move(relay), false, change};
}

template <typename Entry>
std::optional<Built> Build(const ItemChange<Entry>& change, const ClientScene& scene) {
    constexpr bool kLines = std::is_same_v<Entry, LineEntry>;
    const auto& list = ItemsOf<Entry>(scene);
    ItemChange<Entry> placed = change;
    if (!change.before) {
        // The list may have become shorter since: an entry once at place 5 goes to place 3 when
        // only three are left, which is the end of the list.
        placed.index = std::min(change.index, list.size());
        std::string text = InsertItemMessage(placed.index, *change.after);
        std::string relay = text;
        return Built{std::move(text), std::move(relay), false, placed};
    }
    // Where the change left it, unless others put entries in or took some out before it.
    const auto at = NearestEqual(list, *change.before, change.index);
    if (!at)
        return std::nullopt;
    placed.index = *at;
    if (!change.after) {
        // The request names the place and the entry expected there, but the relay names the place
        // alone, so the two texts are built separately.
        return Built{DeleteItemMessage(*at, *change.before),
                     EditRelayMessage(kLines ? Command::DeleteLine : Command::DeleteText, *at),
                     false, placed};
    }
    return Built{EditItemMessage(*at, *change.before, *change.after),
                 EditRelayMessage(kLines ? Command::EditLine : Command::EditText, *at,
                                  change.after->Format()),
                 false, placed};
}

// What a request of this user's own changes, read from the request and the board before it;
// one per command a client sends. A request that changes no single item (the scenario, the
// pointer, a whole list at once, and what is no change of the board) changes none.
template <Command C>
std::optional<BoardChange> ChangeOf(std::string_view rest, const ClientScene& /*scene*/) {
    // Decided at compile time for each command: one without an edit form falls to the last branch
    // and changes nothing that could be undone.
    constexpr auto form = EditFormOf(C);
    if constexpr (form.has_value()) {
        const auto place = CutPlace(rest);
        if (!place)
            return std::nullopt;
        const auto edit = [&]<typename Entry>() -> std::optional<BoardChange> {
            ItemChange<Entry> change{*place, {}, {}};
            // The expected entry is cut before the new one, as both come off the front of the same
            // rest. If either does not convert, the request is not tracked, though Send still
            // sends it.
            if (form->Expects() && !(change.before = CutEntryOf<Entry>(rest)))
                return std::nullopt;
            if (form->Brings() && !(change.after = CutEntryOf<Entry>(rest)))
                return std::nullopt;
            return change;
        };
        if constexpr (form->lines)
            return edit.template operator()<LineEntry>();
        else
            return edit.template operator()<TextEntry>();
    } else {
        return std::nullopt;
    }
}

template <>
std::optional<BoardChange> ChangeOf<Command::AddObject>(std::string_view rest,
                                                        const ClientScene& /*scene*/) {
    // The index stays 0 because positions are found again by id or by content, not by place.
    if (auto added = CutPositionWithoutId(rest))
        return ItemChange<PositionEntry>{0, std::nullopt, std::move(added)};
    return std::nullopt;
}

// The position a move or removal names, as shown.
std::optional<ItemChange<PositionEntry>> NamedPosition(std::string_view& rest,
                                                       const ClientScene& scene) {
    // Leaves after empty, so the result already describes a removal; the move fills after in. The
    // caller's rest is advanced past the id, which lets the move read x and y next.
    const auto id = ParseNumber(NextField(rest));
    const PositionEntry* shown = id ? PositionWithId(scene, *id) : nullptr;
    if (shown == nullptr)
        return std::nullopt;
    return ItemChange<PositionEntry>{0, *shown, std::nullopt};
}

template <>
std::optional<BoardChange> ChangeOf<Command::MoveObject>(std::string_view rest,
                                                         const ClientScene& scene) {
    auto change = NamedPosition(rest, scene);
    if (!change)
        return std::nullopt;
    const auto x = ParseNumber(NextField(rest));
    const auto y = ParseNumber(NextField(rest));
    if (!x || !y)
        return std::nullopt;
    // Copied whole first, so that id, name and team stay equal and only the place differs.
    change->after = *change->before;
    change->after->x = *x;
    change->after->y = *y;
    return change;
}

template <>
std::optional<BoardChange> ChangeOf<Command::RemoveObject>(std::string_view rest,
                                                           const ClientScene& scene) {
    if (auto change = NamedPosition(rest, scene))
        return change;
    return std::nullopt;
}

template <>
std::optional<BoardChange> ChangeOf<Command::Drawline>(std::string_view rest,
                                                       const ClientScene& scene) {
    // The size before the addition is the place the line will get if nobody else adds one first;
    // Keep corrects it when the relay arrives.
    if (auto line = CutLineEntry(rest).entry)
        return ItemChange<LineEntry>{scene.Lines().size(), std::nullopt, std::move(line)};
    return std::nullopt;
}

template <>
std::optional<BoardChange> ChangeOf<Command::Drawtext>(std::string_view rest,
                                                       const ClientScene& scene) {
    if (auto text = CutTextEntry(rest).entry)
        return ItemChange<TextEntry>{scene.Texts().size(), std::nullopt, std::move(text)};
    return std::nullopt;
}

std::optional<BoardChange> ChangeOf(const Parsed& request, const ClientScene& scene) {
    using Reader = std::optional<BoardChange> (*)(std::string_view, const ClientScene&);
    // One reader per command sent to the host, looked up by the command's number; a command
    // without one leaves a null entry. The specialisations of ChangeOf have to stand above this
    // table, since it instantiates the template for them.
    static constexpr auto kReaders = MakeHandlerTable<kCommandRows, Direction::ToHost, Reader>(
        []<Command C> { return &ChangeOf<C>; });
    const Reader reader = kReaders[static_cast<std::size_t>(request.command)];
    return reader != nullptr ? reader(request.rest, scene) : std::nullopt;
}

// The relay the host sends back for a request it took: an edit's names the place, and the new
// entry where there is one; an insert's and any other's is the request itself.
std::string RelayOf(const Parsed& request, std::string_view text, const BoardChange& change) {
    const auto form = EditFormOf(request.command);
    if (!form || form->kind == EditKind::Insert)
        return std::string(text);
    // An edit or deletion has its place from the request itself. Where the form brings an entry,
    // after is set, because ChangeOf gives no change otherwise. The visitor has to compile for
    // positions too, hence their branch.
    return std::visit(
        [&]<typename Entry>(const ItemChange<Entry>& item) {
            if constexpr (std::is_same_v<Entry, PositionEntry>)
                return std::string(text);
            else if (form->Brings())
                return EditRelayMessage(request.command, item.index, item.after->Format());
            else
                return EditRelayMessage(request.command, item.index);
        },
        change);
}

}  // namespace

// The scene must still be the board before the request, since the old state of a moved or removed
// position is read from it. A request that cannot be read as a change of one item is sent all the
// same, but cannot be undone.
void EditHistory::Send(std::string_view request, const ClientScene& scene, int64_t nowMs) {
    // Awaited before it goes: the relay may be back before the send returns.
    if (const auto parsed = Parse(request)) {
        if (auto change = ChangeOf(*parsed, scene)) {
            // Built before the change is moved into the queue, because RelayOf still reads it.
            Request expected{std::string(request), RelayOf(*parsed, request, *change),
                             parsed->command == Command::AddObject};
            Await({std::move(expected), Origin::New, std::move(*change), nowMs});
        }
    }
    hooks_.send(request);
}

void EditHistory::Await(Waiting waiting) {
    // Relays that never come must not pile up.
    if (waiting_.size() == kMostChanges) {
        // The front is the oldest, as entries are added at the back only; Applied and Tick rely on
        // that order too.
        const Waiting oldest = std::move(waiting_.front());
        waiting_.pop_front();
        GiveUp(oldest);
    }
    waiting_.push_back(std::move(waiting));
}

// Compares character for character, so the expected relay must be spelled exactly as the host
// spells it.
bool EditHistory::Answers(const Request& request, std::string_view message) {
    if (!request.relayHasId)
        return message == request.relay;
    // "add_object&" + id + "&" + the request's fields.
    const std::size_t word = request.relay.find('&') + 1;
    if (message.substr(0, word) != std::string_view(request.relay).substr(0, word))
        return false;
    // For a relay "add_object&7&10&20&..." word is 11, which leaves "7&10&20&..."; dropping the id
    // gives "10&20&...", to be compared with the request from its own place 11 on.
    std::string_view rest = message.substr(word);
    NextField(rest);
    return rest == std::string_view(request.relay).substr(word);
}

// To be called after the scene has taken the message: Keep reads the place of a new line or text
// marker from the end of its list.
void EditHistory::Applied(Command command, std::string_view message, const ClientScene& scene,
                          int64_t nowMs) {
    if (EndsBoard(command)) {
        Clear();
        return;
    }
    if (waiting_.empty())
        return;
    // Takes the oldest match, so of two equal requests the first relay confirms the first one.
    const auto answered = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) {
        return Answers(w.request, message);
    });
    if (answered == waiting_.end())
        return;
    // The host takes requests in order: those sent before the one answered were ignored.
    const std::deque<Waiting> before(waiting_.begin(), answered);
    const Waiting done = *answered;
    // With A, B and C waiting, a relay for B removes A and B: A is given up, B is kept, C goes on
    // waiting. Copies were taken above because the erase ends the entries themselves.
    waiting_.erase(waiting_.begin(), answered + 1);
    for (const Waiting& ignored : before)
        GiveUp(ignored);
    Keep(done, command, message, scene);
    // Comes after Keep, so that an undo held back while the change was under way finds it on the
    // stack.
    RunWaitingSteps(scene, nowMs);
}

void EditHistory::Keep(const Waiting& waiting, Command relayed, std::string_view relay,
                       const ClientScene& scene) {
    BoardChange change = waiting.change;
    if (auto* position = std::get_if<ItemChange<PositionEntry>>(&change);
        position != nullptr && !position->before && position->after) {
        // The id the host gave the added position.
        std::string_view rest = relay.substr(relay.find('&') + 1);
        // From "add_object&7&..." this takes 7, by which Locate finds the position at the next
        // undo. An id that is no number becomes 0, and the position is then looked for by its
        // content.
        position->after->id = ParseNumber(NextField(rest)).value_or(0);
    }
    // A line or text marker added with drawline or drawtext is the last of its list.
    if (auto* line = std::get_if<ItemChange<LineEntry>>(&change);
        line != nullptr && relayed == Command::Drawline && !scene.Lines().empty())
        line->index = scene.Lines().size() - 1;
    // Tested by the relayed command because undo and redo bring entries back as inserts, whose
    // place is already in the change.
    if (auto* text = std::get_if<ItemChange<TextEntry>>(&change);
        text != nullptr && relayed == Command::Drawtext && !scene.Texts().empty())
        text->index = scene.Texts().size() - 1;

    // An undone change can be redone, and a new or redone one can be undone. A new change empties
    // the redo stack, as what was undone before it no longer follows from the board.
    std::deque<BoardChange>& into = waiting.origin == Origin::Undo ? redo_ : undo_;
    if (waiting.origin == Origin::New)
        redo_.clear();
    into.push_back(std::move(change));
    // Beyond the limit the oldest change is forgotten, and the newest stay at the back, where Step
    // takes them.
    if (into.size() > kMostChanges)
        into.pop_front();
    if (hooks_.changed)
        hooks_.changed();
}

// The change goes to neither stack. An undo or redo was already taken off its own in Step, so
// giving it up loses it for good.
void EditHistory::GiveUp(const Waiting& waiting) {
    // A change of this user's own the host ignored never happened; an undo or redo it ignored
    // met an item someone else had changed.
    if (waiting.origin != Origin::New)
        SaySkipped(waiting.origin, waiting.change);
}

void EditHistory::Undo(const ClientScene& scene, int64_t nowMs) {
    Step(Origin::Undo, scene, nowMs);
}

void EditHistory::Redo(const ClientScene& scene, int64_t nowMs) {
    Step(Origin::Redo, scene, nowMs);
}

void EditHistory::Step(Origin origin, const ClientScene& scene, int64_t nowMs) {
    // Until the answer is in, the stacks lack the change under way, and an undo now would take an
    // older one. Steps beyond the limit are dropped without a word.
    if (!waiting_.empty()) {
        if (steps_.size() < kMostChanges)
            steps_.push_back(origin);
        return;
    }
    std::deque<BoardChange>& from = origin == Origin::Undo ? undo_ : redo_;
    // Goes on past changes that no longer fit the board, reporting each, until one can be sent or
    // the stack is empty. At most one request leaves per step.
    while (!from.empty()) {
        const BoardChange kept = std::move(from.back());
        from.pop_back();
        // An undo makes the change backwards, a redo makes it again.
        const auto built = std::visit(
            [&](const auto& change) {
                return Build(origin == Origin::Undo ? Reversed(change) : change, scene);
            },
            kept);
        if (hooks_.changed)
            hooks_.changed();
        if (!built) {
            SaySkipped(origin, kept);
            continue;
        }
        // Kept the way it was made, at the place the request names.
        BoardChange placed = std::visit(
            [&](const auto& change) -> BoardChange {
                // Say a line added at place 2 now stands at 4. Its undo is built as a removal at
                // 4; reversed again it is an addition at 4, so a redo puts the line back there.
                return origin == Origin::Undo ? BoardChange(Reversed(change)) : BoardChange(change);
            },
            built->change);
        Await({{built->text, built->relay, built->relayHasId}, origin, std::move(placed), nowMs});
        hooks_.send(built->text);
        return;
    }
}

void EditHistory::RunWaitingSteps(const ClientScene& scene, int64_t nowMs) {
    // A step that finds nothing to send leaves the queue empty, so the next one may run at once;
    // the first that sends ends the loop.
    while (waiting_.empty() && !steps_.empty()) {
        const Origin origin = steps_.front();
        steps_.pop_front();
        Step(origin, scene, nowMs);
    }
}

void EditHistory::Tick(const ClientScene& scene, int64_t nowMs) {
    // Sending times rise towards the back as long as nowMs does, so the loop can stop at the first
    // request still in time. A relay arriving after its request was dropped no longer matches it,
    // and that change cannot be undone.
    while (!waiting_.empty() && nowMs >= waiting_.front().sentMs + kRelayWaitMs) {
        const Waiting late = waiting_.front();
        waiting_.pop_front();
        GiveUp(late);
    }
    RunWaitingSteps(scene, nowMs);
}

int64_t EditHistory::DeadlineMs() const {
    // -1 means that nothing is awaited. Steps held back need no deadline of their own, since they
    // are held only behind a waiting request.
    return waiting_.empty() ? -1 : waiting_.front().sentMs + kRelayWaitMs;
}

void EditHistory::Clear() {
    // The hook hears of it only if a stack held something. Waiting requests are dropped without
    // GiveUp, so no message about skipped steps appears.
    const bool had = !undo_.empty() || !redo_.empty();
    undo_.clear();
    redo_.clear();
    waiting_.clear();
    steps_.clear();
    if (had && hooks_.changed)
        hooks_.changed();
}

void EditHistory::SaySkipped(Origin origin, const BoardChange& change) {
    // Depends on the order of the alternatives in BoardChange: position, line, text marker.
    // Another order there would name the wrong item here.
    const std::string what = change.index() == 0   ? LocalText("EditHistory", "Die Position")
                             : change.index() == 1 ? LocalText("EditHistory", "Die Linie")
                                                   : LocalText("EditHistory", "Die Textmarkierung");
    //: %1 the item: "Die Position", "Die Linie" or "Die Textmarkierung".
    hooks_.say(FillText(
        origin == Origin::Undo
            ? LocalText("EditHistory",
                        "*** Rückgängig übersprungen: %1 wurde inzwischen von anderen geändert.")
            : LocalText("EditHistory",
                        "*** Wiederholen übersprungen: %1 wurde inzwischen von anderen geändert."),
        {what}));
}

}  // namespace kartoplan
