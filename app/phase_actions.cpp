#include "app/phase_actions.h"

namespace kartoplan {
namespace {

constexpr int kUntimedHoldMs = 3000;

// How long phase `index` stays during a play: the clock counts down, so 1:40 before 1:25 holds
// 15 s.
int HoldMs(const ClientRound& round, std::size_t index) {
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

bool PhaseActions::Show(std::size_t index) {
    Stop();
    return round_.Show(index);
}

bool PhaseActions::Previous() {
    return round_.Current() > 0 && Show(round_.Current() - 1);
}

bool PhaseActions::Next() {
    return Show(round_.Current() + 1);
}

bool PhaseActions::Add() {
    Stop();
    return round_.InsertCopyOfCurrent();
}

bool PhaseActions::Remove(std::size_t index) {
    Stop();
    return round_.Remove(index);
}

bool PhaseActions::Move(std::size_t from, std::size_t to) {
    Stop();
    return round_.Move(from, to);
}

bool PhaseActions::Rename(std::size_t index, std::string name) {
    Stop();
    return round_.Rename(index, std::move(name));
}

bool PhaseActions::SetTime(std::size_t index, std::optional<int> roundSeconds) {
    Stop();
    return round_.SetTime(index, roundSeconds);
}

bool PhaseActions::SetNote(std::size_t index, std::string note) {
    Stop();
    return round_.SetNote(index, std::move(note));
}

void PhaseActions::Play() {
    Stop();
    if (round_.Count() < 2)
        return;
    if (round_.Current() + 1 == round_.Count())
        round_.Show(0);
    playing_ = true;
    HoldCurrent();
    emit PlayingChanged(true);
}

void PhaseActions::Stop() {
    if (!playing_)
        return;
    playing_ = false;
    play_.stop();
    emit PlayingChanged(false);
}

void PhaseActions::HoldCurrent() {
    play_.start(HoldMs(round_, round_.Current()));
}

void PhaseActions::PlayStep() {
    round_.Show(round_.Current() + 1);
    if (round_.Current() + 1 < round_.Count()) {
        HoldCurrent();
        return;
    }
    playing_ = false;
    emit PlayingChanged(false);
}

}  // namespace kartoplan
