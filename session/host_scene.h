#pragma once
// The canonical scene a session host keeps: scenario name, positions, lines, text markers and
// the pointer. Entries are stored with exactly the fields of their form. The lists are bounded;
// the host refuses a request that would pass a bound before it stores anything.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/field_limits.h"
#include "session/entry_list.h"

namespace kartoplan {

// The two lists an edit request names an entry of.
enum class ItemList : uint8_t { Lines, Texts };

class HostScene {
  public:
    static constexpr std::size_t kMaxPositions = kMaxScenePositions;
    static constexpr std::size_t kMaxLines = kMaxSceneLines;
    static constexpr std::size_t kMaxTexts = kMaxSceneTexts;

    const std::string& ServerScene() const { return serverScene_; }
    const EntryList& SceneObjects() const { return sceneObjects_; }
    const EntryList& SceneLines() const { return sceneLines_; }
    const EntryList& SceneTexts() const { return sceneTexts_; }
    const std::string& PointerX() const { return pointerX_; }
    const std::string& PointerY() const { return pointerY_; }
    bool HasPointer() const { return !pointerX_.empty() && !pointerY_.empty(); }
    // Grows with every call that may have changed what the scene holds: whoever keeps a copy
    // of the scene elsewhere compares it with the revision of that copy.
    uint64_t Revision() const { return revision_; }

    // A new scenario empties the three lists; the pointer stays.
    void SetScenario(std::string_view name);
    void SetPointer(std::string_view x, std::string_view y);

    bool PositionsFull() const { return sceneObjects_.Size() >= kMaxPositions; }
    // The first id from `wanted` onward, second by second, that no stored position uses.
    int FreePositionId(int wanted) const;
    // fields: x, y, name, team, each closed.
    void AddPosition(int id, std::string_view fields);
    // Act on the first position whose id field equals id; false when none has it.
    bool MovePosition(std::string_view id, std::string_view x, std::string_view y);
    bool RemovePosition(std::string_view id);

    bool LinesFull() const { return sceneLines_.Size() >= kMaxLines; }
    bool TextsFull() const { return sceneTexts_.Size() >= kMaxTexts; }
    void AddLine(std::string_view entry) {
        sceneLines_.Append(entry);
        ++revision_;
    }
    void AddText(std::string_view entry) {
        sceneTexts_.Append(entry);
        ++revision_;
    }
    void RemoveLines() {
        sceneLines_.Clear();
        ++revision_;
    }
    void RemoveTexts() {
        sceneTexts_.Clear();
        ++revision_;
    }
    bool RemoveLastLine();
    bool RemoveLastText();

    // The lines or the text markers, changed by the edit requests at a place the caller has
    // checked: an entry replaced or removed, or one put in before index (at Size(): appended).
    const EntryList& Items(ItemList list) const {
        return list == ItemList::Lines ? sceneLines_ : sceneTexts_;
    }
    bool ItemsFull(ItemList list) const {
        return list == ItemList::Lines ? LinesFull() : TextsFull();
    }
    void ReplaceItem(ItemList list, std::size_t index, std::string_view entry);
    void RemoveItem(ItemList list, std::size_t index);
    void InsertItem(ItemList list, std::size_t index, std::string_view entry);
    // Positions, lines and text markers; scenario and pointer stay.
    void RemoveAll();
    // Positions, lines, text markers and pointer exchanged with other's, the scenarios kept:
    // another phase's board on the scene. Both count the change.
    void SwapBoard(HostScene& other);

    // The end of hosting: everything but the pointer, which lasts for the program run.
    void Reset();

  private:
    EntryList& ItemsOf(ItemList list) {
        return list == ItemList::Lines ? sceneLines_ : sceneTexts_;
    }

    std::string serverScene_;
    EntryList sceneObjects_;
    EntryList sceneLines_;
    EntryList sceneTexts_;
    std::string pointerX_;
    std::string pointerY_;
    std::string scratch_;  // reused to rebuild a moved position
    uint64_t revision_ = 0;
};

}  // namespace kartoplan
