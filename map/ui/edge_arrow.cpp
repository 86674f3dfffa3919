/*
 * Clamps the target into the visible rectangle less its margin and aims from there.
 */
#include "map/ui/edge_arrow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kartoplan {

std::optional<EdgeArrow> ArrowTowards(const QRect& visible, QPoint target, int margin) {
    if (visible.isEmpty() || visible.contains(target))
        return std::nullopt;
    const QRect inner = visible.adjusted(margin, margin, -margin, -margin);
    // The max keeps clamp's bounds in order when the margins leave no room. In a 100 x 100 area at
    // the origin with margin 10, target (300, 50) gives (89, 50) and angle 0.
    const QPoint at(std::clamp(target.x(), inner.left(), std::max(inner.left(), inner.right())),
                    std::clamp(target.y(), inner.top(), std::max(inner.top(), inner.bottom())));
    const double angle =
        std::atan2(target.y() - at.y(), target.x() - at.x()) * 180.0 / std::numbers::pi;
    return EdgeArrow{at, angle};
}

}  // namespace kartoplan
