#pragma once
// The map picture and its clean copy `Backdrop`, with the lines and text markers painted into
// the picture and the rubber band of the line and text tools on top. Additions paint on top; a
// redraw starts from Backdrop. The items are the caller's: the canvas keeps only pixels. No
// widget: the view shows Shown() and repaints the rectangles (in map pixels) these calls return.
// Picture() is the board at one pixel per map pixel, as saved and copied; Shown() is the same
// board composed at the screen's scale (Picture() itself at scale 1): the scenario picture
// scaled smoothly beneath, the lines and labels drawn at that resolution on top.

#include <QImage>
#include <QRect>
#include <optional>
#include <span>

#include "map/ui/map_items.h"
#include "pictures/jpeg_picture.h"

namespace kartoplan {

class MapCanvas {
  public:
    MapCanvas();

    const QImage& Backdrop() const { return backdrop_; }
    const QImage& Picture() const { return picture_; }
    const QImage& Shown() const { return scale_ == 1.0 ? picture_ : scaled_; }
    double Scale() const { return scale_; }

    // Composes Shown() once at a new scale (device pixels per map pixel, at least 1) from
    // Backdrop and the items Picture() shows; scrolling never needs it again.
    void Rescale(double scale, std::span<const MapLine> lines, std::span<const MapText> texts);

    // Draws the scenario's picture onto Backdrop at (0, 0), unscaled: a larger one is cut at
    // the right and bottom, a smaller one leaves the rest of Backdrop as it was. The picture
    // changes with the next Redraw.
    void LoadBackdrop(const DecodedPicture& picture);

    // Picture = Backdrop, then the lines and text markers, in order.
    void Redraw(std::span<const MapLine> lines, std::span<const MapText> texts);
    // Each gives the rectangle of the picture that changed.
    QRect AddLines(std::span<const MapLine> lines);
    QRect AddTexts(std::span<const MapText> texts);

    // The rubber band inverts the pixels of its line (end point left out). It stays on top
    // of every change until it is hidden, which restores every pixel beneath it.
    QRect ShowRubberBand(QPoint from, QPoint to);
    QRect HideRubberBand();

  private:
    struct Band {
        QPoint from;
        QPoint to;
    };
    QRect InvertBand();
    void ComposeScaled(std::span<const MapLine> lines, std::span<const MapText> texts);
    QRect PaintScaled(std::span<const MapLine> lines);
    QRect PaintScaled(std::span<const MapText> texts);
    // Paints beneath the band: lifted off first, laid on again after.
    template <typename Paint>
    QRect BeneathBand(Paint&& paint);

    QImage backdrop_;
    QImage picture_;
    double scale_ = 1.0;
    QImage scaledBackdrop_;  // null until needed at scale_
    QImage scaled_;
    std::optional<Band> band_;
};

}  // namespace kartoplan
