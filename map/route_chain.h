#pragma once
// A route on the board: the route-kind lines (kind "1") that follow one another, each beginning
// within kRouteJoinPixels of where the one before it ends. Lines are drawn in either direction,
// so either end of a line may meet the chain's end. A line is in a chain once, so a route that
// comes back to its start ends there.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "map/scene_entries.h"

namespace kartoplan {

inline constexpr std::string_view kRouteLineKind = "1";
inline constexpr int kRouteJoinPixels = 8;

struct RouteChain {
    std::vector<std::size_t> lines;  // indices into the board's lines, from one end to the other
    double lengthPixels = 0;
};

// The chain through lines[selected], grown from its start, then from its end. Where several lines
// meet an end, the chain follows the one whose end is nearest, and of equally near ones the one
// drawn first; the others stay out of it. Nothing when lines[selected] is no route line. The ends
// are looked up in a grid of kRouteJoinPixels cells, so the work grows with the lines ending near
// the chain, not with all lines of the board.
std::optional<RouteChain> FindRouteChain(std::span<const LineEntry> lines, std::size_t selected);

}  // namespace kartoplan
