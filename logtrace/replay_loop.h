#pragma once
// The replay of a LogTrace file: feeds each recorded message to the client's message handler
// and pauses after map changes and after every run of chat lines, until a key is typed or,
// with AutoPlay, for two seconds. While it pauses it hands control to the window's event
// handling, which may run any enabled command re-entrantly; every flag it depends on is read
// again after each such handling.
//
// Between pauses the window's events are also handled every kEventsEveryMs, so a file of
// millions of lines without a pause keeps the window responsive and stoppable.

#include <cstdint>
#include <optional>
#include <string_view>

#include "logtrace/joined_messages.h"
#include "logtrace/trace_problem.h"
#include "logtrace/trace_reader.h"
#include "protocol/clock.h"
#include "session/dispatch_outcome.h"
#include "session/replay_state.h"

namespace kartoplan {

// What the replay needs from the window.
class ReplayPort {
  public:
    virtual ~ReplayPort() = default;
    // The client's message handler with no connection (the recording hook included).
    virtual DispatchOutcome HandleReplayedMessage(std::string_view message) = 0;
    virtual void PlayCue(std::string_view cue) = 0;
    // Handles the pending window events, waiting at most maxWaitMs for one to arrive
    // (0: only what is pending).
    virtual void HandleWindowEvents(int64_t maxWaitMs) = 0;
    virtual bool AutoPlay() const = 0;  // the check mark, read on every pass of a pause
    virtual void ShowKeyPicture(bool shown) = 0;
};

enum class ReplayEnd : uint8_t {
    Finished,  // the last line was applied
    Stopped,   // replaying was cleared (stop command or closing)
    Failed,    // a message or the file failed; `problem` tells which
};

struct ReplayResult {
    ReplayEnd end = ReplayEnd::Finished;
    std::optional<TraceProblem> problem;
};

class ReplayLoop {
  public:
    static constexpr int64_t kAutoPlayMs = 2000;
    static constexpr int64_t kBlinkMs = 600;
    static constexpr int64_t kPointerHoldMs = 25;
    static constexpr int64_t kEventsEveryMs = 30;
    // No single wait for events is longer, so a missed wake-up costs little.
    static constexpr int64_t kLongestWaitMs = 100;

    ReplayLoop(ReplayPort& port, ReplayState& flags, const Clock& clock, MessageSplitter split);

    ReplayResult Run(LineSource& lines);

  private:
    // One message; false when the loop ends with it (result_ tells how).
    bool Apply(std::string_view message);
    // Waits while replayWait and replaying hold, blinking the key picture; clears replayWait.
    void Pause();
    // Holds for kPointerHoldMs, handling events; keys do not shorten it.
    void HoldAfterPointer();
    void HandleEventsWhenDue();
    int64_t Now() const { return clock_.MonotonicMs(); }

    ReplayPort& port_;
    ReplayState& flags_;
    const Clock& clock_;
    MessageSplitter split_;
    bool afterChat_ = false;
    int64_t lastEventsMs_ = 0;
    ReplayResult result_;
};

}  // namespace kartoplan
