#pragma once
// The LogTrace state of the main window and its commands: recording what the client receives,
// replaying a recording, and the enabling of the commands they change. The window implements
// LogTraceWindow and forwards its menu handlers, key presses and closing here.
//
// Recording is true exactly while the recording file is open: a file that cannot be created
// starts nothing, and a line that cannot be written stops the recording (the message itself is
// still handled by the caller).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logtrace/chapter_index.h"
#include "logtrace/joined_messages.h"
#include "logtrace/replay_loop.h"
#include "logtrace/trace_problem.h"
#include "logtrace/trace_recorder.h"
#include "map/scenario_file.h"
#include "protocol/clock.h"

namespace kartoplan {

class LogTraceWindow : public ReplayPort {
  public:
    virtual void AddChatLine(std::string_view line) = 0;  // with the colour rule
    // Recording or replaying started or stopped: the commands they change follow.
    virtual void TraceStateChanged() = 0;
    virtual void ClearClientScene() = 0;
    virtual void SendToHost(std::string_view text) = 0;
    virtual void UpdateCommandState() = 0;
    // A message box; shown once the running handler has returned, so that no message is
    // handled out of order while it is open.
    virtual void ShowProblem(const TraceProblem& problem) = 0;

    // The player. Where the chapter index looks for pictures (null: every scenario loads).
    virtual ScenarioSource* PictureSource() = 0;
    // Reading the chapters of a large recording, in percent of its bytes.
    virtual void ShowIndexProgress(int percent) = 0;
    // The recording has more chapters than the index keeps: steps reach only the first `kept`.
    virtual void ShowIndexFull(std::size_t kept) = 0;
    // The player bar appears with the chapters of the replay, and goes when the replay ends.
    virtual void ShowPlayer(std::span<const Chapter> chapters) = 0;
    virtual void HidePlayer() = 0;
    virtual bool KeepBoardAtEnd() const = 0;  // "Karte am Ende behalten"
};

// The chat-log lines of a recording that starts and stops and of a replay that ends, in the
// user's language.
std::string TraceStartedLine();
std::string TraceStoppedLine();
std::string ReplayEndedLine();

class LogTrace {
  public:
    // replay: the client's replay state, which this class changes.
    LogTrace(LogTraceWindow& window, ReplayState& replay, const Clock& clock,
             MessageSplitter split);

    bool Recording() const { return recorder_.IsOpen(); }
    bool Replaying() const { return flags_.replaying; }
    // The replay handler is still on the stack: the window must not be destroyed yet.
    bool ReplayRunning() const { return replayRunning_; }

    // "LogTrace starten" once the save dialog gave a file.
    void StartRecording(const std::string& path);
    // The recording hook: every received message, before it is interpreted.
    void Record(std::string_view message);
    // "LogTrace beenden": ends a replay, otherwise stops a recording.
    void StopClick();
    // "LogTrace öffnen..." once the open dialog gave a file; returns when the replay loop
    // has ended. The chapters are indexed first, the window handling its events between
    // slices of lines.
    void Replay(const std::string& path);
    static constexpr std::size_t kIndexSliceLines = 20'000;

    // The player's wishes to the running replay (play and hold, speed, seek).
    PlayerControls& Player() { return player_; }

    // A character key typed in the main window.
    void KeyTyped() { flags_.KeyTyped(); }
    // A close of the window was asked for, whatever the answer: a running replay ends at its
    // next check and stops an open recording on its way out.
    void CloseRequested() { flags_ = {}; }
    // The close was confirmed: with no replay handler left on the stack the recording is
    // closed whole now.
    void WindowClosing();

  private:
    // False when the replay was ended while indexing or the file failed (reported).
    bool IndexChapters(TraceReader& reader, std::vector<Chapter>& chapters);
    void StopRecording(const std::optional<TraceProblem>& writeProblem);

    LogTraceWindow& window_;
    const Clock& clock_;
    MessageSplitter split_;
    TraceRecorder recorder_;
    ReplayState& flags_;
    PlayerControls player_;
    bool replayRunning_ = false;
};

}  // namespace kartoplan
