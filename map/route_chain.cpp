#include "map/route_chain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "map/measure.h"

namespace kartoplan {
namespace {

struct LineEnd {
    std::size_t line;
    bool second;  // (x2, y2) rather than (x1, y1)
};

MapPoint EndPoint(const LineEntry& line, bool second) {
    return second ? MapPoint{line.x2, line.y2} : MapPoint{line.x1, line.y1};
}

int64_t Cell(int coordinate) {
    return static_cast<int64_t>(std::floor(static_cast<double>(coordinate) / kRouteJoinPixels));
}

// Of a cell, or of a spot itself.
uint64_t CellKey(int64_t cx, int64_t cy) {
    return (static_cast<uint64_t>(cx) << 32) ^ static_cast<uint32_t>(cy);
}

int64_t SquaredDistance(MapPoint a, MapPoint b) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}

// The route lines' ends, grouped by the spot they lie on, and the spots by grid cells of
// kRouteJoinPixels: a cell and its eight neighbours hold every spot that can be near enough, and
// those are at most (3 * kRouteJoinPixels)^2 whatever the lines, so each step of a chain costs
// a bounded look however many lines end on one spot.
class RouteEnds {
  public:
    explicit RouteEnds(std::span<const LineEntry> lines) : lines_(lines), used_(lines.size()) {
        std::unordered_map<uint64_t, std::size_t> spotAt;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind != kRouteLineKind)
                continue;
            for (const bool second : {false, true}) {
                const MapPoint end = EndPoint(lines[i], second);
                const auto [found, isNew] =
                    spotAt.try_emplace(CellKey(end.x, end.y), spots_.size());
                if (isNew) {
                    spots_.push_back({end, {}, 0});
                    cells_[CellKey(Cell(end.x), Cell(end.y))].push_back(found->second);
                }
                spots_[found->second].ends.push_back({i, second});
            }
        }
    }

    void Use(std::size_t line) { used_[line] = true; }

    // The unused route line end nearest to `at` within kRouteJoinPixels; of equally near ones
    // the one of the line drawn first.
    std::optional<LineEnd> Nearest(MapPoint at) {
        std::optional<LineEnd> best;
        int64_t bestDistance = int64_t{kRouteJoinPixels} * kRouteJoinPixels;
        for (int64_t cx = Cell(at.x) - 1; cx <= Cell(at.x) + 1; ++cx) {
            for (int64_t cy = Cell(at.y) - 1; cy <= Cell(at.y) + 1; ++cy) {
                const auto cell = cells_.find(CellKey(cx, cy));
                if (cell == cells_.end())
                    continue;
                for (const std::size_t index : cell->second) {
                    Spot& spot = spots_[index];
                    const int64_t distance = SquaredDistance(at, spot.point);
                    if (distance > bestDistance)
                        continue;
                    // The ends are in drawing order; those of used lines are passed for good.
                    while (spot.next < spot.ends.size() && used_[spot.ends[spot.next].line])
                        ++spot.next;
                    if (spot.next == spot.ends.size())
                        continue;
                    const LineEnd& end = spot.ends[spot.next];
                    if (distance < bestDistance || !best || end.line < best->line) {
                        best = end;
                        bestDistance = distance;
                    }
                }
            }
        }
        return best;
    }

    // Follows the lines from `at` while one meets it, each appended to `chain`.
    void Follow(MapPoint at, std::vector<std::size_t>& chain, double& length) {
        while (const auto next = Nearest(at)) {
            Use(next->line);
            const LineEntry& line = lines_[next->line];
            chain.push_back(next->line);
            length += PixelDistance({line.x1, line.y1}, {line.x2, line.y2});
            at = EndPoint(line, !next->second);
        }
    }

  private:
    struct Spot {
        MapPoint point;
        std::vector<LineEnd> ends;
        std::size_t next;  // the first of `ends` whose line may be unused
    };

    std::span<const LineEntry> lines_;
    std::vector<bool> used_;
    std::vector<Spot> spots_;
    std::unordered_map<uint64_t, std::vector<std::size_t>> cells_;  // spots by cell
};

}  // namespace

std::optional<RouteChain> FindRouteChain(std::span<const LineEntry> lines, std::size_t selected) {
    if (selected >= lines.size() || lines[selected].kind != kRouteLineKind)
        return std::nullopt;
    RouteEnds ends(lines);
    ends.Use(selected);
    const LineEntry& first = lines[selected];
    RouteChain chain;
    chain.lengthPixels = PixelDistance({first.x1, first.y1}, {first.x2, first.y2});
    std::vector<std::size_t> before;
    ends.Follow({first.x1, first.y1}, before, chain.lengthPixels);
    std::vector<std::size_t> after;
    ends.Follow({first.x2, first.y2}, after, chain.lengthPixels);
    chain.lines.assign(before.rbegin(), before.rend());
    chain.lines.push_back(selected);
    chain.lines.insert(chain.lines.end(), after.begin(), after.end());
    return chain;
}

}  // namespace kartoplan
