#include <QPointer>

#include "app/main_window.h"
#include "app/session_window.h"
#include "logtrace/ui/key_picture.h"
#include "logtrace/ui/trace_dialogs.h"
#include "logtrace/ui/trace_problem_text.h"
#include "logtrace/ui/window_events.h"

// The LogTrace side of the session window: recording, replay and their commands.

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

void SessionWindow::StopLog() {
    trace_.StopClick();
}

void SessionWindow::OpenLog() {
    if (const auto path = AskReplayPath(&window_))
        trace_.Replay(*path);
}

void SessionWindow::StartLog() {
    if (const auto path = AskRecordingPath(&window_))
        trace_.StartRecording(*path);
}

// --- LogTraceWindow ---

DispatchOutcome SessionWindow::HandleReplayedMessage(std::string_view message) {
    state_.replaying = trace_.Replaying();
    return session_.Dispatcher().HandleServerMessage(message);
}

void SessionWindow::HandleWindowEvents(int64_t maxWaitMs) {
    QPointer<SessionWindow> alive(this);
    kartoplan::HandleWindowEvents(maxWaitMs);
    if (alive)
        state_.replaying = trace_.Replaying();
}

bool SessionWindow::AutoPlay() const {
    return window_.IsChecked(CommandId::AutoPlay);
}

void SessionWindow::ShowKeyPicture(bool shown) {
    keyPicture_->SetShown(shown);
}

void SessionWindow::SetCommandEnabled(TraceCommand command, bool enabled) {
    window_.SetCommandEnabled(CommandOfTrace(command), enabled);
    state_.replaying = trace_.Replaying();
}

void SessionWindow::ShowProblem(const TraceProblem& problem) {
    ShowTraceProblemLater(&window_, problem);
}

}  // namespace kartoplan
