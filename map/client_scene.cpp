#include "map/client_scene.h"

namespace kartoplan {

void ClientScene::Tell(SceneItem item, SceneChangeKind kind, std::size_t index) {
    if (listener_ != nullptr)
        listener_->SceneChanged({item, kind, index});
}

void ClientScene::LeaveScenario() {
    HidePicture();
    ClearPositions();
    ClearLines();
    ClearTexts();
}

void ClientScene::ShowScenario(std::string name, DecodedPicture picture) {
    scenario_ = std::move(name);
    picture_ = std::move(picture);
    pictureShown_ = true;
    Tell(SceneItem::Scenario, SceneChangeKind::Replaced);
}

void ClientScene::HidePicture() {
    if (!pictureShown_)
        return;
    pictureShown_ = false;
    Tell(SceneItem::Scenario, SceneChangeKind::Cleared);
}

void ClientScene::ShowScenarioAgain() {
    if (scenario_.empty() || pictureShown_)
        return;
    pictureShown_ = true;
    Tell(SceneItem::Scenario, SceneChangeKind::Shown);
}

void ClientScene::AddPosition(PositionEntry entry) {
    positions_.push_back(std::move(entry));
    Tell(SceneItem::Position, SceneChangeKind::Appended, positions_.size() - 1);
}

std::optional<std::size_t> ClientScene::FirstPositionWithId(int id) const {
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        if (positions_[i].id == id)
            return i;
    }
    return std::nullopt;
}

void ClientScene::MovePosition(std::size_t index, int x, int y) {
    positions_.at(index).x = x;
    positions_.at(index).y = y;
    Tell(SceneItem::Position, SceneChangeKind::Moved, index);
}

void ClientScene::RemovePosition(std::size_t index) {
    positions_.erase(positions_.begin() + static_cast<std::ptrdiff_t>(index));
    Tell(SceneItem::Position, SceneChangeKind::Removed, index);
}

void ClientScene::ClearPositions() {
    if (positions_.empty())
        return;
    positions_.clear();
    Tell(SceneItem::Position, SceneChangeKind::Cleared);
}

void ClientScene::AppendLine(SceneLine line) {
    lines_.push_back(std::move(line));
    Tell(SceneItem::Line, SceneChangeKind::Appended, lines_.size() - 1);
}

void ClientScene::ReplaceLines(std::vector<SceneLine> lines) {
    lines_ = std::move(lines);
    Tell(SceneItem::Line, SceneChangeKind::Replaced);
}

bool ClientScene::RemoveLastLine() {
    if (lines_.empty())
        return false;
    lines_.pop_back();
    Tell(SceneItem::Line, SceneChangeKind::Removed, lines_.size());
    return true;
}

bool ClientScene::ClearLines() {
    if (lines_.empty())
        return false;
    lines_.clear();
    Tell(SceneItem::Line, SceneChangeKind::Cleared);
    return true;
}

void ClientScene::AppendText(SceneText text) {
    texts_.push_back(std::move(text));
    Tell(SceneItem::Text, SceneChangeKind::Appended, texts_.size() - 1);
}

void ClientScene::ReplaceTexts(std::vector<SceneText> texts) {
    texts_ = std::move(texts);
    Tell(SceneItem::Text, SceneChangeKind::Replaced);
}

bool ClientScene::RemoveLastText() {
    if (texts_.empty())
        return false;
    texts_.pop_back();
    Tell(SceneItem::Text, SceneChangeKind::Removed, texts_.size());
    return true;
}

bool ClientScene::ClearTexts() {
    if (texts_.empty())
        return false;
    texts_.clear();
    Tell(SceneItem::Text, SceneChangeKind::Cleared);
    return true;
}

void ClientScene::SetPointer(PointerPoint point) {
    pointer_ = point;
    Tell(SceneItem::Pointer, SceneChangeKind::Moved);
}

void ClientScene::Clear() {
    HidePicture();
    scenario_.clear();
    picture_ = {};
    ClearPositions();
    ClearLines();
    ClearTexts();
    if (pointer_) {
        pointer_.reset();
        Tell(SceneItem::Pointer, SceneChangeKind::Cleared);
    }
}

}  // namespace kartoplan
