#include "map/ui/map_painter.h"

#include <QFontMetrics>
#include <QLine>
#include <vector>

#include "map/ui/map_fonts.h"

namespace kartoplan {
namespace {

constexpr int kLabelFontPoints = 7;
constexpr int kTickLength = 5;
constexpr int kLabelGap = 7;

// A flat cap leaves the last pixel out, as MoveTo/LineTo did.
QPen LinePen(QRgb color) {
    return QPen(QColor::fromRgb(color), 1, Qt::SolidLine, Qt::FlatCap);
}

QRect SpanOf(QPoint a, QPoint b) {
    return QRect(a, b).normalized();
}

void PaintSegment(QPainter& painter, QPoint from, QPoint to) {
    if (from != to)
        painter.drawLine(from, to);
}

}  // namespace

QRect PaintLines(QPainter& painter, std::span<const MapLine> lines) {
    QRect touched;
    std::vector<QLine> run;
    run.reserve(lines.size());
    std::size_t i = 0;
    while (i < lines.size()) {
        const QRgb color = lines[i].color;
        run.clear();
        for (; i < lines.size() && lines[i].color == color; ++i) {
            const MapLine& line = lines[i];
            if (line.from == line.to)
                continue;
            run.emplace_back(line.from, line.to);
            touched |= SpanOf(line.from, line.to);
        }
        if (run.empty())
            continue;
        painter.setPen(LinePen(color));
        painter.drawLines(run.data(), static_cast<int>(run.size()));
    }
    return touched;
}

QRect PaintTextMarkers(QPainter& painter, std::span<const MapText> texts) {
    painter.setFont(SmallFont(kLabelFontPoints));
    painter.setBrush(Qt::NoBrush);
    const QFontMetrics metrics = painter.fontMetrics();
    QRect touched;
    for (const MapText& marker : texts) {
        painter.setPen(LinePen(marker.color));
        const QPoint spot = marker.spot;
        const QPoint end = marker.end;
        PaintSegment(painter, spot, spot + QPoint(1, 0));
        PaintSegment(painter, spot, spot + QPoint(0, 2));
        PaintSegment(painter, spot + QPoint(1, 0), spot + QPoint(1, 2));
        PaintSegment(painter, spot, end);

        const int width = metrics.horizontalAdvance(marker.text);
        const int height = metrics.height();
        const bool toTheRight = spot.x() < end.x();
        const QPoint tickEnd = end + QPoint(toTheRight ? kTickLength : -kTickLength, 0);
        PaintSegment(painter, end, tickEnd);
        const int left = toTheRight ? end.x() + kLabelGap : end.x() - kLabelGap - width;
        const int top = end.y() - height / 2;
        painter.drawText(QPoint(left, top + metrics.ascent()), marker.text);

        // Glyphs may overhang their advance by a pixel or two.
        touched |= SpanOf(spot, spot + QPoint(1, 1)) | SpanOf(spot, end) | SpanOf(end, tickEnd) |
                   QRect(left, top, width, height).adjusted(-2, -2, 2, 2);
    }
    return touched;
}

}  // namespace kartoplan
