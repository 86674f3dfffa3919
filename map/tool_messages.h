#pragma once
// The requests the map tools send to the host. Numbers are decimal with "-" when negative;
// names and texts go as they are (the dialogs keep "&" out of them).

#include <string>
#include <string_view>

namespace kartoplan {

struct MapPoint {
    int x = 0;
    int y = 0;
};

std::string SetPointerMessage(MapPoint at);
std::string AddObjectMessage(MapPoint at, std::string_view name, bool isCT);
std::string MoveObjectMessage(int id, MapPoint at);
std::string RemoveObjectMessage(int id);
// kind is the LineKind 1 to 6.
std::string DrawLineMessage(MapPoint from, MapPoint to, int kind);
std::string DrawTextMessage(std::string_view text, MapPoint spot, MapPoint end, int kind);

}  // namespace kartoplan
