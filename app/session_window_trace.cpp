#include <QFile>
#include <QTimer>

#include "app/plan_commands.h"
#include "app/session_window.h"
#include "logtrace/ui/key_picture.h"
#include "logtrace/ui/trace_problem_text.h"
#include "logtrace/ui/window_events.h"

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

void SessionWindow::OpenFile(const QString& path) {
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
    ApplyTraceChange(enables_, ReadCommandInputs());
    window_.ShowCommandEnables(enables_);
}

void SessionWindow::ShowProblem(const TraceProblem& problem) {
    // Through the general error handler, once the running handler has returned.
    QTimer::singleShot(0, &window_, [window = &window_, text = DescribeTraceProblem(problem)] {
        window->ReportError(text);
    });
}

}  // namespace kartoplan
