#pragma once
// The client's scene: the scenario shown with its picture, the positions in creation order, the
// lines and text markers in the order received, and the pointer. The one model of the board on
// a client; the dispatcher changes it, a listener shows it.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "map/scene_entries.h"
#include "map/scene_listener.h"
#include "pictures/jpeg_picture.h"
#include "protocol/field_limits.h"

namespace kartoplan {

// A line or text marker as the scene keeps it: its fields as they travelled, and what they
// mean when every number converted. One whose numbers did not convert still counts (removing
// the last entry removes it first) but shows nothing.
template <typename Entry>
struct StoredEntry {
    std::string wire;
    std::optional<Entry> entry;
};
using SceneLine = StoredEntry<LineEntry>;
using SceneText = StoredEntry<TextEntry>;

// The place of the entry equal to `wanted`: at `hint`, or the nearest one to it when entries
// were put in or taken out before it; none when the list holds no such entry.
template <typename Entry>
std::optional<std::size_t> NearestEqual(const std::vector<StoredEntry<Entry>>& list,
                                        const Entry& wanted, std::size_t hint) {
    const auto equal = [&](std::size_t i) { return i < list.size() && list[i].entry == wanted; };
    for (std::size_t distance = 0; distance <= std::max(hint, list.size()); ++distance) {
        if (hint >= distance && equal(hint - distance))
            return hint - distance;
        if (distance > 0 && equal(hint + distance))
            return hint + distance;
    }
    return std::nullopt;
}

struct PointerPoint {
    int x = 0;
    int y = 0;

    bool operator==(const PointerPoint&) const = default;
};

class ClientScene {
  public:
    // Told of every change; nullptr: nobody.
    void SetListener(SceneListener* listener) { listener_ = listener; }

    // The scenario whose picture was loaded last; empty while none is. A new scenario that
    // fails to load leaves the former name, its picture hidden.
    const std::string& Scenario() const { return scenario_; }
    const DecodedPicture& Picture() const { return picture_; }
    bool PictureShown() const { return pictureShown_; }
    // Another scenario is coming: the picture is hidden, every position, line and text
    // marker goes; the pointer stays.
    void LeaveScenario();
    void ShowScenario(std::string name, DecodedPicture picture);
    // The chooser hides the picture until the host names a scenario; named again, the one
    // loaded is shown as it was.
    void HidePicture();
    void ShowScenarioAgain();
    // A new recording asks for the scene again: with the name forgotten, the host's answer
    // rebuilds the whole board (and lands in the file). Until then nothing changes to see.
    void ForgetScenarioName() { scenario_.clear(); }

    // Positions in creation order.
    const std::vector<PositionEntry>& Positions() const { return positions_; }
    bool PositionsFull() const { return positions_.size() >= kMaxScenePositions; }
    void AddPosition(PositionEntry entry);
    std::optional<std::size_t> FirstPositionWithId(int id) const;
    void MovePosition(std::size_t index, int x, int y);
    void RemovePosition(std::size_t index);
    void ClearPositions();

    const std::vector<SceneLine>& Lines() const { return lines_; }
    void AppendLine(SceneLine line);
    void ReplaceLines(std::vector<SceneLine> lines);
    // False when there was nothing to remove.
    bool RemoveLastLine();
    bool ClearLines();

    const std::vector<SceneText>& Texts() const { return texts_; }
    void AppendText(SceneText text);
    void ReplaceTexts(std::vector<SceneText> texts);
    bool RemoveLastText();
    bool ClearTexts();

    // The edits of one line or text marker by its place, as the host relays them: false when
    // the place lies outside the list (Insert may name the place after the last), and nothing
    // changes then.
    bool ChangeLineAt(std::size_t index, SceneLine line);
    bool RemoveLineAt(std::size_t index);
    bool InsertLineAt(std::size_t index, SceneLine line);
    bool ChangeTextAt(std::size_t index, SceneText text);
    bool RemoveTextAt(std::size_t index);
    bool InsertTextAt(std::size_t index, SceneText text);

    const std::optional<PointerPoint>& Pointer() const { return pointer_; }
    void SetPointer(PointerPoint point);
    // A phase without a pointer shows none.
    void ClearPointer();

    // The local reset: no scenario, no entries, no pointer.
    void Clear();

  private:
    void Tell(SceneItem item, SceneChangeKind kind, std::size_t index = 0);
    template <typename Entry>
    bool ChangeAt(std::vector<StoredEntry<Entry>>& list, std::size_t index,
                  StoredEntry<Entry> entry);
    template <typename Entry>
    bool RemoveAt(std::vector<StoredEntry<Entry>>& list, std::size_t index);
    template <typename Entry>
    bool InsertAt(std::vector<StoredEntry<Entry>>& list, std::size_t index,
                  StoredEntry<Entry> entry);

    SceneListener* listener_ = nullptr;
    std::string scenario_;
    DecodedPicture picture_;
    bool pictureShown_ = false;
    std::vector<PositionEntry> positions_;
    std::vector<SceneLine> lines_;
    std::vector<SceneText> texts_;
    std::optional<PointerPoint> pointer_;
};

}  // namespace kartoplan
