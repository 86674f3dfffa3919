#pragma once
// Painting lines and text markers into the map picture as the board has always drawn them:
// a solid 1-pixel pen, each line's start painted and its end point left out (so a line of
// length zero paints nothing), labels in "Small Fonts" 7 without background.

#include <QPainter>
#include <QRect>
#include <span>

#include "map/ui/map_items.h"

namespace kartoplan {

// Consecutive lines of one colour go to the painter in one call; the order is kept, so a later
// line lies on top of an earlier one. Gives the rectangle that may have changed.
QRect PaintLines(QPainter& painter, std::span<const MapLine> lines);

// For each marker: a 2 x 2 dot at the spot, the leader line, a 5-pixel tick and the label,
// right of the leader's end when the spot lies left of it, otherwise left of it.
QRect PaintTextMarkers(QPainter& painter, std::span<const MapText> texts);

}  // namespace kartoplan
