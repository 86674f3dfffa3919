#pragma once
// The replay of a LogTrace file: feeds each recorded message to the client's message handler
// and pauses after map changes and after every run of chat lines, until a key is typed or,
// with AutoPlay, for two seconds. While it pauses it hands control to the window's event
// handling, which may run any enabled command re-entrantly; every flag it depends on is read
// again after each such handling.
//
// Between pauses the window's events are also handled every kEventsEveryMs, so a file of
// millions of lines without a pause keeps the window responsive and stoppable.
//
// With a player attached the pauses are the chapters of the recording's index: the loop
// counts them, waits longer or shorter by the player's speed, holds at them on request, and
// seeks: the board is rebuilt from the start up to a chapter without pauses, and the replay
// goes on from there.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "logtrace/chapter_index.h"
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
    // A seek begins: the board, the user list and the chat log are emptied; the handler
    // returned applies messages quietly (chat lines shown once, no sounds, nothing recorded).
    virtual ApplyMessage BeginRebuild() = 0;
    // The seek's messages are applied (or one failed): what the rebuild gathered is shown.
    virtual void EndRebuild() = 0;
    // The chapter the replay stands at (0: before the first pause), and whether it waits
    // after the last line.
    virtual void StepShown(std::size_t step, bool atEnd) = 0;
};

// What a player asks of a running replay; event handling inside the loop changes it.
struct PlayerControls {
    static constexpr double kSpeeds[] = {0.5, 1, 2, 4, 8};

    bool hold = false;                    // pauses wait for a key, AutoPlay or not
    double speed = 1;                     // divides the AutoPlay wait
    std::optional<std::size_t> seekStep;  // 0: the start; k: the pause of chapter k
    bool keepAtEnd = false;               // after the last line the board stays until stopped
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

    // Before Run: the player and the chapters of the lines it will run.
    void AttachPlayer(PlayerControls& controls, std::span<const Chapter> chapters);

    ReplayResult Run(LineSource& lines);

  private:
    enum class Next : uint8_t { Go, Ended, Seek };

    // One message; Ended when the loop ends with it (result_ tells how).
    Next Apply(std::string_view message);
    // Rebuilds to the asked chapter and waits there; false when the loop ends.
    bool Seek(LineSource& lines);
    // After the last line with keepAtEnd: false when the replay was ended.
    bool WaitAtEnd();
    bool SeekPending() const { return player_ != nullptr && player_->seekStep.has_value(); }
    int64_t AutoPlayMs() const;
    // A pause of the recording begins: the next chapter.
    void CountStep();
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
    PlayerControls* player_ = nullptr;
    std::span<const Chapter> chapters_;
    std::size_t step_ = 0;
    uint32_t skip_ = 0;  // messages of the next line a seek already applied
    bool afterChat_ = false;
    int64_t lastEventsMs_ = 0;
    ReplayResult result_;
};

}  // namespace kartoplan
