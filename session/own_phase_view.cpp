/*
 * Keeps the index of the phase looked at; LookAt refuses the current phase or a missing one, and
 * Follow drops the index once the round has made it either.
 */
#include "session/own_phase_view.h"

namespace kartoplan {

bool OwnPhaseView::LookAt(const ClientRound& round, std::size_t index) {
    // A refusal leaves an earlier view in place.
    if (index >= round.Count() || index == round.Current())
        return false;
    looked_ = index;
    return true;
}

void OwnPhaseView::Follow(const ClientRound& round) {
    if (looked_ && (*looked_ >= round.Count() || *looked_ == round.Current()))
        looked_.reset();
}

std::optional<Plan> OwnPhaseView::Board(const ClientRound& round) const {
    if (!looked_)
        return std::nullopt;
    return round.BoardOf(*looked_);
}

}  // namespace kartoplan
