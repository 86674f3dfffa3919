/*
 * Plays a recording line by line: Run reads a line, the splitter cuts it into messages, and Apply
 * hands each to the port and pauses where needed. Waiting runs the window's events, which may
 * clear replaying, set seekStep or change the player's speed, so these are read again afterwards.
 * A pending seek breaks off a pause but is carried out only at the top of Run's loop, where the
 * line source can be moved.
 */
#include "logtrace/replay_loop.h"

#include <algorithm>
#include <string>
#include <utility>

namespace kartoplan {

ReplayLoop::ReplayLoop(ReplayPort& port, ReplayState& flags, const Clock& clock,
                       MessageSplitter split)
    : port_(port), flags_(flags), clock_(clock), split_(std::move(split)) {}

void ReplayLoop::AttachPlayer(PlayerControls& controls, std::span<const Chapter> chapters) {
    player_ = &controls;
    chapters_ = chapters;
}

ReplayResult ReplayLoop::Run(LineSource& lines) {
    afterChat_ = false;
    step_ = 0;
    skip_ = 0;
    lastEventsMs_ = Now();
    result_ = {};
    std::string line;
    for (;;) {
        if (SeekPending()) {
            if (!Seek(lines))
                return result_;
            continue;
        }
        switch (lines.Next(line)) {
            case ReadStatus::End:
                if (player_ == nullptr || !player_->keepAtEnd)
                    return {ReplayEnd::Finished, std::nullopt};
                // True means a seek is pending, which the top of the loop then carries out.
                if (!WaitAtEnd())
                    return {ReplayEnd::Stopped, std::nullopt};
                continue;
            case ReadStatus::Failed:
                return {ReplayEnd::Failed, lines.Problem()};
            case ReadStatus::Line:
                break;
        }
        Next next = Next::Go;
        // The splitter cannot be stopped midway, so once the loop ends or a seek is pending, the
        // rest of the line is passed over here. After a seek with messagesDone 2 the line is read
        // again and its first two messages are skipped.
        split_(line, [&](std::string_view message) {
            if (next != Next::Go)
                return;
            if (skip_ > 0) {
                --skip_;
                return;
            }
            next = Apply(message);
        });
        if (next == Next::Ended)
            return result_;
    }
}

ReplayLoop::Next ReplayLoop::Apply(std::string_view message) {
    if (message.substr(0, 5) == "chat&") {
        afterChat_ = true;
    } else if (afterChat_) {
        // The pause comes before this message is applied: two chat lines and then another message
        // give one pause, between the second and the third.
        port_.PlayCue("_talk");
        CountStep();
        flags_.replayWait = true;
        Pause();
        if (!flags_.replaying) {
            result_ = {ReplayEnd::Stopped, std::nullopt};
            return Next::Ended;
        }
        afterChat_ = false;
        // The message can stay unapplied, since the seek rebuilds the board from the start.
        if (SeekPending())
            return Next::Seek;
    }

    const DispatchOutcome outcome = port_.HandleReplayedMessage(message);
    if (outcome.failed) {
        TraceProblem problem;
        problem.kind = TraceProblem::Kind::MessageFailed;
        problem.detail = outcome.error;
        result_ = {ReplayEnd::Failed, problem};
        return Next::Ended;
    }
    if (outcome.pointerMoved)
        HoldAfterPointer();
    if (outcome.replayPause) {
        CountStep();
        flags_.replayWait = true;
    }
    Pause();
    if (flags_.replaying)
        HandleEventsWhenDue();
    if (!flags_.replaying) {
        result_ = {ReplayEnd::Stopped, std::nullopt};
        return Next::Ended;
    }
    return SeekPending() ? Next::Seek : Next::Go;
}

void ReplayLoop::CountStep() {
    ++step_;
    if (player_ != nullptr)
        port_.StepShown(step_, false);
}

bool ReplayLoop::Seek(LineSource& lines) {
    // Step 3 resumes from chapters_[2], step 0 from the start; a step past the last chapter is cut
    // to the last.
    const std::size_t target = std::min(*player_->seekStep, chapters_.size());
    // Cleared before the Pause below, which would return at once with a seek pending; a new one
    // asked for meanwhile is kept for Run.
    player_->seekStep.reset();
    const TracePosition to = target == 0 ? TracePosition{} : chapters_[target - 1].resume;
    const auto applied = ApplyUpTo(lines, to, split_, port_.BeginRebuild());
    port_.EndRebuild();
    if (!applied.Ok()) {
        result_ = {ReplayEnd::Failed, applied.problem()};
        return false;
    }
    skip_ = to.messagesDone;
    afterChat_ = false;
    step_ = target;
    port_.StepShown(step_, false);
    // The seek lands in the pause of its chapter.
    flags_.replayWait = true;
    flags_.keyPending = false;
    Pause();
    if (!flags_.replaying) {
        result_ = {ReplayEnd::Stopped, std::nullopt};
        return false;
    }
    return true;
}

bool ReplayLoop::WaitAtEnd() {
    port_.StepShown(step_, true);
    while (flags_.replaying && !SeekPending())
        port_.HandleWindowEvents(kLongestWaitMs);
    return flags_.replaying;
}

int64_t ReplayLoop::AutoPlayMs() const {
    if (player_ == nullptr || player_->speed <= 0)
        return kAutoPlayMs;
    // Speed 4 waits 500 ms, speed 0.5 waits 4000 ms.
    return static_cast<int64_t>(static_cast<double>(kAutoPlayMs) / player_->speed);
}

void ReplayLoop::Pause() {
    if (!flags_.replayWait)
        return;
    if (std::exchange(flags_.keyPending, false))
        flags_.replayWait = false;
    const int64_t start = Now();
    bool shown = false;
    while (flags_.replayWait && flags_.replaying && !SeekPending()) {
        const int64_t elapsed = Now() - start;
        // Read on every pass: a switch or a new speed counts in the running pause.
        const bool autoPlay = port_.AutoPlay() && (player_ == nullptr || !player_->hold);
        const int64_t autoPlayMs = AutoPlayMs();
        if (autoPlay && elapsed >= autoPlayMs)
            break;
        // Hidden for the first blink period, then shown and hidden in turn.
        const bool show = (elapsed / kBlinkMs) % 2 == 1;
        // At 700 ms the quotient is 1 and the picture shows, at 1300 ms it is 2 and the picture
        // hides.
        if (show != shown) {
            port_.ShowKeyPicture(show);
            shown = show;
        }
        // Wakes for the next blink change or the end of AutoPlay, whichever is nearer: at 1900 ms
        // of 2000 the blink leaves 500 and AutoPlay 100.
        int64_t wait = kBlinkMs - elapsed % kBlinkMs;
        if (autoPlay)
            wait = std::min(wait, autoPlayMs - elapsed);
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
    // Keys typed during the hold are dropped, or they would end the next pause at once.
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
