/*
 * Holds one board as lists of encoded entries, together with the scenario name and the pointer.
 * Changes go through methods that raise revision_, so a holder of a copy can tell that it is out
 * of date; requests that find nothing to change return false and leave it alone. New and moved
 * positions are put together in scratch_, a buffer shared by those methods and cleared before each
 * use.
 */
#include "session/host_scene.h"

#include <utility>

#include "protocol/message_codec.h"

namespace kartoplan {

// A new scenario starts with empty lists; the pointer stays where it was.
void HostScene::SetScenario(std::string_view name) {
    serverScene_.assign(name);
    RemoveAll();  // counts the change
}

void HostScene::SetPointer(std::string_view x, std::string_view y) {
    // Cleared and appended, which costs less than assign's care for text inside itself (the
    // pointer moves with every relay of a dragged pointer).
    pointerX_.clear();
    pointerX_.append(x);
    pointerY_.clear();
    pointerY_.append(y);
    ++revision_;
}

int HostScene::FreePositionId(int wanted) const {
    // At most kMaxPositions ids are in use, so this ends within kMaxPositions + 1 steps.
    int id = wanted;
    // The search compares ids in their stored form; a result equal to the list's size means the id
    // is free.
    while (sceneObjects_.FindByFirstField(PositionIdStored(id)) < sceneObjects_.Size()) {
        id = NextPositionId(id);
    }
    return id;
}

void HostScene::AddPosition(int id, std::string_view fields) {
    scratch_.clear();
    AppendField(scratch_, PositionIdStored(id));
    sceneObjects_.Append(scratch_, fields);
    ++revision_;
}

bool HostScene::MovePosition(std::string_view id, std::string_view x, std::string_view y) {
    const std::size_t index = sceneObjects_.FindByFirstField(id);
    if (index == sceneObjects_.Size())
        return false;
    std::string_view rest = sceneObjects_.Entry(index);
    // The id is written back as stored, not as the request gave it. These views point into the
    // entry itself, so the new text is completed in scratch_ before the entry is replaced.
    const std::string_view storedId = NextField(rest);
    // These two calls step over the old x and y, leaving rest at the fields after them.
    NextField(rest);
    NextField(rest);
    scratch_.clear();
    AppendField(scratch_, storedId);
    AppendField(scratch_, x);
    AppendField(scratch_, y);
    scratch_.append(rest);  // name and team as stored
    sceneObjects_.ReplaceAt(index, scratch_);
    ++revision_;
    return true;
}

bool HostScene::RemovePosition(std::string_view id) {
    const std::size_t index = sceneObjects_.FindByFirstField(id);
    if (index == sceneObjects_.Size())
        return false;
    sceneObjects_.RemoveAt(index);
    ++revision_;
    return true;
}

bool HostScene::RemoveLastLine() {
    if (sceneLines_.Empty())
        return false;
    sceneLines_.RemoveLast();
    ++revision_;
    return true;
}

bool HostScene::RemoveLastText() {
    if (sceneTexts_.Empty())
        return false;
    sceneTexts_.RemoveLast();
    ++revision_;
    return true;
}

void HostScene::ReplaceItem(ItemList list, std::size_t index, std::string_view entry) {
    // The index is passed on as it came; the caller must have checked it against the list.
    ItemsOf(list).ReplaceAt(index, entry);
    ++revision_;
}

void HostScene::RemoveItem(ItemList list, std::size_t index) {
    ItemsOf(list).RemoveAt(index);
    ++revision_;
}

void HostScene::InsertItem(ItemList list, std::size_t index, std::string_view entry) {
    ItemsOf(list).InsertAt(index, entry);
    ++revision_;
}

void HostScene::RemoveAll() {
    sceneObjects_.Clear();
    sceneLines_.Clear();
    sceneTexts_.Clear();
    ++revision_;
}

// The scenario name is not swapped, as it belongs to the scene and not to a phase's board. Both
// sides have changed, so both revisions grow; they are not exchanged, which could make one go
// backwards.
void HostScene::SwapBoard(HostScene& other) {
    std::swap(sceneObjects_, other.sceneObjects_);
    std::swap(sceneLines_, other.sceneLines_);
    std::swap(sceneTexts_, other.sceneTexts_);
    std::swap(pointerX_, other.pointerX_);
    std::swap(pointerY_, other.pointerY_);
    ++revision_;
    ++other.revision_;
}

void HostScene::Reset() {
    serverScene_.clear();
    RemoveAll();  // counts the change
}

}  // namespace kartoplan
