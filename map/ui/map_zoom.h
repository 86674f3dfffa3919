#pragma once
// The one place where map pixels meet the screen. Wire coordinates are map pixels at every
// zoom: the view shows map pixel (x, y) as the square from ToView(x, y) to ToView(x + 1, y + 1),
// and any point inside that square is map pixel (x, y) again. The scroll area moves the view, so
// widget mapping adds the scroll offset; the device pixel ratio only decides the resolution at
// which the picture of lines and texts is composed.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kartoplan {

class MapZoom {
  public:
    static constexpr double kMinimum = 0.25;
    static constexpr double kMaximum = 4.0;

    MapZoom() = default;
    // Clamped into the zoom range.
    explicit MapZoom(double factor);

    double Factor() const { return factor_; }
    bool operator==(const MapZoom&) const = default;

    // Ctrl++ and Ctrl+-: the next step of the fixed ladder beyond the current factor, so a
    // fitted zoom steps onto the ladder again.
    MapZoom StepIn() const;
    MapZoom StepOut() const;
    // The largest zoom at which the whole map fits into an area of this size.
    static MapZoom Fitting(QSize area);

    // The map pixel under a point of the view.
    QPoint ToMap(QPointF viewPoint) const;
    // The top-left corner of a map pixel in the view.
    QPoint ToView(QPoint mapPoint) const;
    // The view's pixels that show any of these map pixels.
    QRect ToView(const QRect& mapRect) const;
    // The view's pixels that lie on any of these map pixels.
    QRect ToMap(const QRect& viewRect) const;
    QSize ViewSize() const;

    // Device pixels per map pixel of the composed picture: the screen's own resolution, never
    // below one (a pixel per map pixel) and never above four (the memory of a 4x picture).
    double CompositionScale(double devicePixelRatio) const;

  private:
    double factor_ = 1.0;
};

}  // namespace kartoplan
