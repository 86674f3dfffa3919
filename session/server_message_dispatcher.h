#pragma once
// HandleServerMessage: applies one message of the host to the client's state and view. Fed
// by the client connection and by the LogTrace replay; while replaying it sends nothing.

#include <functional>
#include <string>
#include <string_view>

#include "chat/chat_log_rules.h"
#include "map/scenario_file.h"
#include "session/client_state.h"
#include "session/client_view.h"
#include "session/clock.h"
#include "session/dispatch_outcome.h"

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

    // Shows the count of failure lines held back once their window is over. Dispatching
    // calls it too; the window may call it on a timer so that a flood's count shows up
    // while the host is silent.
    void FlushFailureLines();

  private:
    struct Handling;

    void Send(std::string_view message);
    void ReportFailure(const DispatchOutcome& outcome);

    void OnSession(Handling& h);
    void OnAnnouncement(Handling& h, std::string_view cue);
    void OnUserlist(Handling& h);
    void OnSetScene(Handling& h);
    void OnObjectlist(Handling& h);
    void OnLineslist(Handling& h);
    void OnTextlist(Handling& h);
    void OnChat(Handling& h);
    void OnAddObject(Handling& h);
    void OnMoveObject(Handling& h);
    void OnRemoveObject(Handling& h);
    void OnSetPointer(Handling& h);
    void OnRename(Handling& h);
    void OnKick(Handling& h);
    void OnDrawline(Handling& h);
    void OnDrawtext(Handling& h);
    // A removal of lines or text markers: heard and paused for when it removed something.
    void OnRemoved(Handling& h, bool removed);
    void OnRemoveAll(Handling& h);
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
};

// The loading notice of a scenario: ** Lade Szenario "name" ...
std::string LoadingNotice(std::string_view name);
inline constexpr std::string_view kScenarioMissingLine = "*** Szenario-Datei nicht gefunden.";
// The red line for a scenario file that exists but is no readable picture.
std::string ScenarioUndecodableLine(std::string_view name, std::string_view reason);
// The red line for positions a host sent beyond the most a session holds.
std::string LeftOutPositionsLine(int count);

}  // namespace kartoplan
