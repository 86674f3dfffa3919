#pragma once
// The strip's actions in a live session whose host greeted with "phases": each one a request
// to the host, whose relay then changes the round of every copy, this one's included (nothing
// is changed here before the host has it). The operator shows a phase for everyone; anyone
// else who shows one looks at it on its own ("Eigene Ansicht", read-only) until it comes back.

#include <cstddef>
#include <optional>
#include <string>

#include "map/plan.h"
#include "session/client_state.h"
#include "session/own_phase_view.h"

namespace kartoplan {

class SessionController;

class LivePhases {
  public:
    LivePhases(SessionController& session, const ClientState& state)
        : session_(session), state_(state) {}

    // A session whose host greeted with "phases"; not a replay.
    bool Active() const;
    // Editors and operators add, copy, rename, time, note, reorder and delete phases.
    bool MayEdit() const;
    // The operator changes the current phase for everyone.
    bool MayPresent() const;

    // Each false when the request cannot go: not Active(), without the right, a phase that is
    // not there, or too many requests waiting.
    // The operator's: the phase current for everyone; anyone else's: LookAt(index).
    bool Show(std::size_t index);
    bool Add();  // a copy of the current phase, after it
    bool Delete(std::size_t index);
    bool Move(std::size_t from, std::size_t to);
    bool Rename(std::size_t index, const std::string& name);
    bool SetTime(std::size_t index, std::optional<int> roundSeconds);
    bool SetNote(std::size_t index, const std::string& note);

    // "Eigene Ansicht" (OwnPhaseView): another phase's board, read-only, and back with one
    // click. The window shows LookedAtBoard() instead of the scene while it lasts and offers
    // no edits (EditsAllowed()).
    bool LookAt(std::size_t index);
    void BackToLive() { view_.BackToLive(); }
    std::optional<std::size_t> LookedAt() const { return view_.Looked(); }
    std::optional<Plan> LookedAtBoard() const { return view_.Board(state_.round); }
    bool EditsAllowed() const { return view_.EditsAllowed(); }
    // The round changed (RoundListener): the own view ends when its phase is gone or current.
    void RoundChanged() { view_.Follow(state_.round); }

  private:
    bool Request(bool allowed, std::string message);

    SessionController& session_;
    const ClientState& state_;
    OwnPhaseView view_;
};

}  // namespace kartoplan
