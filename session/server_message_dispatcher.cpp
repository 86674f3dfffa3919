/*
 * Applies the host's messages to the client's state and window and sends the requests that follow
 * from them. HandleServerMessage settles awaited answers, records the message, runs its handler
 * from a table, reports a failure and then lets a due greeting or phase request go. Joining is a
 * chain in which one answer leads to the next request. What goes out here passes through Send,
 * which notes awaited answers and open tails; the timed requests for pictures, facts and phases
 * depend on both. Nothing here sets a timer, so the caller has to use the deadline and Check
 * methods.
 */
#include "session/server_message_dispatcher.h"

#include <algorithm>
#include <optional>
#include <type_traits>

#include "chat/chat_input.h"
#include "chat/host_announcement.h"
#include "language/local_text.h"
#include "pictures/picture_transfer.h"
#include "protocol/command_handlers.h"
#include "protocol/field_limits.h"
#include "protocol/greeting.h"
#include "protocol/message_catalogue.h"
#include "protocol/message_codec.h"
#include "session/host_facts.h"
#include "session/phase_messages.h"
#include "session/shown_facts.h"

namespace kartoplan {
namespace {

// A field quoted in a failure line is cut short: a hostile host could send megabytes.
constexpr std::size_t kQuotedFieldMax = 32;
// Answers awaited at most; older ones count as skipped.
constexpr std::size_t kMostOutstanding = 16;

// A field of 40 characters gives its first 32 and three dots; one of exactly 32 is shown whole.
// The cut comes before the blanking, so the work stays small however long the field is.
std::string QuoteField(std::string_view field) {
    std::string quoted = BlankControlCharacters(field.substr(0, kQuotedFieldMax));
    if (field.size() > kQuotedFieldMax)
        quoted += "...";
    return "\"" + quoted + "\"";
}

// The answer to a request when it only ever comes as that answer (a list), so it can be
// dropped unseen.
std::optional<Command> OnlyAnswerTo(Command request) {
    const auto answer = AnswerOf(request);
    if (answer && ShapeOf(*answer, Direction::ToClient).IsList())
        return answer;
    return std::nullopt;
}

std::string RequestOf(Command command) {
    return std::string(CommandWord(command)) + "&";
}

}  // namespace

std::string LoadingNotice(std::string_view name) {
    return FillText(LocalText("ServerMessageDispatcher", "** Lade Szenario \"%1\" ..."), {name});
}

std::string ScenarioMissingLine() {
    return LocalText("ServerMessageDispatcher", "*** Szenario-Datei nicht gefunden.");
}

std::string ScenarioUndecodableLine(std::string_view name, std::string_view reason) {
    //: %1 the scenario's name, %2 why its picture cannot be decoded.
    return FillText(LocalText("ServerMessageDispatcher",
                              "*** Szenario-Datei \"%1.jpg\" ist kein lesbares Bild: %2"),
                    {name, reason});
}

std::string LeftOutPositionsLine(int count) {
    const std::string pattern =
        count == 1
            ? LocalText("ServerMessageDispatcher",
                        "*** %1 Position vom Host nicht angezeigt: mehr als %2 Positionen.")
            : LocalText("ServerMessageDispatcher",
                        "*** %1 Positionen vom Host nicht angezeigt: mehr als %2 Positionen.");
    return FillText(pattern, {std::to_string(count), std::to_string(kMaxScenePositions)});
}

// What one message carries through its handler. rest shrinks from the front as fields are read, so
// the order of the NextField calls is the order of the fields. It is a view into the received
// text: whatever outlives the handling has to be copied out.
struct ServerMessageDispatcher::Handling {
    Command command;
    std::string_view word;
    std::string_view rest;
    DispatchOutcome outcome;

    // The closed fields of a message whose closed fields are all numbers (move_object,
    // remove_object, set_pointer), converted in order; the message stops at the first that is
    // no number, and a field past the message's shape reads as none.
    template <std::size_t N>
    std::optional<std::array<int, N>> Numbers() {
        // With move_object&5&12&x& the third field fails: the error quotes "x", and the caller
        // gets nullopt instead of the two numbers already read, so nothing is applied by halves.
        const PayloadShape& shape = ShapeOf(command, Direction::ToClient);
        std::array<int, N> values{};
        for (std::size_t i = 0; i < N; ++i) {
            const std::string_view field = NextField(rest);
            const auto value =
                i < shape.closedFields && shape.IsNumber(i) ? ParseNumber(field) : std::nullopt;
            if (!value) {
                Fail(field);
                return std::nullopt;
            }
            values[i] = *value;
        }
        // rest now begins after the last number. OnEdit relies on this: it takes the place first
        // and then reads the entry from what is left.
        return values;
    }

    // Marks the failure but decides nothing. The lists stop at a bad entry, while drawline,
    // drawtext and the edits keep its text all the same.
    template <typename Entry>
    bool Accept(const CutEntry<Entry>& cut) {
        if (!cut)
            Fail(cut.badField);
        return static_cast<bool>(cut);
    }

    void Fail(std::string_view field) {
        outcome.failed = true;
        //: %1 the message's command word, %2 the field, quoted.
        outcome.error =
            FillText(LocalText("ServerMessageDispatcher",
                               "Fehlerhafte Nachricht vom Host (%1): %2 ist keine Zahl."),
                     {word, QuoteField(field)});
    }
};

ServerMessageDispatcher::ServerMessageDispatcher(ClientState& state, ClientView& view,
                                                 ScenarioSource& scenarios, MessageSender& sender,
                                                 const Clock& clock)
    : state_(state), view_(view), scenarios_(scenarios), sender_(sender), clock_(clock) {}

// In a replay nothing goes out and nothing is noted, so handlers may call this without asking
// first. Otherwise the client would wait for answers that no host is going to send.
void ServerMessageDispatcher::Send(std::string_view message) {
    if (state_.replay.replaying)
        return;
    sender_.Send(message);
    NoteSent(message);
}

// Runs while the message is still arriving, and asks for the next step of the chain before this
// one has been read to its end. FollowUp later finds earlyFollowUp_ set and does not send the same
// request twice.
void ServerMessageDispatcher::MessageBegun(Command command) {
    // An answer to be dropped leads nowhere.
    if (state_.replay.replaying || command == dropAnswer_)
        return;
    const auto followUp = FollowUpOf(command);
    if (!followUp)
        return;
    // Whether a scenario loads is known only at its end, unless none is loaded yet: then any
    // new one would, and an unwanted list is dropped.
    if (command == Command::SetScene && !state_.scene.Scenario().empty())
        return;
    earlyFollowUp_ = command;
    Send(RequestOf(*followUp));
}

// Puts back what holds for a single connection: awaited answers, times, transfers and queues. The
// board in the scene is left alone. The ids count as renumbered again until a phase_round arrives,
// and without greetedMs_ the next chain's end can bring a new greeting.
void ServerMessageDispatcher::Restart() {
    earlyFollowUp_.reset();
    dropAnswer_.reset();
    outstanding_.clear();
    joined_ = false;
    chainEndMs_.reset();
    openTailSentMs_.reset();
    greetedMs_.reset();
    pictureWait_.reset();
    factsDownload_.Reset();
    factsOffered_.reset();
    replayPicture_.clear();
    upload_.reset();
    uploadOut_.clear();
    heldChanges_.clear();
    phaseOut_.clear();
    phaseSentMs_.clear();
    state_.round.SetBoardIds(BoardIds::Renumbered);
    state_.host = {};
}

void ServerMessageDispatcher::NoteSent(std::string_view message) {
    const auto command = FindCommand(SplitCommand(message).command);
    if (!command)
        return;
    if (const auto answer = AnswerOf(*command)) {
        if (outstanding_.size() == kMostOutstanding)
            outstanding_.pop_front();
        // The queue holds the command of the expected answer, not that of the request, because
        // Settle compares it with what arrives.
        outstanding_.push_back(*answer);
    }
    // An open tail has no closing separator, so a message sent right behind it could be read as
    // part of it. The time noted here keeps our later requests clear of it through
    // OwnRequestDueMs.
    if (ShapeOf(*command, Direction::ToHost).openTail)
        openTailSentMs_ = clock_.MonotonicMs();
}

void ServerMessageDispatcher::Settle(Command received) {
    // The host answers in the order of the requests.
    const auto answered = std::find(outstanding_.begin(), outstanding_.end(), received);
    // With send_picture, set_pointer and hello awaited, an arriving set_pointer removes the first
    // two and leaves hello: an answer that was overtaken is not expected any more. A message
    // nobody asked for leaves the queue as it is.
    if (answered != outstanding_.end())
        outstanding_.erase(outstanding_.begin(), answered + 1);
}

// The earliest time for a request that must not run into an open tail. 0 means that none was sent
// on this connection, so there is nothing to wait for.
int64_t ServerMessageDispatcher::OwnRequestDueMs() const {
    return openTailSentMs_ ? *openTailSentMs_ + kAfterOpenTailMs : 0;
}

// Needs chainEndMs_ to be set, which both callers check first. -1 means that a message has to come
// before any time can be named. An unanswered pointer request merely delays the greeting by
// kPointerAnswerWaitMs, since its answer may not come at all.
int64_t ServerMessageDispatcher::GreetingDueMs() const {
    // A picture awaited ends its wait by itself; an answer to one given up is not waited for.
    if (pictureWait_)
        return -1;
    bool pointerAwaited = false;
    for (const Command answer : outstanding_) {
        if (answer == Command::SendPicture)
            continue;
        if (answer != Command::SetPointer)
            return -1;
        pointerAwaited = true;
    }
    return std::max(*chainEndMs_ + (pointerAwaited ? kPointerAnswerWaitMs : 0), OwnRequestDueMs());
}

// The greeting's own answer is left out, because the greeting goes out after the chain and would
// otherwise make it look unfinished.
bool ServerMessageDispatcher::ChainRunning() const {
    return !chainEndMs_ || std::any_of(outstanding_.begin(), outstanding_.end(),
                                       [](Command answer) { return answer != Command::Hello; });
}

// Sends the greeting once per connection, as greetedMs_ is cleared by Restart alone. It is tried
// after each known message and after a picture wait that ran out, the places where the last
// obstacle may have gone; CheckGreeting covers the case where just time had to pass.
void ServerMessageDispatcher::GreetWhenDue() {
    if (state_.replay.replaying || greetedMs_ || !chainEndMs_)
        return;
    const int64_t due = GreetingDueMs();
    const int64_t now = clock_.MonotonicMs();
    if (due < 0 || now < due)
        return;
    greetedMs_ = now;
    Send(GreetingMessage());
}

// Silence for kGreetingAnswerMs makes the host count as Original, after which AwaitPicture asks it
// for no pictures. This is not final: a later hello still turns the kind to Ours.
void ServerMessageDispatcher::CheckGreeting() {
    GreetWhenDue();
    if (greetedMs_ && state_.host.kind == HostFeatures::Kind::Unknown &&
        clock_.MonotonicMs() >= *greetedMs_ + kGreetingAnswerMs) {
        state_.host.kind = HostFeatures::Kind::Original;
    }
}

// Mirrors the conditions of GreetWhenDue and CheckGreeting, so that a caller sleeping until this
// time wakes when one of them has work. Change them together. -1 means there is no time to wait
// for.
int64_t ServerMessageDispatcher::GreetingDeadlineMs() const {
    if (state_.replay.replaying)
        return -1;
    if (!greetedMs_)
        return chainEndMs_ ? GreetingDueMs() : -1;
    return state_.host.kind == HostFeatures::Kind::Unknown ? *greetedMs_ + kGreetingAnswerMs : -1;
}

// Takes the chain one step on, or ends it when wanted is false. The command must have a follow-up
// in the catalogue, since the result of FollowUpOf is used unchecked.
void ServerMessageDispatcher::FollowUp(const Handling& h, bool wanted) {
    const Command request = *FollowUpOf(h.command);
    // A chain of requests ends where a message leads to none, or with its last, the pointer.
    if (joined_ && (!wanted || request == Command::GetPointer))
        chainEndMs_ = clock_.MonotonicMs();
    // The request already went out in MessageBegun. If it proves unwanted, say because the
    // scenario named has no picture here, its list is still on the way: dropAnswer_ makes
    // HandleServerMessage discard that list when it comes.
    if (earlyFollowUp_ == h.command) {
        earlyFollowUp_.reset();
        if (!wanted)
            dropAnswer_ = OnlyAnswerTo(request);
        return;
    }
    if (wanted)
        Send(RequestOf(request));
}

// Shares one limiter with ReportLeftOut, so a flood of bad messages cannot fill the chat. Lines it
// holds back come out later through FlushFailureLines.
void ServerMessageDispatcher::ReportFailure(const DispatchOutcome& outcome) {
    for (const auto& line : failureLines_.Admit("*** " + outcome.error, clock_.MonotonicMs())) {
        view_.AddChatLine(line, false);
    }
}

void ServerMessageDispatcher::FlushFailureLines() {
    if (auto line = failureLines_.Flush(clock_.MonotonicMs()))
        view_.AddChatLine(*line, false);
}

template <>
void ServerMessageDispatcher::On<Command::Session>(Handling& h) {
    const auto sessionName = NextField(h.rest);
    const auto confirmedName = NextField(h.rest);
    view_.SetCaption(std::string(kWindowCaption) + " - " + std::string(sessionName));
    // The name as the host confirms it, not as it was asked for: Rename and Kick compare against
    // it, and auth_beta4 sends it.
    state_.myName = std::string(confirmedName);
    Send("enter&");
}

// Shared by enter, leave and set_mode. A command routed here needs a follow-up in the catalogue,
// because FollowUp uses it unchecked. An empty cue plays no sound.
void ServerMessageDispatcher::OnAnnouncement(Handling& h, std::string_view cue) {
    view_.AddChatLine(ShownAnnouncement(h.rest), false);
    FollowUp(h);
    if (!cue.empty())
        view_.PlayCue(cue);
}

template <>
void ServerMessageDispatcher::On<Command::SendUserlist>(Handling& h) {
    state_.users.Replace(h.rest);
    view_.RefillUserList();
    if (!state_.replay.replaying) {
        view_.UpdateCommandState();
        // Set before the FollowUp below, which marks a chain's end once joined_ holds. A list from
        // a replay does not set it, so it cannot start the countdown to a greeting.
        joined_ = true;
    }
    FollowUp(h);
}

// Has three ways out. The name already shown goes no further down the chain, a scenario without a
// usable picture ends it or waits for the host's picture, and a loaded one asks for the board.
template <>
void ServerMessageDispatcher::On<Command::SetScene>(Handling& h) {
    const std::string_view name = h.rest;
    // Only the picture of the scenario named last is still wanted.
    if (pictureWait_)
        view_.ReportPicture({PictureEvent::Abandoned, pictureWait_->name});
    pictureWait_.reset();
    replayPicture_.clear();
    ClientScene& scene = state_.scene;
    // Another scenario is a board of one phase, on the host as here. The same again (which
    // the join chain asks for too) leaves the phases.
    if (name != scene.Scenario())
        state_.round.Collapse();
    if (name == scene.Scenario()) {
        // The chooser hid its picture when it asked for the scenario already shown; the
        // relay of that name shows it again. Nothing is fetched anew.
        scene.ShowScenarioAgain();
        FollowUp(h, false);
        return;
    }
    scene.LeaveScenario();
    // The facts of the scenario before have to go, whatever becomes of the new one:
    // FactsRequestWanted asks for none while state_.facts is set.
    ShowScenarioFacts(state_, view_, std::nullopt);
    factsDownload_.Reset();
    view_.AddChatLine(LoadingNotice(name), false);
    // A name that fails the check is not looked up at all; the status of an empty ScenarioPicture
    // then picks the branch.
    ScenarioPicture load = IsScenarioNameSafe(name) ? scenarios_.Load(name) : ScenarioPicture{};
    switch (load.status) {
        case ScenarioStatus::Missing:
            // FollowUp with false notes a chain end, yet the greeting stays back, because
            // GreetingDueMs gives -1 while pictureWait_ is set. The picture's arrival takes the
            // chain up again, and its failure ends it in PictureMissing.
            if (AwaitPicture(name)) {
                FollowUp(h, false);
                return;
            }
            view_.AddChatLine(ScenarioMissingLine(), false);
            FollowUp(h, false);
            return;
        case ScenarioStatus::Undecodable:
            view_.AddChatLine(ScenarioUndecodableLine(name, load.problem), false);
            FollowUp(h, false);
            return;
        case ScenarioStatus::Loaded:
            break;
    }
    scene.ShowScenario(std::string(name), std::move(load.picture));
    h.outcome.replayPause = true;
    if (state_.replay.replaying)
        return;
    factsDownload_.Shown(name, load.sha256, clock_.MonotonicMs());
    view_.UpdateCommandState();
    FollowUp(h);
}

// Adds to the positions already there, unlike the lists of lines and texts, which replace theirs.
// Entries before a bad one stay, and the chain then stops. With room for 3 positions and 5 sent, 3
// are added and a single line reports the other 2.
template <>
void ServerMessageDispatcher::On<Command::SendObjectlist>(Handling& h) {
    int leftOut = 0;
    while (HasField(h.rest)) {
        const auto cut = CutPositionEntry(h.rest);
        if (!h.Accept(cut))
            break;
        if (!AddPosition(h, *cut.entry))
            ++leftOut;
    }
    ReportLeftOut(leftOut);
    FollowUp(h, !h.outcome.failed);
}

template <>
void ServerMessageDispatcher::On<Command::SendLineslist>(Handling& h) {
    // Rebuilt from the converted numbers; what was read before a failure is kept.
    std::vector<SceneLine> lines;
    while (HasField(h.rest)) {
        auto cut = CutLineEntry(h.rest);
        if (!h.Accept(cut))
            break;
        // Fields that the cut marks as canonical are taken over; otherwise the text is written
        // anew from the converted numbers. This has to happen before cut.entry is moved away in
        // the next line.
        std::string wire = cut.canonical ? std::move(cut.fields) : cut.entry->Format();
        lines.push_back({std::move(wire), std::move(cut.entry)});
    }
    h.outcome.replayPause = !lines.empty();
    state_.scene.ReplaceLines(std::move(lines));
    FollowUp(h, !h.outcome.failed);
}

// A bad number ends the reading, but the entries before it still replace the old texts. An empty
// list clears them without making a replay pause.
template <>
void ServerMessageDispatcher::On<Command::SendTextlist>(Handling& h) {
    std::vector<SceneText> texts;
    while (HasField(h.rest)) {
        auto cut = CutTextEntry(h.rest);
        if (!h.Accept(cut))
            break;
        texts.push_back({std::move(cut.fields), std::move(cut.entry)});
    }
    h.outcome.replayPause = !texts.empty();
    state_.scene.ReplaceTexts(std::move(texts));
    FollowUp(h, !h.outcome.failed);
}

template <>
void ServerMessageDispatcher::On<Command::Chat>(Handling& h) {
    const auto stamp = NextField(h.rest);
    const auto name = NextField(h.rest);
    const auto text = NextField(h.rest);
    view_.AddChatLine(std::string(stamp) + " <" + std::string(name) + "> " + std::string(text),
                      true);
    if (const auto cue = CueOfChatText(text))
        view_.PlayCue(*cue);
    view_.TextArrived();
}

template <>
void ServerMessageDispatcher::On<Command::AddObject>(Handling& h) {
    const auto cut = CutPositionEntry(h.rest);
    if (!h.Accept(cut)) {
        // A replay pauses at a broken position too, although nothing was added to the board.
        h.outcome.replayPause = true;
        return;
    }
    if (!AddPosition(h, *cut.entry))
        ReportLeftOut(1);
}

// Gives false when the board is full, with no cue and no pause; the caller then counts or reports
// the entry.
bool ServerMessageDispatcher::AddPosition(Handling& h, const PositionEntry& entry) {
    if (state_.scene.PositionsFull())
        return false;
    state_.scene.AddPosition(entry);
    view_.PlayCue("_add");
    h.outcome.replayPause = true;
    return true;
}

void ServerMessageDispatcher::ReportLeftOut(int count) {
    if (count == 0)
        return;
    // A flood of single positions gives a few lines a second, the rest counted.
    for (const auto& line : failureLines_.Admit(LeftOutPositionsLine(count), clock_.MonotonicMs()))
        view_.AddChatLine(line, false);
}

// Ids need not be unique, since some hosts give positions added within one second the same id. The
// first match is moved, and RemoveObject picks by the same rule, so both act on the same entry. An
// id that is not on the board is passed over without an error.
template <>
void ServerMessageDispatcher::On<Command::MoveObject>(Handling& h) {
    const auto fields = h.Numbers<3>();
    if (!fields)
        return;
    const auto [id, x, y] = *fields;
    const auto index = state_.scene.FirstPositionWithId(id);
    if (!index)
        return;
    state_.scene.MovePosition(*index, x, y);
    view_.PlayCue("_move");
    h.outcome.replayPause = true;
}

template <>
void ServerMessageDispatcher::On<Command::RemoveObject>(Handling& h) {
    const auto fields = h.Numbers<1>();
    if (!fields)
        return;
    const auto index = state_.scene.FirstPositionWithId((*fields)[0]);
    if (!index)
        return;
    state_.scene.RemovePosition(*index);
    view_.PlayCue("_remove");
    h.outcome.replayPause = true;
}

// Sets pointerMoved and not replayPause, so a replay can tell a moved pointer from a changed
// board.
template <>
void ServerMessageDispatcher::On<Command::SetPointer>(Handling& h) {
    const auto fields = h.Numbers<2>();
    if (!fields)
        return;
    state_.scene.SetPointer({(*fields)[0], (*fields)[1]});
    h.outcome.pointerMoved = true;
}

// The fields are the line to show, the old name and the new one. The new name is read just when
// the old one is ours; for other users the line is enough here, and the follow-up request does the
// rest.
template <>
void ServerMessageDispatcher::On<Command::Rename>(Handling& h) {
    view_.AddChatLine(ShownAnnouncement(NextField(h.rest)), false);
    const auto oldName = NextField(h.rest);
    if (oldName == state_.myName)
        state_.myName = std::string(NextField(h.rest));
    FollowUp(h);
}

// The line is shown whoever was removed; the connection closes when the second field is our own
// name.
template <>
void ServerMessageDispatcher::On<Command::Kick>(Handling& h) {
    view_.AddChatLine(ShownAnnouncement(NextField(h.rest)), false);
    if (NextField(h.rest) == state_.myName)
        view_.Disconnect();
}

template <>
void ServerMessageDispatcher::On<Command::Hello>(Handling& h) {
    // Only the answer to our own greeting counts, once; in a replay there is no host to greet.
    // An answer after the wait still counts: that host is ours, only slow.
    if (state_.replay.replaying || !greetedMs_ || state_.host.kind == HostFeatures::Kind::Ours)
        return;
    auto words = ParseGreeting(h.rest);
    // A greeting that cannot be parsed leaves the kind as it was, so the wait in CheckGreeting
    // runs on.
    if (!words)
        return;
    state_.host = {HostFeatures::Kind::Ours, std::move(*words)};
}

template <>
void ServerMessageDispatcher::On<Command::Drawline>(Handling& h) {
    h.outcome.replayPause = true;
    // Cut from a copy, because h.rest is stored whole further down and the cut eats its way
    // forward.
    std::string_view fields = h.rest;
    auto cut = CutLineEntry(fields);
    const bool converted = h.Accept(cut);
    // Copied now, since cut.entry is moved into the scene before the cue is chosen. Without a
    // converted entry there is no kind and no sound.
    const std::string kind = converted ? cut.entry->kind : std::string();
    // Kept as received, also when a number failed: "remove last" removes it first.
    state_.scene.AppendLine({std::string(h.rest), std::move(cut.entry)});
    if (converted)
        view_.PlayCue(LineCue(kind));
}

// The result of Accept is ignored on purpose: a text with a bad number is reported and stored all
// the same. Places in later edit messages therefore still count it.
template <>
void ServerMessageDispatcher::On<Command::Drawtext>(Handling& h) {
    h.outcome.replayPause = true;
    std::string_view fields = h.rest;
    auto cut = CutTextEntry(fields);
    h.Accept(cut);
    state_.scene.AppendText({std::string(h.rest), std::move(cut.entry)});
}

// Handles the relays of edits. The place is checked for a negative value before the cast, as -1
// would become a huge index. An applied edit is recorded as the whole list, because the relay
// itself is an extension and stays out of recordings.
void ServerMessageDispatcher::OnEdit(Handling& h) {
    const auto place = h.Numbers<1>();
    if (!place || (*place)[0] < 0)
        return;
    const auto index = static_cast<std::size_t>((*place)[0]);
    const EditForm form = *EditFormOf(h.command);
    const bool lines = form.lines;
    const bool applied =
        lines ? ApplyEdit<LineEntry>(h, form, index) : ApplyEdit<TextEntry>(h, form, index);
    if (!applied)
        return;
    h.outcome.replayPause = true;
    RecordList(lines ? SceneItem::Line : SceneItem::Text);
}

// Whether the place exists is left to the scene's calls: when one returns false, there is no cue,
// no pause and no recording. A new entry with a bad number is still put in place, and the failure
// is reported after the message.
template <typename Entry>
bool ServerMessageDispatcher::ApplyEdit(Handling& h, EditForm form, std::size_t index) {
    constexpr bool kLines = std::is_same_v<Entry, LineEntry>;
    ClientScene& scene = state_.scene;
    if (form.kind == EditKind::Remove) {
        if (!(kLines ? scene.RemoveLineAt(index) : scene.RemoveTextAt(index)))
            return false;
        view_.PlayCue("_remove2");
        return true;
    }
    // Kept as received, as a relayed drawline or drawtext is.
    std::string_view fields = h.rest;
    auto cut = [&] {
        if constexpr (kLines)
            return CutLineEntry(fields);
        else
            return CutTextEntry(fields);
    }();
    const bool converted = h.Accept(cut);
    StoredEntry<Entry> entry{std::string(h.rest), std::move(cut.entry)};
    const bool change = form.kind == EditKind::Replace;
    bool applied = false;
    if constexpr (kLines) {
        // Read before entry is moved into the scene, as the cue for an inserted line depends on
        // it.
        const std::string kind = converted ? entry.entry->kind : std::string();
        applied = change ? scene.ChangeLineAt(index, std::move(entry))
                         : scene.InsertLineAt(index, std::move(entry));
        if (applied && converted)
            view_.PlayCue(change ? "_move" : LineCue(kind));
    } else {
        applied = change ? scene.ChangeTextAt(index, std::move(entry))
                         : scene.InsertTextAt(index, std::move(entry));
        // An inserted text makes no sound, just as a drawtext makes none.
        if (applied && change)
            view_.PlayCue("_move");
    }
    return applied;
}

void ServerMessageDispatcher::RecordList(SceneItem item) {
    if (!record_)
        return;
    // What an older copy in the same session received: its list emptied, then sent whole.
    const bool lines = item == SceneItem::Line;
    record_(lines ? "remove_lines&" : "remove_text&");
    // Joined from the stored wire texts and not from the converted entries, which can be missing
    // where a number failed.
    std::string list(lines ? "send_lineslist&" : "send_textlist&");
    if (lines) {
        for (const SceneLine& line : state_.scene.Lines())
            list.append(line.wire);
    } else {
        for (const SceneText& text : state_.scene.Texts())
            list.append(text.wire);
    }
    record_(list);
}

// removed is the result of the scene's call. When it is false there is no sound, and a replay does
// not stop for it.
void ServerMessageDispatcher::OnRemoved(Handling& h, bool removed) {
    if (!removed)
        return;
    view_.PlayCue("_remove2");
    h.outcome.replayPause = true;
}

// The pointer and the scenario stay. Unlike the single removals, this plays its cue and pauses a
// replay on an empty board as well, because the results of the clearing calls are not looked at.
template <>
void ServerMessageDispatcher::On<Command::RemoveAll>(Handling& h) {
    ClientScene& scene = state_.scene;
    scene.ClearTexts();
    scene.ClearLines();
    scene.ClearPositions();
    view_.PlayCue("_disconnect");
    h.outcome.replayPause = true;
}

// False tells the caller to report the scenario as missing. A replay asks nobody, but keeps the
// name in case the recording holds the picture further on. A host of unknown kind is asked, since
// in the join chain a scenario is named before the greeting goes out.
bool ServerMessageDispatcher::AwaitPicture(std::string_view name) {
    if (!IsPictureName(name))
        return false;
    if (state_.replay.replaying) {
        replayPicture_ = std::string(name);
        return false;
    }
    // A host known to speak only the original protocol would never answer.
    if (state_.host.kind == HostFeatures::Kind::Original)
        return false;
    // The time of asking stays empty until the request has really gone out. A set_scene sent a
    // moment ago can hold it back, and then CheckPictureWait sends it later.
    pictureWait_ = PictureWait{std::string(name), std::nullopt, 0, 0};
    AskPictureWhenDue();
    return true;
}

void ServerMessageDispatcher::AskPictureWhenDue() {
    if (!pictureWait_ || pictureWait_->askedMs)
        return;
    const int64_t now = clock_.MonotonicMs();
    if (now < OwnRequestDueMs())
        return;
    pictureWait_->askedMs = now;
    // The wait for an answer counts from the asking, so a delay before it does not use up the
    // host's time.
    pictureWait_->heardMs = now;
    Send("get_picture&" + pictureWait_->name + "&");
    view_.ReportPicture({PictureEvent::Arriving, pictureWait_->name});
}

// The periodic step for uploads, pictures and facts. unfinishedBytes is how much of a message
// still incomplete has arrived; it serves as the sign that a large picture is on its way.
void ServerMessageDispatcher::CheckPictureWait(std::size_t unfinishedBytes) {
    FlushUpload();
    // With messages still queued the host is not late, as it has not received all of them yet.
    if (upload_ && uploadOut_.empty() &&
        clock_.MonotonicMs() >= uploadHeardMs_ + kPictureAnswerMs) {
        EndUpload(PictureEvent::UploadUnanswered);
    }
    AskPictureWhenDue();
    AskFactsWhenDue();
    if (!pictureWait_ || !pictureWait_->askedMs)
        return;
    const int64_t now = clock_.MonotonicMs();
    // A changed count above zero restarts the wait, so a slow picture is not given up while it
    // still arrives. Going from 0 to 4000 bytes restarts it; staying at 4000 does not, and falling
    // back to 0 is noted without a restart.
    if (unfinishedBytes != pictureWait_->bytes) {
        pictureWait_->bytes = unfinishedBytes;
        if (unfinishedBytes > 0) {
            pictureWait_->heardMs = now;
            view_.ReportPicture({PictureEvent::Arriving, pictureWait_->name, unfinishedBytes});
        }
    }
    if (now < pictureWait_->heardMs + kPictureAnswerMs)
        return;
    view_.ReportPicture({PictureEvent::Unanswered, pictureWait_->name});
    PictureMissing();
    // No message is coming that would trigger the greeting, and PictureMissing has just removed
    // what held it back.
    GreetWhenDue();
}

// The next time at which CheckPictureWait has something to do. Its branches follow the waits
// there, so change both together. Messages in uploadOut_ count even without an upload, because
// changes held during one are sent through the same queue.
int64_t ServerMessageDispatcher::PictureDeadlineMs() const {
    int64_t due = -1;
    // -1 stands for no time yet, so the first value replaces it instead of being compared: 5000
    // and then 3000 give 3000.
    const auto earliest = [&due](int64_t ms) { due = due < 0 ? ms : std::min(due, ms); };
    if (!uploadOut_.empty())
        earliest(OwnRequestDueMs());
    else if (upload_)
        earliest(uploadHeardMs_ + kPictureAnswerMs);
    if (pictureWait_)
        earliest(pictureWait_->askedMs ? pictureWait_->heardMs + kPictureAnswerMs
                                       : OwnRequestDueMs());
    if (FactsRequestWanted())
        earliest(std::max(OwnRequestDueMs(), factsDownload_.ShownMs()));
    return due;
}

bool ServerMessageDispatcher::FactsRequestWanted() const {
    // Each request in a write of its own while no request is outstanding (but the pointer's
    // or a picture's, which may never come).
    return factsDownload_.Wanted() && !state_.facts && !state_.replay.replaying &&
           state_.host.kind == HostFeatures::Kind::Ours && state_.host.Has(kFactsFeature) &&
           !pictureWait_ && !upload_ && OnlyOptionalAnswersAwaited();
}

void ServerMessageDispatcher::AskFactsWhenDue() {
    if (FactsRequestWanted() && clock_.MonotonicMs() >= OwnRequestDueMs())
        Send(factsDownload_.TakeRequest());
}

template <>
void ServerMessageDispatcher::On<Command::SendFacts>(Handling& h) {
    const std::string_view name = NextField(h.rest);
    const std::string_view sha = NextField(h.rest);
    FactsArrival arrival = factsDownload_.Receive(name, sha, NextField(h.rest));
    switch (arrival.kind) {
        case FactsArrival::Kind::Ignored:
        case FactsArrival::Kind::NotOnHost:
            return;
        case FactsArrival::Kind::Refused:
            view_.AddChatLine(FactsRefusedLine(arrival.name, arrival.reason), false);
            return;
        case FactsArrival::Kind::Received:
            break;
    }
    // Kept for the next time; a copy that cannot keep them still uses them now.
    (void)scenarios_.StoreFacts(arrival.name, arrival.facts);
    // The facts are moved last, because StoreFacts above still reads them.
    ShowScenarioFacts(state_, view_, std::move(arrival.facts));
}

// Ends the wait as though the picture had been known to be missing. The chain's end is set to now,
// so the greeting's delay counts from here and not from the set_scene long before.
void ServerMessageDispatcher::PictureMissing() {
    pictureWait_.reset();
    view_.AddChatLine(ScenarioMissingLine(), false);
    if (joined_)
        chainEndMs_ = clock_.MonotonicMs();
}

// In a replay this shows a recorded picture; live it completes the wait begun by AwaitPicture.
// After a good picture the board is requested directly, since FollowUp would look up the follow-up
// of send_picture. The chain's end is already set by then, but the answer now awaited keeps the
// greeting back.
template <>
void ServerMessageDispatcher::On<Command::SendPicture>(Handling& h) {
    const std::string_view name = NextField(h.rest);
    const std::string_view sha = NextField(h.rest);
    const std::string_view data = NextField(h.rest);
    if (state_.replay.replaying) {
        // A recorded picture of the scenario just named, for this replay only.
        if (replayPicture_.empty() || name != replayPicture_)
            return;
        // Cleared before the check, so a second picture of the same name is ignored even when this
        // one is damaged.
        replayPicture_.clear();
        PictureCheck checked = CheckPicture(sha, data);
        if (!checked.Ok())
            return;  // the missing line stands
        view_.ReportPicture({PictureEvent::Shown, name, checked.value().file.size()});
        state_.scene.ShowScenario(std::string(name), std::move(checked.value().picture));
        h.outcome.replayPause = true;
        return;
    }
    // Only the answer to our own request for the scenario still awaited counts.
    if (!pictureWait_ || !pictureWait_->askedMs || name != pictureWait_->name)
        return;
    // An answer with neither hash nor data is how the host says that it has no such picture.
    if (sha.empty() && data.empty()) {
        view_.ReportPicture({PictureEvent::NotOnHost, name});
        PictureMissing();
        return;
    }
    PictureCheck checked = CheckPicture(sha, data);
    if (!checked.Ok()) {
        PictureReport refused(PictureEvent::Refused, name);
        refused.refusal = checked.problem();
        view_.ReportPicture(refused);
        PictureMissing();
        return;
    }
    // name stays valid after this, because it points into the message and not into pictureWait_.
    // Storing comes before the picture is moved into the scene, and a failure to store is reported
    // without keeping the picture from being shown.
    pictureWait_.reset();
    CheckedPicture& picture = checked.value();
    PictureReport stored(PictureEvent::Stored, name, picture.file.size());
    if (const auto kept = scenarios_.Store(name, picture.file); !kept.Ok())
        stored.storeFailure = kept.problem();
    view_.ReportPicture(stored);
    state_.scene.ShowScenario(std::string(name), std::move(picture.picture));
    factsDownload_.Shown(name, sha, clock_.MonotonicMs());
    view_.UpdateCommandState();
    // The join chain goes on as after a scenario that loaded.
    Send(RequestOf(*FollowUpOf(Command::SetScene)));
}

// Offers the picture before set_scene goes out, so that the host can already serve it when the
// others learn the name. Without a host that takes pictures, or without a file of a fitting size
// and name, set_scene is sent straight away.
void ServerMessageDispatcher::LoadScenario(std::string_view name,
                                           std::optional<std::string_view> file) {
    // A new scenario replaces an upload still running; the host closes the one before.
    upload_.reset();
    uploadOut_.clear();
    if (state_.host.kind != HostFeatures::Kind::Ours || !state_.host.Has("pictures") || !file ||
        file->empty() || file->size() > kMaxPictureBytes || !IsPictureName(name)) {
        SendScene(name);
        return;
    }
    upload_.emplace(std::string(name), *file);
    // The facts are queued ahead of the picture's offer. Their answer is handled in FactsState on
    // its own, and the upload does not wait for it.
    if (state_.host.Has(kFactsFeature)) {
        if (std::optional<std::string> put = FactsOffer(name, Sha256Hex(*file))) {
            uploadOut_.push_back(std::move(*put));
            factsOffered_ = std::string(name);
        }
    }
    uploadOut_.push_back(upload_->Offer());
    uploadHeardMs_ = clock_.MonotonicMs();
    view_.ReportPicture({PictureEvent::Offered, name, 0, upload_->Size()});
    FlushUpload();
}

// sha is the hash of the picture, not of the facts file: parsing against it rejects facts that
// belong to another picture. nullopt means that there is nothing to offer, and the upload goes on
// without facts.
std::optional<std::string> ServerMessageDispatcher::FactsOffer(std::string_view name,
                                                               std::string_view sha) {
    const std::optional<std::string> file =
        scenarios_.FactsFile(name, HostFacts::kMaxUploadedFactsBytes);
    // Facts of another picture, or damaged ones, are not this picture's.
    if (!file || !ParseScenarioFacts(*file, sha).Ok())
        return std::nullopt;
    std::string message(CommandWord(Command::PutFacts));
    message.push_back('&');
    AppendField(message, name);
    AppendField(message, sha);
    AppendField(message, EncodeBase64(*file));
    return message;
}

template <>
void ServerMessageDispatcher::On<Command::FactsState>(Handling& h) {
    // Only the answer to our own offer counts.
    const std::string_view name = NextField(h.rest);
    if (!factsOffered_ || name != *factsOffered_)
        return;
    factsOffered_.reset();
    // The second field is not compared; it is read to reach the state behind it. name is still
    // usable, as it points into the message and not into factsOffered_.
    NextField(h.rest);
    if (NextField(h.rest) != "stored")
        view_.AddChatLine(FactsUploadRefusedLine(name), false);
}

void ServerMessageDispatcher::FlushUpload() {
    // Each of them in a write of its own, clear of an open tail sent just before.
    while (!uploadOut_.empty() && clock_.MonotonicMs() >= OwnRequestDueMs()) {
        // The due time is asked for again before each message, because Send itself may have moved
        // it.
        Send(uploadOut_.front());
        uploadOut_.pop_front();
        // The host's time to answer starts with the message sent last, not when it was queued.
        uploadHeardMs_ = clock_.MonotonicMs();
    }
}

template <>
void ServerMessageDispatcher::On<Command::PictureState>(Handling& h) {
    const std::string_view name = NextField(h.rest);
    const std::string_view sha = NextField(h.rest);
    const std::string_view state = NextField(h.rest);
    if (!upload_ || name != upload_->Name())
        return;
    PictureUpload::Step step = upload_->OnState(sha, state);
    // An answer that names this upload restarts the wait, even when OnState finds another hash or
    // an unknown state and changes nothing.
    uploadHeardMs_ = clock_.MonotonicMs();
    if (step.ended) {
        EndUpload(*step.ended);
        return;
    }
    // Queued and not sent at once, as an open tail sent in the meantime may still need its
    // distance. FlushUpload below sends what is due.
    for (std::string& message : step.send)
        uploadOut_.push_back(std::move(message));
    if (step.progressed)
        view_.ReportPicture(
            {PictureEvent::Sending, upload_->Name(), upload_->Acknowledged(), upload_->Size()});
    FlushUpload();
}

void ServerMessageDispatcher::EndUpload(PictureEvent how) {
    // Copied first: Name returns a reference into upload_, which is gone after the next line.
    // set_scene follows however the upload ended, so a refused picture does not stop the operator
    // from changing the scenario.
    const std::string name = upload_->Name();
    upload_.reset();
    uploadOut_.clear();
    view_.ReportPicture({how, name});
    SendScene(name);
}

// The held changes follow set_scene through uploadOut_. With two of them held, the wire carries
// set_scene, then a gap of kAfterOpenTailMs, then both in their order. FlushUpload usually finds
// them not yet due here, and CheckPictureWait sends them later.
void ServerMessageDispatcher::SendScene(std::string_view name) {
    Send("set_scene&" + std::string(name));
    // After the open tail of set_scene, as the upload's messages would go.
    for (std::string& change : heldChanges_)
        uploadOut_.push_back(std::move(change));
    heldChanges_.clear();
    FlushUpload();
}

// True means that the message was taken and will follow the next set_scene. On false it is not
// kept here, which is also the result once kMostHeldChanges are waiting.
bool ServerMessageDispatcher::HoldWhileLoading(std::string_view message) {
    if (!upload_ || heldChanges_.size() >= kMostHeldChanges)
        return false;
    const auto command = FindCommand(SplitCommand(message).command);
    // Only what changes the board goes onto the next scenario's; the pointer stays as it is.
    if (!command || !ChangesBoard(*command))
        return false;
    heldChanges_.emplace_back(message);
    return true;
}

template <>
void ServerMessageDispatcher::On<Command::AuthBeta4>(Handling& /*h*/) {
    Send("auth_beta4&" + state_.myName + "&" + state_.joinPassword + "&");
}

template <>
void ServerMessageDispatcher::On<Command::Error>(Handling& h) {
    view_.AddChatLine(ShownAnnouncement(h.rest), true);
    view_.Disconnect();
}

template <>
void ServerMessageDispatcher::On<Command::Enter>(Handling& h) {
    OnAnnouncement(h, "_enter");
}

template <>
void ServerMessageDispatcher::On<Command::Leave>(Handling& h) {
    OnAnnouncement(h, "_leave");
}

template <>
void ServerMessageDispatcher::On<Command::SetMode>(Handling& h) {
    OnAnnouncement(h, {});
}

template <>
void ServerMessageDispatcher::On<Command::Msg>(Handling& h) {
    // Set anew by each msg: a phase heading turns it on and other text turns it off.
    // PauseAfterPhaseBoard uses it to treat the messages that follow as one board.
    phaseBoardFollows_ = IsPhaseHeading(h.rest);
    view_.AddChatLine(ShownAnnouncement(h.rest), false);
    view_.TextArrived();
}

template <>
void ServerMessageDispatcher::On<Command::RemoveLines>(Handling& h) {
    OnRemoved(h, state_.scene.ClearLines());
}

template <>
void ServerMessageDispatcher::On<Command::RemoveText>(Handling& h) {
    OnRemoved(h, state_.scene.ClearTexts());
}

template <>
void ServerMessageDispatcher::On<Command::RemoveLastLine>(Handling& h) {
    OnRemoved(h, state_.scene.RemoveLastLine());
}

template <>
void ServerMessageDispatcher::On<Command::RemoveLastText>(Handling& h) {
    OnRemoved(h, state_.scene.RemoveLastText());
}

// The edit relays share one handler, and so do the phase messages: what each one does is its
// row's.
template <Command C>
void ServerMessageDispatcher::On(Handling& h) {
    // The specialisations above have to stay ahead of the handler table in HandleServerMessage,
    // because building that table instantiates On for the commands the client receives.
    static_assert(IsEditCommand(C) || IsPhaseCommand(C),
                  "a command the client receives needs its own handler");
    if constexpr (IsEditCommand(C))
        OnEdit(h);
    else
        OnPhase(h);
}

// Applies a change of the round and records a board just when the one on show was exchanged. The
// position of the current phase is remembered before the change, since the calls below can shift
// it.
void ServerMessageDispatcher::OnPhase(Handling& h) {
    // Only a host that greeted with "phases" sends them; a replay takes none (a recording
    // holds their boards instead).
    if (state_.replay.replaying || !state_.host.Has(kPhasesFeature))
        return;
    ClientRound& round = state_.round;
    const std::size_t before = round.Current();
    const std::size_t count = round.Count();
    std::string_view rest = h.rest;
    // A missing, broken or negative number becomes kMaxPhases, which lies past the last possible
    // place, so the round's calls refuse it and no separate error path is needed.
    const auto index = [&rest]() -> std::size_t {
        const auto value = ParseNumber(NextField(rest));
        return value && *value >= 0 ? static_cast<std::size_t>(*value) : kMaxPhases;
    };
    bool shown = false;  // another phase is current
    switch (h.command) {
        case Command::PhaseRound: {
            auto snapshot = ParsePhaseSnapshot(rest);
            if (!snapshot)
                return;
            // The parser leaves the scenario and the current phase's board empty, so both are
            // filled from the scene before the round is replaced. Without this the phase on show
            // would hold an empty board.
            snapshot->round.scenario = state_.scene.Scenario();
            snapshot->round.phases[snapshot->current].board = PlanOf(state_.scene);
            round.SetBoardIds(BoardIds::Kept);
            round.Reset(std::move(snapshot->round), snapshot->current);
            return;
        }
        case Command::PhaseShow:
            // Showing the phase that is already current counts as no change and records nothing.
            shown = round.Show(index()) && round.Current() != before;
            break;
        case Command::PhaseAdd:
            shown = round.InsertCopyOfCurrent();
            break;
        case Command::PhaseDelete: {
            // Deleting another phase can shift the current one's place but leaves its board on
            // show. With phase 2 current, deleting 0 records nothing, while deleting 2 does.
            const std::size_t removed = index();
            shown = round.Remove(removed) && removed == before;
            break;
        }
        case Command::PhaseOrder:
            if (const auto order = ParsePhaseOrder(NextField(rest), count))
                round.Reorder(*order);
            break;
        case Command::PhaseName: {
            // Read in a statement of its own: as two arguments of one call, the index and the name
            // could be taken from the message in either order.
            const std::size_t phase = index();
            round.Rename(phase, std::string(CutTo(NextField(rest), kMaxPhaseNameChars)));
            break;
        }
        case Command::PhaseTime: {
            const std::size_t phase = index();
            const std::string_view time = NextField(rest);
            // An empty field clears the time. One that cannot be parsed matches neither branch and
            // leaves the time as it was.
            if (time.empty())
                round.SetTime(phase, std::nullopt);
            else if (const auto seconds = ParseRoundTime(time))
                round.SetTime(phase, seconds);
            break;
        }
        case Command::PhaseNote: {
            const std::size_t phase = index();
            round.SetNote(phase, std::string(CutTo(NextField(rest), kMaxPhaseNoteBytes)));
            break;
        }
        default:
            return;
    }
    if (shown)
        RecordPhaseBoard();
}

// Phase messages stay out of recordings, so the change is written as messages that are older than
// phases. The heading goes first, because On<Msg> recognises it in a replay and has the board
// behind it shown as one step.
void ServerMessageDispatcher::RecordPhaseBoard() {
    if (!record_)
        return;
    const ClientRound& round = state_.round;
    record_(
        PhaseHeadingMessage(NowStamp(clock_.Now()), round.At(round.Current()), round.Current()));
    for (const std::string& message : BoardMessages(state_.scene))
        record_(message);
}

// Makes a replay stop once per recorded phase and not at each message of its board. The heading
// sets the flag and leaves by the first return; the pointer, remove_all, the positions and the
// lines then pass without a pause, and the text list closes the board. Any other command in
// between ends the grouping and keeps its own pause.
void ServerMessageDispatcher::PauseAfterPhaseBoard(Command command, DispatchOutcome& outcome) {
    if (!phaseBoardFollows_ || command == Command::Msg)
        return;
    switch (command) {
        case Command::SetPointer:
        case Command::RemoveAll:
        case Command::SendObjectlist:
        case Command::SendLineslist:
            outcome.replayPause = false;
            return;
        case Command::SendTextlist:
            // Pauses for an empty text list as well, which SendTextlist alone would not do, since
            // the whole board is complete at this point.
            outcome.replayPause = !outcome.failed;
            break;
        default:
            break;
    }
    phaseBoardFollows_ = false;
}

// True for an empty queue too. Answers that may not come at all must not block the facts and phase
// requests for good.
bool ServerMessageDispatcher::OnlyOptionalAnswersAwaited() const {
    return std::all_of(outstanding_.begin(), outstanding_.end(), [](Command answer) {
        return answer == Command::SetPointer || answer == Command::SendPicture;
    });
}

// False means that nothing was queued: a replay is running, the host lacks phases or the queue is
// full. True means accepted, and perhaps already sent.
bool ServerMessageDispatcher::QueuePhaseRequest(std::string message) {
    if (state_.replay.replaying || !state_.host.Has(kPhasesFeature) ||
        phaseOut_.size() >= kMostPhaseRequests)
        return false;
    phaseOut_.push_back(std::move(message));
    CheckPhaseRequests();
    return true;
}

// -1 when nothing is queued or when an answer has to arrive first; a message then moves it on, not
// time.
int64_t ServerMessageDispatcher::PhaseRequestDeadlineMs() const {
    if (phaseOut_.empty() || !OnlyOptionalAnswersAwaited())
        return -1;
    int64_t due = OwnRequestDueMs();
    // phaseSentMs_ holds the times of the last requests, the oldest in front. Once it is full and
    // its oldest is 10000, the next request may go at 11000 plus the margin, which keeps any span
    // of one second within the limit.
    if (phaseSentMs_.size() == kPhaseRequestsPerSecond)
        due = std::max(due, phaseSentMs_.front() + 1000 + kPhaseRateMarginMs);
    return due;
}

// The deadline is worked out again for each message, as the one just sent fills the rate's window.
// Dropping the oldest time before adding the new one keeps phaseSentMs_ at its bound.
void ServerMessageDispatcher::CheckPhaseRequests() {
    while (!phaseOut_.empty()) {
        const int64_t due = PhaseRequestDeadlineMs();
        const int64_t now = clock_.MonotonicMs();
        if (due < 0 || now < due)
            return;
        if (phaseSentMs_.size() == kPhaseRequestsPerSecond)
            phaseSentMs_.pop_front();
        phaseSentMs_.push_back(now);
        const std::string message = std::move(phaseOut_.front());
        phaseOut_.pop_front();
        Send(message);
    }
}

// A message with an unknown command word is recorded and otherwise ignored: it settles no awaited
// answer and reports no failure.
DispatchOutcome ServerMessageDispatcher::HandleServerMessage(std::string_view text) {
    if (const auto command = FindCommand(SplitCommand(text).command))
        return HandleServerMessage(*command, text);
    if (record_)
        record_(text);
    FlushFailureLines();
    return {};
}

// The order matters. Settling comes first, so that even a dropped answer counts as received, and
// recording comes before the handler, so that what the handler records itself stands behind the
// message that caused it.
DispatchOutcome ServerMessageDispatcher::HandleServerMessage(Command command,
                                                             std::string_view text) {
    Settle(command);
    // The answer to a follow-up sent too early and found unwanted: as if never received.
    if (command == dropAnswer_) {
        dropAnswer_.reset();
        // The dropped list may have been the last answer the greeting was waiting for.
        GreetWhenDue();
        return {};
    }
    // Recordings are read by the original program too: our own messages stay out of them,
    // but for the pictures a replay shows on a copy that lacks them.
    if (record_ && !(IsExtension(command) && command != Command::SendPicture))
        record_(text);
    // Lines held back earlier come out before this message adds its own, which keeps the chat in
    // order.
    FlushFailureLines();
    Handling h{command, CommandWord(command), PayloadOf(command, text), {}};

    using Handler = void (ServerMessageDispatcher::*)(Handling&);
    // Built at compile time with one entry per command; an empty entry marks a command that does
    // not travel to the client.
    static constexpr auto kHandlers = MakeHandlerTable<kCommandRows, Direction::ToClient, Handler>(
        []<Command C> { return &ServerMessageDispatcher::On<C>; });
    // Requests of the other direction mean nothing here.
    if (const Handler handler = kHandlers[static_cast<std::size_t>(command)])
        (this->*handler)(h);
    // Shown only now, after the message, never from inside a handler.
    if (h.outcome.failed)
        ReportFailure(h.outcome);
    // Runs after the handler because it overrides the pause the handler chose.
    PauseAfterPhaseBoard(command, h.outcome);
    // Both come last, because settling this message and running its handler may have cleared what
    // they were waiting for.
    GreetWhenDue();
    CheckPhaseRequests();
    return h.outcome;
}

}  // namespace kartoplan
