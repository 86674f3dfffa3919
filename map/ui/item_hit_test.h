#pragma once
// Which line or text marker of the board lies under a point of the map, for the tool "Zeigen"
// to select it. A text marker lies above the lines, a later item above an earlier one; of the
// lines near the point the nearest counts. Near is a few pixels of the screen at every zoom.

#include <QPoint>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "map/client_scene.h"
#include "map/ui/map_zoom.h"

namespace kartoplan {

// What a drag of the hit moves: a whole line, or one end of it; a marker's spot (Start), or
// the end of its leader with the label (End).
enum class Grip : uint8_t { Whole, Start, End };

struct ItemHit {
    SceneItem item = SceneItem::Line;  // Line or Text
    std::size_t index = 0;
    Grip grip = Grip::Whole;

    bool operator==(const ItemHit&) const = default;
};

// The layers the map shows ("Linien anzeigen", "Textmarkierungen anzeigen"): what is hidden
// cannot be hit.
struct ShownLayers {
    bool lines = true;
    bool texts = true;
};

// In pixels of the screen: how near a line or a leader must be, and how near one of its ends
// to grip that end.
inline constexpr double kLineReachPixels = 5;
inline constexpr double kEndReachPixels = 7;

// `at` is the map pixel under the mouse. Entries whose numbers did not convert, and lines of
// length zero, show nothing and are never hit.
std::optional<ItemHit> HitItem(const ClientScene& scene, QPoint at, const MapZoom& zoom,
                               ShownLayers shown = {});

}  // namespace kartoplan
