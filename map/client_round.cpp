/*
 * Keeps the phases of a round while one scene shows the phase at current_. That phase's live board
 * is in the scene, and its copy in phases_ may be out of date, so the scene is read back with
 * PlanOf before another board replaces it or the phase is copied. There is at least one phase at
 * any time, and current_ is a valid index. Successful changes end in Changed, which tells the
 * listener if one is set.
 */
#include "map/client_round.h"

#include <algorithm>

namespace kartoplan {

ClientRound::ClientRound(ClientScene& scene) : scene_(scene), phases_(1) {}

Plan ClientRound::BoardOf(std::size_t index) const {
    if (index == current_)
        return PlanOf(scene_);
    Plan board = phases_[index].board;
    // The scenario belongs to the whole round, so the scene's present one replaces whatever the
    // stored board holds.
    board.scenario = scene_.Scenario();
    return board;
}

Round ClientRound::Whole() const {
    Round round;
    round.scenario = scene_.Scenario();
    round.phases = phases_;
    for (std::size_t i = 0; i < round.phases.size(); ++i)
        round.phases[i].board = BoardOf(i);
    return round;
}

void ClientRound::Reset(Round round, std::size_t current) {
    phases_ = std::move(round.phases);
    if (phases_.empty())
        phases_.resize(1);
    // An index past the end selects the last phase: 7 with three phases becomes 2.
    current_ = std::min(current, phases_.size() - 1);
    ShowBoard(phases_[current_].board, scene_, ids_);
    Changed();
}

// The scene is left alone: its board becomes that of the one remaining phase, which has no name,
// time or note.
void ClientRound::Collapse() {
    phases_.assign(1, Phase{});
    current_ = 0;
    Changed();
}

bool ClientRound::Show(std::size_t index) {
    if (index >= phases_.size())
        return false;
    if (index != current_) {
        // Told while the scene still shows the old phase.
        if (listener_)
            listener_->PhaseLeaving();
        phases_[current_].board = PlanOf(scene_);
        current_ = index;
        ShowBoard(phases_[current_].board, scene_, ids_);
    }
    Changed();
    return true;
}

bool ClientRound::InsertCopyOfCurrent() {
    if (phases_.size() >= kMaxPhases)
        return false;
    phases_[current_].board = PlanOf(scene_);
    // Just the board is copied, not name, time or note. The scene already shows the same board and
    // needs no redraw.
    Phase copy;
    copy.board = phases_[current_].board;
    phases_.insert(phases_.begin() + static_cast<std::ptrdiff_t>(current_) + 1, std::move(copy));
    ++current_;
    Changed();
    return true;
}

bool ClientRound::Remove(std::size_t index) {
    if (index >= phases_.size() || phases_.size() == 1)
        return false;
    // Must be noted before RemovePhase gives current_ its new value.
    const bool wasCurrent = index == current_;
    current_ = RemovePhase(phases_, index, current_);
    if (wasCurrent)
        ShowBoard(phases_[current_].board, scene_, ids_);
    Changed();
    return true;
}

bool ClientRound::Move(std::size_t from, std::size_t to) {
    if (from >= phases_.size() || to >= phases_.size() || from == to)
        return false;
    const auto at = [this](std::size_t i) {
        return phases_.begin() + static_cast<std::ptrdiff_t>(i);
    };
    // Moving 0 to 2 turns A B C D into B C A D. If C was current, its index drops from 2 to 1
    // below, so the scene still shows the right phase.
    if (from < to)
        std::rotate(at(from), at(from) + 1, at(to) + 1);
    else
        std::rotate(at(to), at(from), at(from) + 1);
    if (current_ == from)
        current_ = to;
    else if (from < current_ && current_ <= to)
        --current_;
    else if (to <= current_ && current_ < from)
        ++current_;
    Changed();
    return true;
}

bool ClientRound::Reorder(const std::vector<std::size_t>& order) {
    // A sorted permutation is the present order, which would change nothing.
    if (order.size() != phases_.size() || std::is_sorted(order.begin(), order.end()))
        return false;
    current_ = ApplyPhaseOrder(phases_, order, current_);
    Changed();
    return true;
}

bool ClientRound::Rename(std::size_t index, std::string name) {
    if (index >= phases_.size() || name.size() > kMaxPhaseNameChars)
        return false;
    phases_[index].name = std::move(name);
    Changed();
    return true;
}

// An empty roundSeconds clears the time; 0 and kMaxRoundSeconds are both accepted.
bool ClientRound::SetTime(std::size_t index, std::optional<int> roundSeconds) {
    if (index >= phases_.size() ||
        (roundSeconds && (*roundSeconds < 0 || *roundSeconds > kMaxRoundSeconds)))
        return false;
    phases_[index].roundSeconds = roundSeconds;
    Changed();
    return true;
}

bool ClientRound::SetNote(std::size_t index, std::string note) {
    if (index >= phases_.size() || note.size() > kMaxPhaseNoteBytes)
        return false;
    phases_[index].note = std::move(note);
    Changed();
    return true;
}

void ClientRound::Changed() {
    if (listener_)
        listener_->RoundChanged();
}

}  // namespace kartoplan
