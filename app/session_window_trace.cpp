#include <QTimer>

#include "app/main_window.h"
#include "app/session_window.h"
#include "logtrace/ui/key_picture.h"
#include "logtrace/ui/trace_problem_text.h"
#include "logtrace/ui/window_events.h"

// The LogTrace side of the session window: recording, replay, their commands and closing.

namespace kartoplan {
namespace {

CommandId CommandOfTrace(TraceCommand command) {
    switch (command) {
        case TraceCommand::NewSession:
            return CommandId::HostSession;
        case TraceCommand::JoinSession:
            return CommandId::JoinSession;
        case TraceCommand::StartLog:
            return CommandId::StartLog;
        case TraceCommand::OpenLog:
            return CommandId::OpenLog;
        case TraceCommand::StopLog:
            return CommandId::StopLog;
    }
    return CommandId::StopLog;
}

}  // namespace

void SessionWindow::SetTracePathDialogs(AskTracePath recording, AskTracePath replay) {
    askRecordingPath_ = std::move(recording);
    askReplayPath_ = std::move(replay);
}

void SessionWindow::StopLog() {
    trace_.StopClick();
    SyncReplaying();
}

void SessionWindow::OpenLog() {
    const auto path = askReplayPath_(&window_);
    // A close confirmed while the dialog was open leaves nothing to replay into.
    if (path && !closing_)
        trace_.Replay(*path);
    SyncReplaying();
}

void SessionWindow::StartLog() {
    const auto path = askRecordingPath_(&window_);
    if (path && !closing_)
        trace_.StartRecording(*path);
}

void SessionWindow::CloseRequested() {
    trace_.CloseRequested();
    SyncReplaying();
}

bool SessionWindow::CloseNow() {
    closing_ = true;
    trace_.WindowClosing();
    SyncReplaying();
    return !trace_.ReplayRunning();
}

// --- LogTraceWindow ---

DispatchOutcome SessionWindow::HandleReplayedMessage(std::string_view message) {
    SyncReplaying();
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

void SessionWindow::SetCommandEnabled(TraceCommand command, bool enabled) {
    window_.SetCommandEnabled(CommandOfTrace(command), enabled);
}

void SessionWindow::ShowProblem(const TraceProblem& problem) {
    // Through the general error handler, once the running handler has returned.
    QTimer::singleShot(0, &window_, [window = &window_, text = DescribeTraceProblem(problem)] {
        window->ReportError(text);
    });
}

}  // namespace kartoplan
