/*
 * Connects the trace player to the window's widgets in both directions. The player bar's signals
 * mostly set flags that the replay picks up later: hold, speed and seekStep in the controls from
 * trace_.Player(), and replayWait in state_.replay. In return, trace_ reports steps, chapters and
 * progress through the LogTraceWindow overrides, which pass them to the bar. CreatePlayerBar must
 * therefore run before a replay, as playerBar_ is null until then.
 */
#include <QFile>
#include <QTimer>

#include "app/example_round_entry.h"
#include "app/plan_commands.h"
#include "app/replay_rebuild.h"
#include "app/session_window.h"
#include "logtrace/ui/key_picture.h"
#include "logtrace/ui/player_bar.h"
#include "logtrace/ui/trace_problem_text.h"
#include "logtrace/ui/window_events.h"
#include "platform/text/qt_text.h"

// The LogTrace side of the session window: recording, replay, their commands and closing.

namespace kartoplan {

void SessionWindow::SetTracePathDialogs(AskTracePath recording, AskTracePath replay) {
    askRecordingPath_ = std::move(recording);
    askReplayPath_ = std::move(replay);
}

void SessionWindow::OpenLog() {
    const auto path = askReplayPath_(&window_);
    // A close confirmed while the dialog was open leaves nothing to replay into.
    if (path && !closing_)
        Replay(*path);
}

void SessionWindow::Replay(const std::string& path) {
    plans_->EndOfflineBoard();
    trace_.Replay(path);
}

void SessionWindow::CreatePlayerBar() {
    playerBar_ = new PlayerBar;
    window_.SetPlayerBar(playerBar_);
    PlayerControls& controls = trace_.Player();
    ReplayState& replay = state_.replay;
    // Changes the flag and the bar's display together; setting controls.hold alone would leave the
    // button showing the wrong state.
    const auto hold = [this, &controls](bool held) {
        controls.hold = held;
        playerBar_->ShowHeld(held);
    };
    connect(playerBar_, &PlayerBar::PlayPauseClicked, this, [this, &replay, &controls, hold] {
        // At the end the button plays the recording again from its start.
        if (playerBar_->AtEnd()) {
            // The hold is released before the seek, or the replay would stay held at the start.
            hold(false);
            SeekStep(0);
            return;
        }
        // Releasing the hold also ends a pause being waited at, so one click is enough to go on;
        // setting it leaves replayWait alone.
        hold(!controls.hold);
        if (!controls.hold)
            replay.replayWait = false;
    });
    // Forward: on to the next pause and hold there.
    connect(playerBar_, &PlayerBar::StepForwardClicked, this, [&replay, hold] {
        // Clearing replayWait lets go of the current pause only; with the hold set first, the
        // replay stops again at the next one.
        hold(true);
        replay.replayWait = false;
    });
    // Back: to the pause before the one the replay waits at, or to the one it last passed.
    connect(playerBar_, &PlayerBar::StepBackClicked, this, [this, &replay] {
        const std::size_t step = playerBar_->Step();
        // Waiting at step 5 this seeks to 4, running on after step 5 it seeks to 5. The test for 0
        // keeps the unsigned step from wrapping round.
        SeekStep(replay.replayWait && step > 0 ? step - 1 : step);
    });
    connect(playerBar_, &PlayerBar::SeekChosen, this, &SessionWindow::SeekStep);
    connect(playerBar_, &PlayerBar::SpeedChosen, this,
            [&controls](double speed) { controls.speed = speed; });
    connect(playerBar_, &PlayerBar::CloseClicked, this, [this] { trace_.StopClick(); });
    // Space continues a pause like any key; while lines are applied it holds at the next.
    connect(playerBar_, &PlayerBar::SpaceTyped, this, [&replay, hold] {
        if (replay.replayWait)
            replay.replayWait = false;
        else
            hold(true);
    });
}

void SessionWindow::SeekStep(std::size_t step) {
    // Without a running replay the request is dropped, so no old target is left for the next one.
    if (state_.replay.replaying)
        trace_.Player().seekStep = step;
}

void SessionWindow::OpenFile(const QString& path) {
    // The ending alone decides, in either case: "a.LTR" is replayed too.
    if (path.endsWith(QStringLiteral(".ltr"), Qt::CaseInsensitive)) {
        Replay(QFile::encodeName(path).toStdString());
        return;
    }
    plans_->OpenFile(path);
}

void SessionWindow::StartLog() {
    const auto path = askRecordingPath_(&window_);
    if (path && !closing_)
        trace_.StartRecording(*path);
}

void SessionWindow::CloseRequested() {
    trace_.CloseRequested();
}

bool SessionWindow::CloseNow() {
    // Stays set even when the answer is false, so a path dialog still open can no longer start a
    // recording or a replay. False means that a replay is still running and the window cannot
    // close yet.
    closing_ = true;
    trace_.WindowClosing();
    return !trace_.ReplayRunning();
}

// --- LogTraceWindow ---

DispatchOutcome SessionWindow::HandleReplayedMessage(std::string_view message) {
    return session_.Dispatcher().HandleServerMessage(message);
}

void SessionWindow::HandleWindowEvents(int64_t maxWaitMs) {
    events_.Handle(maxWaitMs);
}

bool SessionWindow::AutoPlay() const {
    return window_.IsChecked(CommandId::AutoPlay);
}

void SessionWindow::ShowKeyPicture(bool shown) {
    keyPicture_->SetShown(shown);
}

void SessionWindow::TraceStateChanged() {
    // One reading of the inputs serves both the enables and the example round, so they cannot
    // disagree.
    const CommandInputs in = ReadCommandInputs();
    ApplyTraceChange(enables_, in);
    window_.ShowCommandEnables(enables_);
    exampleRound_->Follow(in);
}

ApplyMessage SessionWindow::BeginRebuild() {
    state_.scene.Clear();
    EmptyUserList();
    window_.ClearChat();
    // The returned function holds a plain pointer to this object: it is valid only until the next
    // BeginRebuild replaces it or the window goes. EndRebuild relies on it too.
    rebuild_ = std::make_unique<ReplayRebuild>(
        state_, *this, scenarios_, clock_,
        [this](std::span<const ChatLogEntry> lines) { window_.AddChatLines(lines); });
    return [rebuild = rebuild_.get()](std::string_view message) { return rebuild->Apply(message); };
}

void SessionWindow::EndRebuild() {
    rebuild_->ShowChatLines();
}

void SessionWindow::StepShown(std::size_t step, bool atEnd) {
    playerBar_->ShowStep(step, atEnd);
}

void SessionWindow::ShowIndexProgress(int percent) {
    playerBar_->ShowProgress(percent);
}

void SessionWindow::ShowIndexFull(std::size_t kept) {
    AddChatLine(ToWire(tr("** Die Aufnahme hat mehr als %L1 Schritte: der Player springt nur bis "
                          "dorthin, die Wiedergabe läuft bis zum Ende.")
                           .arg(static_cast<qulonglong>(kept))),
                false);
}

void SessionWindow::ShowPlayer(std::span<const Chapter> chapters) {
    playerBar_->Open(chapters);
}

void SessionWindow::HidePlayer() {
    playerBar_->hide();
}

bool SessionWindow::KeepBoardAtEnd() const {
    return window_.IsChecked(CommandId::KeepBoardAtEnd);
}

// The text is made at once because the problem is only borrowed for this call.
void SessionWindow::ShowProblem(const TraceProblem& problem) {
    // Through the general error handler, once the running handler has returned.
    QTimer::singleShot(0, &window_, [window = &window_, text = DescribeTraceProblem(problem)] {
        window->ReportError(text);
    });
}

}  // namespace kartoplan
