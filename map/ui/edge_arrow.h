#pragma once
// Where the arrow at the edge of the map area goes for a pointer outside the visible part: on
// the edge, as close to the pointer as the margin allows, pointing at it.

#include <QPoint>
#include <QRect>
#include <optional>

namespace kartoplan {

struct EdgeArrow {
    QPoint at;     // the arrow's tip, inside the visible rectangle
    double angle;  // degrees, 0 pointing right, 90 pointing down
};

// None while the target lies inside `visible`.
std::optional<EdgeArrow> ArrowTowards(const QRect& visible, QPoint target, int margin);

}  // namespace kartoplan
