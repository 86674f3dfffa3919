#pragma once
// The face of the labels on the map (text markers, position names): laid out in map pixels as
// "Small Fonts" draws them at one device pixel per map pixel, and drawn at the resolution of the
// picture they go into. Wine's "Small Fonts" is a bitmap face: under a painter's scale its glyphs
// keep their size while their places grow ("S m o k e  B" at half height). Finer than a map
// pixel a scalable face is drawn instead, fitted into the width the layout gives the text, so a
// label covers the same map pixels at every scale, only with more detail.

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace kartoplan {

class MapLabelFont {
  public:
    // `scale`: device pixels per map pixel of the pictures it draws into.
    MapLabelFont(int pointSize, double scale);

    // The layout, in map pixels.
    const QFontMetrics& Metrics() const { return metrics_; }

    // Draws `text` in the painter's pen with its baseline starting at `baselineLeft` (map
    // pixels). The painter works in the picture's device pixels, untransformed.
    void Draw(QPainter& painter, QPoint baselineLeft, const QString& text) const;
    // The outline of the pixels that Draw sets for `text` at one device pixel a map pixel, its
    // baseline starting at 0, 0.
    QPainterPath Outline(const QString& text) const;

  private:
    double scale_;
    QFont layout_;
    QFontMetrics metrics_;
    QFont fine_;
};

}  // namespace kartoplan
