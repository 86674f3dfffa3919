#include "logtrace/replay_loop.h"

#include <algorithm>
#include <string>
#include <utility>

namespace kartoplan {

ReplayLoop::ReplayLoop(ReplayPort& port, ReplayState& flags, const Clock& clock,
                       MessageSplitter split)
    : port_(port), flags_(flags), clock_(clock), split_(std::move(split)) {}

ReplayResult ReplayLoop::Run(LineSource& lines) {
    afterChat_ = false;
    lastEventsMs_ = Now();
    result_ = {};
    std::string line;
    for (;;) {
        switch (lines.Next(line)) {
            case ReadStatus::End:
                return {ReplayEnd::Finished, std::nullopt};
            case ReadStatus::Failed:
                return {ReplayEnd::Failed, lines.Problem()};
            case ReadStatus::Line:
                break;
        }
        bool going = true;
        split_(line, [&](std::string_view message) {
            if (going)
                going = Apply(message);
        });
        if (!going)
            return result_;
    }
}

bool ReplayLoop::Apply(std::string_view message) {
    if (message.substr(0, 5) == "chat&") {
        afterChat_ = true;
    } else if (afterChat_) {
        port_.PlayCue("_talk");
        flags_.replayWait = true;
        Pause();
        if (!flags_.replaying) {
            result_ = {ReplayEnd::Stopped, std::nullopt};
            return false;
        }
        afterChat_ = false;
    }

    const DispatchOutcome outcome = port_.HandleReplayedMessage(message);
    if (outcome.failed) {
        TraceProblem problem;
        problem.kind = TraceProblem::Kind::MessageFailed;
        problem.detail = outcome.error;
        result_ = {ReplayEnd::Failed, problem};
        return false;
    }
    if (outcome.pointerMoved)
        HoldAfterPointer();
    if (outcome.replayPause)
        flags_.replayWait = true;
    Pause();
    if (flags_.replaying)
        HandleEventsWhenDue();
    if (!flags_.replaying) {
        result_ = {ReplayEnd::Stopped, std::nullopt};
        return false;
    }
    return true;
}

void ReplayLoop::Pause() {
    if (!flags_.replayWait)
        return;
    if (std::exchange(flags_.keyPending, false))
        flags_.replayWait = false;
    const int64_t start = Now();
    bool shown = false;
    while (flags_.replayWait && flags_.replaying) {
        const int64_t elapsed = Now() - start;
        const bool autoPlay = port_.AutoPlay();
        if (autoPlay && elapsed >= kAutoPlayMs)
            break;
        // Hidden for the first blink period, then shown and hidden in turn.
        const bool show = (elapsed / kBlinkMs) % 2 == 1;
        if (show != shown) {
            port_.ShowKeyPicture(show);
            shown = show;
        }
        int64_t wait = kBlinkMs - elapsed % kBlinkMs;
        if (autoPlay)
            wait = std::min(wait, kAutoPlayMs - elapsed);
        port_.HandleWindowEvents(std::min(wait, kLongestWaitMs));
    }
    flags_.replayWait = false;
    flags_.keyPending = false;
    if (shown)
        port_.ShowKeyPicture(false);
    lastEventsMs_ = Now();
}

void ReplayLoop::HoldAfterPointer() {
    const int64_t start = Now();
    for (;;) {
        const int64_t elapsed = Now() - start;
        if (elapsed >= kPointerHoldMs || !flags_.replaying)
            break;
        port_.HandleWindowEvents(kPointerHoldMs - elapsed);
    }
    flags_.keyPending = false;
    lastEventsMs_ = Now();
}

void ReplayLoop::HandleEventsWhenDue() {
    const int64_t now = Now();
    if (now - lastEventsMs_ < kEventsEveryMs)
        return;
    port_.HandleWindowEvents(0);
    lastEventsMs_ = Now();
}

}  // namespace kartoplan
