#pragma once
// HandleServerMessage: applies one message of the host to the client's state and view. Fed
// by the client connection and by the LogTrace replay; while replaying it sends nothing.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "chat/chat_log_rules.h"
#include "map/scenario_file.h"
#include "protocol/clock.h"
#include "protocol/message_catalogue.h"
#include "session/client_state.h"
#include "session/client_view.h"
#include "session/dispatch_outcome.h"
#include "session/facts_download.h"
#include "session/picture_upload.h"

namespace kartoplan {

class ServerMessageDispatcher {
  public:
    // Receives every text before it is applied; the LogTrace recording writes it as one line
    // while it runs and ignores it otherwise.
    using RecordHook = std::function<void(std::string_view text)>;

    ServerMessageDispatcher(ClientState& state, ClientView& view, ScenarioSource& scenarios,
                            MessageSender& sender, const Clock& clock);

    void SetRecordHook(RecordHook hook) { record_ = std::move(hook); }

    // A message whose number field is no number stops at that field; what was done stays
    // done. The failure is shown as a red chat line after the message (a few per second at
    // most, the rest counted) and returned in the outcome.
    DispatchOutcome HandleServerMessage(std::string_view text);
    // The same for a message whose command the framing found: text begins with its word and
    // "&".
    DispatchOutcome HandleServerMessage(Command command, std::string_view text);

    // A message of the host has begun whose end only the next message can show (an open tail,
    // a list). Its follow-up request of the join chain goes out now instead of at its end: the
    // host answers only after the whole of this message, and the answer's first word then ends
    // it at once, where the framer would otherwise wait for quiet. A follow-up that depends on
    // the message (a scenario that must load, a list without a bad number) is sent only where
    // it cannot matter or its answer can be told apart: while no scenario is loaded, and for
    // the lists, whose answer is dropped when it turns out unwanted.
    void MessageBegun(Command command);
    // A new connection: no follow-up is in flight, nothing is known of the host.
    void Restart();

    // A message the client sent past this dispatcher (the window's chat and edits, LogTrace's
    // request), as it went out; its own are noted as it sends them. The greeting waits for the
    // answers to the requests among them, and keeps clear of an open tail sent just before,
    // which the host's framing would otherwise end with our greeting's word.
    void NoteSent(std::string_view message);

    // The greeting (docs/protocol.md). Once the join chain is done, the client sends its
    // greeting, once per connection; the host's answer makes ClientState::host one of ours, no
    // answer within kGreetingAnswerMs one of the original program. The chain, from the first
    // user list on, is done when it has ended (a message led to no further request: no
    // scenario, a missing one, a list with a bad number; or the text list asked for the
    // pointer) and no request is outstanding. The pointer's answer may never come (a host
    // without a pointer never answers get_pointer): kPointerAnswerWaitMs after the chain's end
    // it is no longer waited for. A host that stops answering leaves the chain undone, and
    // nothing is sent. Nothing of it runs in a replay.
    //
    // Does what the clock has made due: the greeting, or the end of the wait for its answer.
    void CheckGreeting();
    // When CheckGreeting has something to do (monotonic time of the clock), or -1.
    int64_t GreetingDeadlineMs() const;
    // From a new connection until the join chain has ended and the answers it asked for came
    // (the greeting's is none of them): the window shows the join once, as a whole. A host
    // without a pointer, which never answers get_pointer, leaves it true.
    bool ChainRunning() const;

    // The download of a scenario's picture (docs/protocol.md, "Our extension: pictures"): a
    // scenario named by the host that this copy lacks is asked for once, and waited for while
    // its answer comes. The connection tells how many bytes of the message it holds unfinished;
    // kPictureAnswerMs without more of them, the host is taken not to serve pictures.
    //
    // The upload: when the operator loads a scenario and the host greeted with pictures, the
    // picture file (this copy's, when it has one of at most kMaxPictureBytes) is offered first,
    // and set_scene goes out once the host has it, stored it or turned it down, or stopped
    // answering for kPictureAnswerMs. To any other host set_scene goes out at once.
    void LoadScenario(std::string_view name, std::optional<std::string_view> file);
    // A board change of the user (a scene command but the pointer's) made while the upload
    // runs is meant for the scenario being loaded: it is held back and sent after set_scene,
    // clear of that open tail, instead of reaching the scenario before and being cleared with
    // it. True when the message was held; at most kMostHeldChanges are, the rest go at once.
    bool HoldWhileLoading(std::string_view message);
    //
    // Does what the clock has made due: the request, the progress, or the end of a wait; the
    // upload's messages held back behind an open tail.
    void CheckPictureWait(std::size_t unfinishedBytes);
    // When CheckPictureWait has something to do (monotonic time of the clock), or -1.
    int64_t PictureDeadlineMs() const;

    // The facts of a scenario (docs/protocol.md, "Our extension: facts"): an operator's upload
    // of a picture to a host that greeted with "facts" offers the facts beside it first. When a
    // scenario is
    // shown and ClientState::facts is still empty after the window's own lookup beside the
    // picture, the host is asked once, if it greeted with "facts"; the request goes out from
    // CheckPictureWait, never inside the dispatch that showed the scenario, so that the window
    // has looked first. Facts that pass their checks are stored beside the received pictures
    // and become ClientState::facts (ShowScenarioFacts); bad ones leave one red chat line.

    static constexpr int64_t kPictureAnswerMs = 5000;
    static constexpr int64_t kPointerAnswerWaitMs = 1000;
    // Far longer than the host's quiet time, also when a retransmission holds the tail back.
    static constexpr int64_t kAfterOpenTailMs = 500;
    static constexpr int64_t kGreetingAnswerMs = 5000;
    static constexpr std::size_t kMostHeldChanges = 256;

    // The requests of the feature "phases" (session/phase_messages.h), to a host that greeted
    // with it: each in a write of its own, while no answer is awaited (but the pointer's or a
    // picture's, which may never come), kAfterOpenTailMs clear of our last open tail, at
    // most kPhaseRequestsPerSecond a second. At most kMostPhaseRequests wait; false for one
    // more, or for a host without "phases", and nothing is sent.
    bool QueuePhaseRequest(std::string message);
    // Sends what is due of them.
    void CheckPhaseRequests();
    // When CheckPhaseRequests has something to do (monotonic time of the clock), or -1 while
    // nothing waits or an answer is awaited (its arrival sends them).
    int64_t PhaseRequestDeadlineMs() const;
    static constexpr std::size_t kMostPhaseRequests = 64;
    static constexpr std::size_t kPhaseRequestsPerSecond = 10;
    // The host counts the second from when it reads the first request: one read late makes a
    // request that left exactly a second later fall into that second.
    static constexpr int64_t kPhaseRateMarginMs = 100;

    // Shows the count of failure lines held back once their window is over. Dispatching
    // calls it too; the window may call it on a timer so that a flood's count shows up
    // while the host is silent.
    void FlushFailureLines();

  private:
    struct Handling;

    void Send(std::string_view message);
    // The follow-up request of the message being handled (the catalogue's): sent now unless it
    // went out when the message began; an early one found unwanted has its answer dropped.
    void FollowUp(const Handling& h, bool wanted = true);
    void ReportFailure(const DispatchOutcome& outcome);
    // A message of the host arrived: when it answers an outstanding request, that one and the
    // ones before it, which the host skipped, are settled.
    void Settle(Command received);
    // When the greeting may go out, or -1 while answers other than the pointer's are awaited.
    int64_t GreetingDueMs() const;
    void GreetWhenDue();

    // One per command a client receives (the catalogue's rows with a shape to the client); the
    // edit relays share the one that OnEdit does.
    template <Command C>
    void On(Handling& h);
    void OnAnnouncement(Handling& h, std::string_view cue);
    void FlushUpload();
    // put_facts of the scenario's facts beside its picture `sha`, when there are facts of that
    // picture small enough to upload.
    std::optional<std::string> FactsOffer(std::string_view name, std::string_view sha);
    // The upload ended: the line of how, then the scenario is loaded all the same.
    void EndUpload(PictureEvent how);
    // set_scene, then the board changes held back for it.
    void SendScene(std::string_view name);
    // Set_scene named a picture this copy lacks: true when it is asked for (or, in a replay,
    // may follow in the recording) instead of being missing for good.
    bool AwaitPicture(std::string_view name);
    void AskPictureWhenDue();
    // Whether the facts' request would go out now but for the time (FactsDownload's rule).
    bool FactsRequestWanted() const;
    void AskFactsWhenDue();
    // The facts of the scenario shown, from the host: the one place they enter the state.
    // The wait ended without a picture: the line of a missing scenario, the chain's end.
    void PictureMissing();
    // The earliest a request of our own may go out: clear of an open tail sent just before.
    int64_t OwnRequestDueMs() const;
    // The feature "edit": one line or text marker changed, deleted or put in at its place. A
    // recording gets the list anew with the original messages instead.
    void OnEdit(Handling& h);
    template <typename Entry>
    bool ApplyEdit(Handling& h, EditForm form, std::size_t index);
    void RecordList(SceneItem item);
    // The feature "phases": the round's change applied, then, when another phase became
    // current, its heading and board recorded in original messages.
    void OnPhase(Handling& h);
    void RecordPhaseBoard();
    // A recording's phase change is one step of the replay: a heading read, the board after
    // it pauses only at its end, the text list.
    void PauseAfterPhaseBoard(Command command, DispatchOutcome& outcome);
    // Whether no answer but the pointer's or a picture's is awaited.
    bool OnlyOptionalAnswersAwaited() const;
    // A removal of lines or text markers: heard and paused for when it removed something.
    void OnRemoved(Handling& h, bool removed);
    // Shows a position unless the map holds its most already; false when it was left out.
    bool AddPosition(Handling& h, const PositionEntry& entry);
    void ReportLeftOut(int count);

    ClientState& state_;
    ClientView& view_;
    ScenarioSource& scenarios_;
    MessageSender& sender_;
    const Clock& clock_;
    RecordHook record_;
    FailureLineLimiter failureLines_;
    std::optional<Command> earlyFollowUp_;  // the message whose follow-up already went out
    std::optional<Command> dropAnswer_;     // the word of an answer nobody wants any more

    std::deque<Command> outstanding_;        // answers to the requests sent, oldest first
    bool joined_ = false;                    // the first user list came: the join's chain runs
    std::optional<int64_t> chainEndMs_;      // the last end of a chain of requests since
    std::optional<int64_t> openTailSentMs_;  // the last message sent with an open tail
    std::optional<int64_t> greetedMs_;       // our greeting went out

    struct PictureWait {
        std::string name;
        std::optional<int64_t> askedMs;  // get_picture went out
        int64_t heardMs = 0;             // the request or the last bytes of its answer
        std::size_t bytes = 0;           // of the answer so far
    };
    std::optional<PictureWait> pictureWait_;
    std::string replayPicture_;  // a replay's missing scenario, whose recorded picture may follow

    std::deque<std::string> phaseOut_;  // phase requests not sent yet
    std::deque<int64_t> phaseSentMs_;   // when the last ones went out, oldest first
    bool phaseBoardFollows_ = false;    // a recorded phase heading came: its board follows

    FactsDownload factsDownload_;
    std::optional<std::string> factsOffered_;  // the scenario whose put_facts awaits its answer

    std::optional<PictureUpload> upload_;
    std::deque<std::string> uploadOut_;    // its messages not sent yet, behind an open tail
    std::deque<std::string> heldChanges_;  // the user's, for the scenario being loaded
    int64_t uploadHeardMs_ = 0;            // its last message sent or answer received
};

// The client's own chat-log lines, in the user's language.
// The loading notice of a scenario: ** Lade Szenario "name" ...
std::string LoadingNotice(std::string_view name);
std::string ScenarioMissingLine();
// The red line for a scenario file that exists but is no readable picture.
std::string ScenarioUndecodableLine(std::string_view name, std::string_view reason);
// The red line for positions a host sent beyond the most a session holds.
std::string LeftOutPositionsLine(int count);

}  // namespace kartoplan
