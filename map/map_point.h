#pragma once
// A point on the map picture, in map pixels, origin top left.

namespace kartoplan {

struct MapPoint {
    int x = 0;
    int y = 0;

    bool operator==(const MapPoint&) const = default;
};

}  // namespace kartoplan
