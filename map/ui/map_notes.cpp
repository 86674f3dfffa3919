/*
 * Draws callouts and a measuring note over the map through the caller's painter. Positions are map
 * pixels multiplied by `factor`, while font, pen widths, plates and gaps stay in painter units, so
 * only the places move with the zoom. Both entry points save the painter, set the name font, paint
 * shapes and then the name on its plate, and restore the painter. The font has to be set before a
 * name is measured or painted, since the plate's size comes from the painter's current font.
 */
#include "map/ui/map_notes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPolygonF>

#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

constexpr int kNamePixels = 11;
const QColor kPlate(0, 0, 0, 160);
const QColor kCalloutEdge(20, 20, 20, 220);
const QColor kCalloutFill(255, 230, 140, 45);
const QColor kRuler(255, 220, 0);

// The middle of a map pixel.
QPointF Centre(MapPoint point, double factor) {
    // The half is added before scaling: at factor 2, map pixel 10 covers 20 to 22 and its middle
    // is 21.
    return QPointF((point.x + 0.5) * factor, (point.y + 0.5) * factor);
}

QPointF Centre(QPoint point, double factor) {
    return Centre(MapPoint{point.x(), point.y()}, factor);
}

QFont NameFont() {
    QFont font;
    font.setPixelSize(kNamePixels);
    return font;
}

// The plate of a name.
QSizeF NameSize(const QPainter& painter, const QString& text) {
    const QFontMetricsF metrics(painter.font());
    return {metrics.horizontalAdvance(text) + 6, metrics.height() + 2};
}

// A name in white on a dark plate, its box's top left at `place`, or centred on it.
void PaintName(QPainter& painter, const QString& text, QPointF place, bool centred) {
    QRectF box(QPointF(0, 0), NameSize(painter, text));
    if (centred)
        box.moveCenter(place);
    else
        box.moveTopLeft(place);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPlate);
    painter.drawRoundedRect(box, 3, 3);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
}

// The centre of the polygon's area; the mean of its corners when it has none.
QPointF Centroid(const QPolygonF& polygon) {
    // Shoelace sum, so `area` is twice the signed area and the usual divisor of six times the area
    // becomes 3 * `area`. The square (0,0), (2,0), (2,2), (0,2) gives area 8 and sum (24,24),
    // hence (1,1). The sign cancels, so corners may run either way round.
    double area = 0;
    QPointF sum;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i];
        const QPointF b = polygon[(i + 1) % polygon.size()];
        const double cross = a.x() * b.y() - b.x() * a.y();
        area += cross;
        sum += (a + b) * cross;
    }
    // Two points or corners on one line enclose nothing; dividing by that area would throw the
    // name far off.
    if (std::abs(area) > 1e-9)
        return sum / (3 * area);
    QPointF mean;
    for (const QPointF& corner : polygon)
        mean += corner;
    return mean / static_cast<double>(polygon.size());
}

}  // namespace

void PaintCallouts(QPainter& painter, std::span<const Callout> callouts, double factor) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(NameFont());
    for (const Callout& callout : callouts) {
        const QString name = FromWire(callout.name);
        if (callout.points.size() == 1) {
            const QPointF spot = Centre(callout.points.front(), factor);
            painter.setPen(QPen(kCalloutEdge, 1.5));
            painter.setBrush(Qt::white);
            painter.drawEllipse(spot, 2.5, 2.5);
            PaintName(painter, name, spot + QPointF(5, -kNamePixels / 2.0 - 1), false);
            continue;
        }
        QPolygonF polygon;
        for (const MapPoint& point : callout.points)
            polygon << Centre(point, factor);
        // Set anew for each callout, because PaintName leaves its white pen and plate brush
        // behind.
        painter.setPen(QPen(kCalloutEdge, 1));
        painter.setBrush(kCalloutFill);
        painter.drawPolygon(polygon);
        PaintName(painter, name, Centroid(polygon), true);
    }
    painter.restore();
}

void PaintNote(QPainter& painter, const MapNote& note, double factor) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(NameFont());
    const QPointF at = Centre(note.at, factor);
    if (note.from) {
        const QPointF from = Centre(*note.from, factor);
        // The wider dark stroke goes first and leaves a rim of one unit on both sides of the
        // ruler's line.
        painter.setPen(QPen(kPlate, 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(from, at);
        painter.setPen(QPen(kRuler, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(from, at);
    }
    // Beside the end, turned to the left and up where the map ends on the right or below.
    const QSizeF size = NameSize(painter, note.text);
    QPointF corner = at + QPointF(8, 8);
    // Each axis flips on its own: with the right edge at 895, a point at 850 and a plate 60 wide,
    // 858 + 60 is too far, so the plate starts at 782.
    if (corner.x() + size.width() > painter.window().right())
        corner.setX(at.x() - 8 - size.width());
    if (corner.y() + size.height() > painter.window().bottom())
        corner.setY(at.y() - 8 - size.height());
    PaintName(painter, note.text, corner, false);
    painter.restore();
}

}  // namespace kartoplan
