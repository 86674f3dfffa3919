#pragma once
// The round a copy shows: every phase with its name, time and note, and which one is current.
// The current phase's board lives in the ClientScene (everything that exists acts on it); the
// others are kept here as plans. One model for the window alone and for a live session, where
// the host's phase messages change it.

#include <cstddef>
#include <string>
#include <vector>

#include "map/client_scene.h"
#include "map/plan.h"
#include "map/round.h"

namespace kartoplan {

class RoundListener {
  public:
    virtual ~RoundListener() = default;
    // The list of phases or their names, times or notes changed, or another phase is current.
    virtual void RoundChanged() = 0;
    // Another phase is about to be shown; the scene still holds the one leaving (the window
    // takes its board and picture for the glide to the next).
    virtual void PhaseLeaving() {}
};

class ClientRound {
  public:
    explicit ClientRound(ClientScene& scene);

    void SetListener(RoundListener* listener) { listener_ = listener; }
    // How the boards put on the scene keep their positions' ids (ShowBoard): the host's in a
    // live session, numbered from 1 otherwise.
    void SetBoardIds(BoardIds ids) { ids_ = ids; }

    std::size_t Count() const { return phases_.size(); }
    std::size_t Current() const { return current_; }
    // Name, time and note of every phase. Its board is the scene's for the current phase:
    // take boards with BoardOf.
    const Phase& At(std::size_t index) const { return phases_[index]; }
    Plan BoardOf(std::size_t index) const;
    // The whole round, the current phase's board as the scene holds it.
    Round Whole() const;

    // A new round (a plan opened, a host's phases): the current phase is put on the scene,
    // which already shows the round's scenario.
    void Reset(Round round, std::size_t current);
    // Back to one phase, holding what the scene holds (a new scenario, leaving a session).
    void Collapse();

    // Another phase on the scene; the one shown keeps what the scene held. False when there
    // is no such phase.
    bool Show(std::size_t index);
    // The edits of the strip and of the host's phase messages; false when the index is out
    // of range, a bound is reached, or (Move) nothing would change.
    bool InsertCopyOfCurrent();
    bool Remove(std::size_t index);
    bool Move(std::size_t from, std::size_t to);
    // order: every phase's place before, in its new order (ParsePhaseOrder); the current
    // phase stays current. False for another count, or for the order as it is.
    bool Reorder(const std::vector<std::size_t>& order);
    bool Rename(std::size_t index, std::string name);
    bool SetTime(std::size_t index, std::optional<int> roundSeconds);
    bool SetNote(std::size_t index, std::string note);

  private:
    void Changed();

    ClientScene& scene_;
    RoundListener* listener_ = nullptr;
    std::vector<Phase> phases_;  // the current one's board is stale while shown
    std::size_t current_ = 0;
    BoardIds ids_ = BoardIds::Renumbered;
};

}  // namespace kartoplan
