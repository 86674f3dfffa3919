#pragma once
// The requests the map tools send to the host. Numbers are decimal with "-" when negative;
// names and texts go as they are (the dialogs keep "&" out of them).

#include <cstddef>
#include <string>
#include <string_view>

#include "map/map_point.h"
#include "map/scene_entries.h"
#include "protocol/message_catalogue.h"

namespace kartoplan {

std::string SetPointerMessage(MapPoint at);
std::string AddObjectMessage(MapPoint at, std::string_view name, bool isCT);
std::string MoveObjectMessage(int id, MapPoint at);
std::string RemoveObjectMessage(int id);
// kind is the LineKind 1 to 6.
std::string DrawLineMessage(MapPoint from, MapPoint to, int kind);
std::string DrawTextMessage(std::string_view text, MapPoint spot, MapPoint end, int kind);

// The feature "edit": one line or text marker named by its place in its list and by the entry
// this copy shows there, changed into `wanted`, deleted, or put in before that place.
std::string EditItemMessage(std::size_t index, const LineEntry& shown, const LineEntry& wanted);
std::string EditItemMessage(std::size_t index, const TextEntry& shown, const TextEntry& wanted);
std::string DeleteItemMessage(std::size_t index, const LineEntry& shown);
std::string DeleteItemMessage(std::size_t index, const TextEntry& shown);
std::string InsertItemMessage(std::size_t index, const LineEntry& entry);
std::string InsertItemMessage(std::size_t index, const TextEntry& entry);
// What the host relays of an edit request it took, to those who greeted with "edit": the
// command, the place, and the new entry's fields (none for a deletion).
std::string EditRelayMessage(Command request, std::size_t index, std::string_view entry = {});

}  // namespace kartoplan
