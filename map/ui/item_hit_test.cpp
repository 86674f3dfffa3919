#include "map/ui/item_hit_test.h"

#include <QRect>
#include <algorithm>
#include <cmath>

#include "map/ui/map_painter.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

struct Vector {
    double x;
    double y;
};

Vector Of(QPoint p) {
    return {static_cast<double>(p.x()), static_cast<double>(p.y())};
}

double Distance(Vector a, Vector b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// From p to the nearest point of the segment from a to b, in map pixels.
double DistanceToSegment(Vector p, Vector a, Vector b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double t =
        length == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0);
    return Distance(p, {a.x + t * dx, a.y + t * dy});
}

double DistanceToRect(Vector p, const QRect& rect) {
    const Vector topLeft = Of(rect.topLeft());
    const Vector bottomRight = Of(rect.bottomRight());
    return Distance(p, {std::clamp(p.x, topLeft.x, bottomRight.x),
                        std::clamp(p.y, topLeft.y, bottomRight.y)});
}

}  // namespace

std::optional<ItemHit> HitItem(const ClientScene& scene, QPoint at, const MapZoom& zoom,
                               ShownLayers shown) {
    // Map pixels of reach: a few screen pixels, many map pixels when the map is shown small.
    const double lineReach = kLineReachPixels / zoom.Factor();
    const double endReach = kEndReachPixels / zoom.Factor();
    const Vector p = Of(at);

    if (shown.texts) {
        const TextLabels labels;
        const auto& texts = scene.Texts();
        for (std::size_t i = texts.size(); i-- > 0;) {
            const auto& e = texts[i].entry;
            if (!e)
                continue;
            const Vector spot = Of({e->x1, e->y1});
            const Vector end = Of({e->x2, e->y2});
            if (Distance(p, spot) <= endReach)
                return ItemHit{SceneItem::Text, i, Grip::Start};
            const QRect label = labels.Of({FromWire(e->text), {e->x1, e->y1}, {e->x2, e->y2}, 0});
            if (DistanceToRect(p, label) <= lineReach || DistanceToSegment(p, spot, end) <= lineReach)
                return ItemHit{SceneItem::Text, i, Grip::End};
        }
    }
    if (!shown.lines)
        return std::nullopt;
    std::optional<ItemHit> nearest;
    double best = lineReach;
    const auto& lines = scene.Lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& e = lines[i].entry;
        if (!e || (e->x1 == e->x2 && e->y1 == e->y2))
            continue;
        const Vector from = Of({e->x1, e->y1});
        const Vector to = Of({e->x2, e->y2});
        const double d = DistanceToSegment(p, from, to);
        // A later line lies on top: at the same distance it wins.
        if (d > best)
            continue;
        best = d;
        Grip grip = Grip::Whole;
        // A line too short to be taken by its middle is taken whole.
        if (Distance(from, to) >= 4 * endReach) {
            if (Distance(p, from) <= endReach)
                grip = Grip::Start;
            else if (Distance(p, to) <= endReach)
                grip = Grip::End;
        }
        nearest = ItemHit{SceneItem::Line, i, grip};
    }
    return nearest;
}

}  // namespace kartoplan
