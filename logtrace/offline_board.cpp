/*
 * Puts its client state into replay mode on construction and answers picture requests itself,
 * reporting an empty picture as loaded without a source.
 */
#include "logtrace/offline_board.h"

namespace kartoplan {

OfflineBoard::OfflineBoard(ScenarioSource* scenarios)
    : scenarios_(scenarios), dispatcher_(state_, *this, *this, *this, clock_) {
    state_.replay.replaying = true;
}

ScenarioPicture OfflineBoard::Load(std::string_view name) {
    if (scenarios_ != nullptr)
        return scenarios_->Load(name);
    return {ScenarioStatus::Loaded, {}};
}

}  // namespace kartoplan
