#pragma once
// What changed in the client's scene, told to whoever shows it. Every change is told after it
// happened, once, in the order it happened.

#include <cstddef>
#include <cstdint>

namespace kartoplan {

enum class SceneItem : uint8_t { Scenario, Position, Line, Text, Pointer };

enum class SceneChangeKind : uint8_t {
    Appended,  // one entry at `index`, the new last one
    Moved,     // the entry at `index` has a new place (a position, the pointer)
    Removed,   // the entry that stood at `index` is gone; later ones moved up
    Replaced,  // the whole list (a snapshot), or the scenario with its picture
    Cleared,   // nothing of the item is left (a scenario: its picture hidden)
    Shown,     // the scenario's picture shown again as it was
    Changed,   // the entry at `index` holds another entry (a line or text marker edited)
    Inserted,  // one entry put in at `index`; the ones from there on moved down
};

struct SceneChange {
    SceneItem item;
    SceneChangeKind kind;
    std::size_t index = 0;
};

class SceneListener {
  public:
    virtual ~SceneListener() = default;
    virtual void SceneChanged(const SceneChange& change) = 0;
};

}  // namespace kartoplan
