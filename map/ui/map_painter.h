#pragma once
// Painting lines and text markers into the map picture as the board has always drawn them:
// a solid 1-pixel pen, each line's start painted and its end point left out whichever way it
// runs (so a line of length zero paints nothing), labels in "Small Fonts" 7 without background.
// Lines are rasterised here, clipped to the picture, because the toolkit's pen leaves out the
// lower-right end of a line rather than its end point, and so that coordinates far outside the
// picture cost no more than the pixels inside it.

#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <span>

#include "map/ui/map_items.h"
#include "map/ui/map_label_font.h"

namespace kartoplan {

// `picture` is a 32-bit image (RGB32) of the map at `scale` device pixels per map pixel (at
// least 1): each map pixel is painted as the whole square of device pixels it covers, so a
// line stays one map pixel wide and sharp at any scale. Each gives the rectangle of map pixels
// that may have changed, clipped to the map. A later line or marker lies on top of an earlier one.
QRect PaintLines(QImage& picture, std::span<const MapLine> lines, double scale = 1.0);

// For each marker: a 2 x 2 dot at the spot, the leader line, a 5-pixel tick and the label,
// right of the leader's end when the spot lies left of it, otherwise left of it.
// The labels are laid out in map pixels and drawn at the picture's resolution (MapLabelFont).
QRect PaintTextMarkers(QImage& picture, std::span<const MapText> texts, double scale = 1.0);

// Where the labels of text markers stand, in map pixels, as PaintTextMarkers lays them out.
class TextLabels {
  public:
    TextLabels();
    QRect Of(const MapText& marker) const;
    // The face the labels are drawn in at one device pixel a map pixel.
    const MapLabelFont& Font() const { return font_; }

  private:
    MapLabelFont font_;
    QFontMetrics metrics_;
};

// Inverts the colour of the line's pixels (the rubber band); the same call again restores them.
QRect InvertLine(QImage& picture, QPoint from, QPoint to, double scale = 1.0);

}  // namespace kartoplan
