#pragma once
// "Eigene Ansicht": a participant of a live session looks at another phase than the current
// one, on its own and read-only, and comes back with one click. Its scene stays the session's
// current phase and keeps every edit and phase change the host relays; the view only names
// the phase whose board is shown instead, and edits are not offered while it lasts.

#include <cstddef>
#include <optional>

#include "map/client_round.h"
#include "map/plan.h"

namespace kartoplan {

class OwnPhaseView {
  public:
    // False for the current phase (that is the live view) or one that is not there.
    bool LookAt(const ClientRound& round, std::size_t index);
    void BackToLive() { looked_.reset(); }
    std::optional<std::size_t> Looked() const { return looked_; }
    bool EditsAllowed() const { return !looked_; }
    // After the round changed: the view ends when its phase became current or is gone.
    void Follow(const ClientRound& round);
    // The board looked at, as the round keeps it now; none while live.
    std::optional<Plan> Board(const ClientRound& round) const;

  private:
    std::optional<std::size_t> looked_;
};

}  // namespace kartoplan
