#include "map/ui/map_label_font.h"

#include <QImage>

#include "platform/ui/ui_fonts.h"

namespace kartoplan {
namespace {

// Metrics as painted into a picture of the map (96 dpi), whatever the screen.
const QImage& Probe() {
    static const QImage probe(1, 1, QImage::Format_RGB32);
    return probe;
}

}  // namespace

MapLabelFont::MapLabelFont(int pointSize, double scale)
    : scale_(scale),
      layout_(SmallFont(pointSize)),
      metrics_(layout_, &Probe()),
      fine_(FineSmallFont(pointSize)) {}

void MapLabelFont::Draw(QPainter& painter, QPoint baselineLeft, const QString& text) const {
    if (scale_ == 1.0) {
        painter.setFont(layout_);
        painter.drawText(baselineLeft, text);
        return;
    }
    const double natural = QFontMetricsF(fine_, &Probe()).horizontalAdvance(text);
    const double fit = natural > 0 ? metrics_.horizontalAdvance(text) / natural : 1.0;
    painter.save();
    painter.setFont(fine_);
    painter.translate(baselineLeft.x() * scale_, baselineLeft.y() * scale_);
    painter.scale(scale_ * fit, scale_);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

}  // namespace kartoplan
