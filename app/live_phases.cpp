/*
 * Checks session, right and index, builds a request message and hands it to the session; the round
 * itself stays untouched here. Show is the one action with two paths: an operator's call goes to
 * the host, another user's call only moves the own view.
 */
#include "app/live_phases.h"

#include <numeric>
#include <vector>

#include "app/session_controller.h"
#include "protocol/greeting.h"
#include "session/phase_messages.h"

namespace kartoplan {

bool LivePhases::Active() const {
    return session_.ClientActive() && !state_.replay.replaying && state_.host.Has(kPhasesFeature);
}

bool LivePhases::MayEdit() const {
    return Active() && state_.CanEdit();
}

bool LivePhases::MayPresent() const {
    return Active() && state_.IsOperator();
}

// The callers build the message before this check, so a refused action costs a message but the &&
// keeps it from being sent.
bool LivePhases::Request(bool allowed, std::string message) {
    return allowed && session_.SendPhaseRequest(std::move(message));
}

bool LivePhases::Show(std::size_t index) {
    if (!MayPresent())
        return LookAt(index);
    // The own view ends first, so the operator sees the phase the host makes current.
    view_.BackToLive();
    return Request(index < state_.round.Count(), PhaseShowRequest(index));
}

bool LivePhases::Add() {
    return Request(MayEdit(), PhaseAddRequest());
}

bool LivePhases::Delete(std::size_t index) {
    return Request(MayEdit() && index < state_.round.Count(), PhaseDeleteRequest(index));
}

bool LivePhases::Move(std::size_t from, std::size_t to) {
    const std::size_t count = state_.round.Count();
    if (from >= count || to >= count || from == to)
        return false;
    // The whole order, so that a request that crossed another reorder cannot lose a phase.
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(from));
    // With from already taken out, to is the final place: for four phases, from 0 and to 2 turn 0
    // 1 2 3 into 1 2 3 and then 1 2 0 3.
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(to), from);
    return Request(MayEdit(), PhaseOrderRequest(order));
}

bool LivePhases::Rename(std::size_t index, const std::string& name) {
    return Request(MayEdit() && index < state_.round.Count(), PhaseNameRequest(index, name));
}

bool LivePhases::SetTime(std::size_t index, std::optional<int> roundSeconds) {
    return Request(MayEdit() && index < state_.round.Count(),
                   PhaseTimeRequest(index, roundSeconds));
}

bool LivePhases::SetNote(std::size_t index, const std::string& note) {
    return Request(MayEdit() && index < state_.round.Count(), PhaseNoteRequest(index, note));
}

bool LivePhases::LookAt(std::size_t index) {
    return Active() && view_.LookAt(state_.round, index);
}

}  // namespace kartoplan
