/*
 * Sends phase commands to one of two places: to the live session while it is active, else straight
 * to the round. Show and the editing commands stop a running play first. A play is a chain of
 * single shots of one timer: Play calls Hold for the first phase, the timeout calls PlayStep, and
 * that shows the next phase and holds again. PlayStep asks the round or the session itself,
 * because the class's own Show would stop the play.
 */
#include "app/phase_actions.h"

#include "app/live_phases.h"

namespace kartoplan {
namespace {

constexpr int kUntimedHoldMs = 3000;

// How long phase `index` stays during a play: the clock counts down, so 1:40 before 1:25 holds
// 15 s.
int HoldMs(const ClientRound& round, std::size_t index) {
    // Reads the phase after `index`, so `index` must not be the last. A next time that is equal or
    // later, such as 1:40 after 1:25, gives no span to wait and falls to the untimed hold.
    const std::optional<int>& now = round.At(index).roundSeconds;
    const std::optional<int>& next = round.At(index + 1).roundSeconds;
    if (now && next && *now > *next)
        return (*now - *next) * 1000;
    return kUntimedHoldMs;
}

}  // namespace

PhaseActions::PhaseActions(ClientRound& round, QObject* parent)
    : QObject(parent), round_(round), play_(this) {
    play_.setObjectName(QStringLiteral("phasePlay"));
    play_.setSingleShot(true);
    connect(&play_, &QTimer::timeout, this, &PhaseActions::PlayStep);
}

bool PhaseActions::InSession() const {
    return live_ != nullptr && live_->Active();
}

std::size_t PhaseActions::Viewed() const {
    if (InSession())
        return live_->LookedAt().value_or(round_.Current());
    return round_.Current();
}

// In a session, false means that the request was turned down. ViewChanged is sent either way.
bool PhaseActions::Show(std::size_t index) {
    Stop();
    if (!InSession())
        return round_.Show(index);
    bool sent = true;
    // The current phase again ends a look of one's own and asks the host for nothing.
    if (index == round_.Current())
        live_->BackToLive();
    else
        sent = live_->Show(index);
    emit ViewChanged();
    return sent;
}

// The test against 0 comes first: the index is unsigned, and 0 - 1 would wrap to a huge one.
bool PhaseActions::Previous() {
    return Viewed() > 0 && Show(Viewed() - 1);
}

bool PhaseActions::Next() {
    return Viewed() + 1 < round_.Count() && Show(Viewed() + 1);
}

bool PhaseActions::Add() {
    Stop();
    return InSession() ? live_->Add() : round_.InsertCopyOfCurrent();
}

bool PhaseActions::Remove(std::size_t index) {
    Stop();
    return InSession() ? live_->Delete(index) : round_.Remove(index);
}

bool PhaseActions::Move(std::size_t from, std::size_t to) {
    Stop();
    return InSession() ? live_->Move(from, to) : round_.Move(from, to);
}

bool PhaseActions::Rename(std::size_t index, std::string name) {
    Stop();
    return InSession() ? live_->Rename(index, name) : round_.Rename(index, std::move(name));
}

bool PhaseActions::SetTime(std::size_t index, std::optional<int> roundSeconds) {
    Stop();
    return InSession() ? live_->SetTime(index, roundSeconds) : round_.SetTime(index, roundSeconds);
}

bool PhaseActions::SetNote(std::size_t index, std::string note) {
    Stop();
    return InSession() ? live_->SetNote(index, note) : round_.SetNote(index, std::move(note));
}

void PhaseActions::Play() {
    Stop();
    if (round_.Count() < 2 || (InSession() && !live_->MayPresent()))
        return;
    // With four phases and the last (index 3) current, the play starts over at 0, which has to be
    // shown first. Either way a phase follows `from`, as HoldMs needs.
    std::size_t from = round_.Current();
    if (from + 1 == round_.Count()) {
        from = 0;
        if (InSession() ? !live_->Show(0) : !round_.Show(0))
            return;
    }
    playing_ = true;
    Hold(from);
    emit PlayingChanged(true);
}

void PhaseActions::Stop() {
    if (!playing_)
        return;
    playing_ = false;
    play_.stop();
    emit PlayingChanged(false);
}

void PhaseActions::Hold(std::size_t index) {
    playingAt_ = index;
    play_.start(HoldMs(round_, index));
}

void PhaseActions::PlayStep() {
    // Counts from playingAt_ and not from the round's current phase, which in a session may still
    // lag behind the request.
    const std::size_t next = playingAt_ + 1;
    // A phase deleted meanwhile, or the right gone, ends the play.
    const bool shown = next < round_.Count() &&
                       (InSession() ? live_->MayPresent() && live_->Show(next) : round_.Show(next));
    // The last phase is shown but not held: with three phases the play is over as soon as index 2
    // appears. The timer is a single shot and has run out, so it needs no stop.
    if (shown && next + 1 < round_.Count()) {
        Hold(next);
        return;
    }
    playing_ = false;
    emit PlayingChanged(false);
}

}  // namespace kartoplan
