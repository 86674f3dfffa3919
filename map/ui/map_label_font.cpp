#include "map/ui/map_label_font.h"

#include <QImage>
#include <QRegion>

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

QPainterPath MapLabelFont::Outline(const QString& text) const {
    // "Small Fonts" is a bitmap face, whose glyphs have no outlines of their own: the pixels
    // that drawing sets are traced instead, so the outline covers exactly those pixels.
    constexpr int kMargin = 2;  // glyphs may overhang their advance
    const int ascent = metrics_.ascent();
    QImage picture(metrics_.horizontalAdvance(text) + 2 * kMargin, metrics_.height() + 2 * kMargin,
                   QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        painter.setPen(Qt::white);
        painter.setFont(layout_);
        painter.drawText(QPoint(kMargin, kMargin + ascent), text);
    }
    QRegion covered;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width();) {
            if (qRed(row[x]) < 128) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < picture.width() && qRed(row[x]) >= 128)
                ++x;
            covered += QRect(start - kMargin, y - kMargin - ascent, x - start, 1);
        }
    }
    QPainterPath path;
    path.addRegion(covered);
    return path.simplified();
}

}  // namespace kartoplan
