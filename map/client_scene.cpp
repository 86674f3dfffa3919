/*
 * Keeps the board a client shows and reports its changes to one listener. A mutator alters the
 * stored state first and calls Tell after, so the listener can read the new board while it handles
 * the message. Clearing what is already empty, or hiding a hidden picture, stays silent, while
 * replacing a list or setting the pointer is told even when the content is the same. Edits of
 * lines and text markers by place share three templates, which check the place before they touch
 * the list.
 */
#include "map/client_scene.h"

#include <type_traits>

namespace kartoplan {

// Runs the listener inside the call that changed the scene, before that call returns. The index
// has meaning for a change of one entry; a clear or a replacement passes the default 0.
void ClientScene::Tell(SceneItem item, SceneChangeKind kind, std::size_t index) {
    if (listener_ != nullptr)
        listener_->SceneChanged({item, kind, index});
}

void ClientScene::LeaveScenario() {
    // The name and the decoded picture are kept, only hidden, so ShowScenarioAgain can bring them
    // back without decoding anew.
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
    // With an empty name (nothing loaded, or the name forgotten) the picture waits for
    // ShowScenario, even if its pixels are still held.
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
    // at() throws std::out_of_range before anything is written, so a bad index neither moves a
    // position nor tells the listener.
    positions_.at(index).x = x;
    positions_.at(index).y = y;
    Tell(SceneItem::Position, SceneChangeKind::Moved, index);
}

void ClientScene::RemovePosition(std::size_t index) {
    // The index must name an existing position: erase does not check it as at() does above. The
    // positions after it move down one place, so indexes found earlier may be stale.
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
    // After the pop the size is the place the entry had: of three lines two remain, and index 2 is
    // told.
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

namespace {

template <typename Entry>
constexpr SceneItem ItemOf() {
    return std::is_same_v<Entry, LineEntry> ? SceneItem::Line : SceneItem::Text;
}

}  // namespace

template <typename Entry>
bool ClientScene::ChangeAt(std::vector<StoredEntry<Entry>>& list, std::size_t index,
                           StoredEntry<Entry> entry) {
    if (index >= list.size())
        return false;
    list[index] = std::move(entry);
    Tell(ItemOf<Entry>(), SceneChangeKind::Changed, index);
    return true;
}

template <typename Entry>
bool ClientScene::RemoveAt(std::vector<StoredEntry<Entry>>& list, std::size_t index) {
    if (index >= list.size())
        return false;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    Tell(ItemOf<Entry>(), SceneChangeKind::Removed, index);
    return true;
}

template <typename Entry>
bool ClientScene::InsertAt(std::vector<StoredEntry<Entry>>& list, std::size_t index,
                           StoredEntry<Entry> entry) {
    if (index > list.size())
        return false;
    // An index equal to the size is allowed and inserts at end(). With three entries, index 3
    // gives size 4, and 3 + 1 == 4 is told as Appended; for index 2, 2 + 1 != 4 is told as
    // Inserted.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
    // At the end it is an addition like any other, painted on top.
    Tell(ItemOf<Entry>(),
         index + 1 == list.size() ? SceneChangeKind::Appended : SceneChangeKind::Inserted, index);
    return true;
}

bool ClientScene::ChangeLineAt(std::size_t index, SceneLine line) {
    return ChangeAt(lines_, index, std::move(line));
}

bool ClientScene::RemoveLineAt(std::size_t index) {
    return RemoveAt(lines_, index);
}

bool ClientScene::InsertLineAt(std::size_t index, SceneLine line) {
    return InsertAt(lines_, index, std::move(line));
}

bool ClientScene::ChangeTextAt(std::size_t index, SceneText text) {
    return ChangeAt(texts_, index, std::move(text));
}

bool ClientScene::RemoveTextAt(std::size_t index) {
    return RemoveAt(texts_, index);
}

bool ClientScene::InsertTextAt(std::size_t index, SceneText text) {
    return InsertAt(texts_, index, std::move(text));
}

void ClientScene::SetPointer(PointerPoint point) {
    pointer_ = point;
    Tell(SceneItem::Pointer, SceneChangeKind::Moved);
}

void ClientScene::Clear() {
    // Goes first because it is the step that tells the listener; emptying the name and the picture
    // after it is silent.
    HidePicture();
    scenario_.clear();
    picture_ = {};
    ClearPositions();
    ClearLines();
    ClearTexts();
    ClearPointer();
}

void ClientScene::ClearPointer() {
    if (pointer_) {
        pointer_.reset();
        Tell(SceneItem::Pointer, SceneChangeKind::Cleared);
    }
}

}  // namespace kartoplan
