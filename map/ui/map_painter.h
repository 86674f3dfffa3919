#pragma once
// Painting lines and text markers into the map picture as the board has always drawn them:
// a solid 1-pixel pen, each line's start painted and its end point left out whichever way it
// runs (so a line of length zero paints nothing), labels in "Small Fonts" 7 without background.
// Lines are rasterised here, clipped to the picture, because the toolkit's pen leaves out the
// lower-right end of a line rather than its end point, and so that coordinates far outside the
// picture cost no more than the pixels inside it.

#include <QImage>
#include <QRect>
#include <span>

#include "map/ui/map_items.h"

namespace kartoplan {

// `picture` is a 32-bit image (RGB32). Each gives the rectangle that may have changed, clipped
// to the picture. A later line or marker lies on top of an earlier one.
QRect PaintLines(QImage& picture, std::span<const MapLine> lines);

// For each marker: a 2 x 2 dot at the spot, the leader line, a 5-pixel tick and the label,
// right of the leader's end when the spot lies left of it, otherwise left of it.
QRect PaintTextMarkers(QImage& picture, std::span<const MapText> texts);

// Inverts the colour of the line's pixels (the rubber band); the same call again restores them.
QRect InvertLine(QImage& picture, QPoint from, QPoint to);

}  // namespace kartoplan
