/*
 * Paints the program's command and tool icons in code, so no picture files are needed for them.
 * Small routines each draw one motif or badge in a 16 by 16 coordinate space, and a Drawing
 * combines them, later calls covering earlier ones. CommandIcon picks a Drawing by command id and
 * ToolColumnIcon by name; both pass it to Draw, which runs it once for each pixel size. An id or
 * name without a drawing gives an empty icon.
 */
#include "app/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cstring>
#include <functional>

namespace kartoplan {

namespace {

// The side of the square all drawing coordinates refer to, and the pixel size of the smaller
// picture.
constexpr int kSize = 16;

const QColor kOutline(40, 40, 40);
const QColor kServer(120, 130, 150);
const QColor kPaper(250, 250, 245);
const QColor kFolder(230, 190, 60);
const QColor kGo(30, 160, 40);
const QColor kStop(210, 30, 30);
const QColor kArrow(40, 90, 200);

using Drawing = std::function<void(QPainter&)>;

// Runs the drawing twice, into a 16 and a 32 pixel pixmap, so the larger one is drawn sharply
// rather than enlarged. The drawing must therefore give the same result on each call and keep to
// the 16 unit space.
QIcon Draw(const Drawing& drawing) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(kSize * scale, kSize * scale);
        // A new pixmap's content is undefined, so it is cleared before anything is painted on it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        drawing(painter);
        // Painting has to be finished before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void Server(QPainter& p) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kServer);
    // Edges on half units keep one-unit lines crisp: a line centred on 2.5 covers exactly the
    // pixel from 2 to 3. The body ends at x = 10.5, so a badge or arrow at the lower right
    // overlaps only its edge.
    p.drawRoundedRect(QRectF(2.5, 1.5, 8, 13), 1.5, 1.5);
    p.setPen(QPen(QColor(220, 225, 235), 1));
    p.drawLine(QPointF(4, 4.5), QPointF(9, 4.5));
    p.drawLine(QPointF(4, 7.5), QPointF(9, 7.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 255, 120));
    p.drawEllipse(QPointF(6.5, 11.5), 1.2, 1.2);
}

void Badge(QPainter& p, const QColor& colour) {
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(colour);
    // The circle spans 8.5 to 15.5 both ways, so its centre is (12, 12); the signs drawn on it by
    // the callers are centred there. The badge goes on last, over the motif.
    p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
}

void PlusBadge(QPainter& p) {
    Badge(p, kGo);
    p.setPen(QPen(Qt::white, 1.6));
    p.drawLine(QPointF(12, 10), QPointF(12, 14));
    p.drawLine(QPointF(10, 12), QPointF(14, 12));
}

void CrossBadge(QPainter& p) {
    Badge(p, kStop);
    p.setPen(QPen(Qt::white, 1.6));
    p.drawLine(QPointF(10.5, 10.5), QPointF(13.5, 13.5));
    p.drawLine(QPointF(13.5, 10.5), QPointF(10.5, 13.5));
}

// The head is two strokes running back from `to`, 3.5 units along the shaft and 3 to each side.
// From (15, 12) to (9, 12) the direction is (-1, 0), so they end at (12.5, 9) and (12.5, 15).
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // The lower bound of 1 prevents a division by zero when both points are the same; direction is
    // then zero and the head shrinks to a point.
    const QPointF direction = (to - from) / std::max(1.0, QLineF(from, to).length());
    const QPointF normal(-direction.y(), direction.x());
    p.drawLine(to, to - direction * 3.5 + normal * 3);
    p.drawLine(to, to - direction * 3.5 - normal * 3);
}

void Page(QPainter& p) {
    QPainterPath page;
    page.moveTo(2.5, 1.5);
    page.lineTo(9.5, 1.5);
    // The slanted edge from here to (12.5, 4.5) is the sheet's cut corner.
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(2.5, 14.5);
    page.closeSubpath();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kPaper);
    p.drawPath(page);
    p.setPen(QPen(QColor(150, 150, 160), 1));
    for (double y : {5.5, 8.0, 10.5}) {
        p.drawLine(QPointF(4.5, y), QPointF(8.5, y));
    }
}

void MapFolder(QPainter& p) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kFolder.darker(115));
    // The tab reaches down to 6.5 and the body starts at 5.5, so the body, drawn second, hides the
    // tab's lower edge.
    p.drawRect(QRectF(1.5, 3.5, 6, 3));
    p.setBrush(kFolder);
    p.drawRect(QRectF(1.5, 5.5, 13, 9));
    p.setPen(QPen(kGo.darker(120), 1.4));
    p.drawLine(QPointF(4, 12), QPointF(7, 8.5));
    p.drawLine(QPointF(7, 8.5), QPointF(12, 11));
}

// A small sheet with a route on it: the plan.
void PlanBadge(QPainter& p) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kPaper);
    // Sits in the upper right corner, over the folder that is drawn before it.
    p.drawRect(QRectF(8.5, 0.5, 7, 8));
    p.setPen(QPen(kStop, 1.2));
    p.drawLine(QPointF(10, 7), QPointF(12, 3.5));
    p.drawLine(QPointF(12, 3.5), QPointF(14.5, 5));
}

// `count` must be at most 3, the number of colours. Each stroke moves 4 units right, so the third
// runs from x = 9.5 to 13.5 and still fits the icon.
void Strokes(QPainter& p, int count) {
    const QColor colours[] = {QColor(0, 0, 255), QColor(0, 170, 0), QColor(200, 0, 200)};
    for (int i = 0; i < count; ++i) {
        p.setPen(QPen(colours[i], 2, Qt::SolidLine, Qt::RoundCap));
        const double shift = 4.0 * i;
        p.drawLine(QPointF(1.5 + shift, 9.5), QPointF(5.5 + shift, 1.5));
    }
}

void Letters(QPainter& p, const QString& letters, const QRectF& box) {
    QFont font(QStringLiteral("DejaVu Serif"));
    // The size is in drawing units, as the painter is already scaled: 11 pixels in the small
    // picture, 22 in the large one.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kOutline);
    p.drawText(box, Qt::AlignCenter, letters);
}

void Pointer(QPainter& p) {
    QPainterPath arrow;
    arrow.moveTo(3.5, 1.5);
    arrow.lineTo(3.5, 13.5);
    arrow.lineTo(6.5, 10.5);
    arrow.lineTo(9, 15);
    arrow.lineTo(11, 14);
    arrow.lineTo(8.5, 9.5);
    arrow.lineTo(12.5, 9.5);
    arrow.closeSubpath();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}

void PositionMarker(QPainter& p) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(60, 110, 230));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setBrush(QColor(220, 60, 40));
    // Overlaps the first circle between 6.5 and 10.5 and, being drawn later, lies on top of it.
    p.drawEllipse(QRectF(6.5, 6.5, 8, 8));
}

void LineKindSwatch(QPainter& p, const QColor& colour) {
    p.setPen(Qt::NoPen);
    // The dark ground lets light line colours such as white and yellow stand out.
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 2, 2);
    p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 12.5), QPointF(12.5, 3.5));
}

// The result is an empty function for a command without a picture, so a caller must test it before
// use. In the combined drawings the badge or arrow comes after the motif, or it would be covered.
Drawing CommandDrawing(CommandId id) {
    switch (id) {
        case CommandId::HostSession:
            return [](QPainter& p) {
                Server(p);
                PlusBadge(p);
            };
        case CommandId::LoadScene:
            return MapFolder;
        case CommandId::StopSession:
            return [](QPainter& p) {
                Server(p);
                CrossBadge(p);
            };
        case CommandId::JoinSession:
            return [](QPainter& p) {
                Server(p);
                // Points left, into the server; QuitSession swaps the two ends and points away
                // from it.
                Arrow(p, QPointF(15, 12), QPointF(9, 12), kArrow);
            };
        case CommandId::QuitSession:
            return [](QPainter& p) {
                Server(p);
                Arrow(p, QPointF(9, 12), QPointF(15, 12), kStop);
            };
        case CommandId::RemoveLastLine:
            return [](QPainter& p) {
                Strokes(p, 1);
                CrossBadge(p);
            };
        case CommandId::RemoveLastText:
            return [](QPainter& p) {
                // The box covers the upper left part of the icon, which leaves the lower right
                // corner to the cross badge.
                Letters(p, QStringLiteral("T"), QRectF(0, 0, 10, 11));
                CrossBadge(p);
            };
        case CommandId::RemoveLines:
            return [](QPainter& p) {
                Strokes(p, 3);
                CrossBadge(p);
            };
        case CommandId::RemoveText:
            return [](QPainter& p) {
                Letters(p, QStringLiteral("TT"), QRectF(0, 0, 13, 11));
                CrossBadge(p);
            };
        case CommandId::RemoveAll:
            return [](QPainter& p) {
                p.setPen(QPen(kStop, 2.5, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(3, 3), QPointF(13, 13));
                p.drawLine(QPointF(13, 3), QPointF(3, 13));
            };
        case CommandId::OpenPlan:
            return [](QPainter& p) {
                MapFolder(p);
                PlanBadge(p);
            };
        case CommandId::SavePlan:
            return [](QPainter& p) {
                MapFolder(p);
                Arrow(p, QPointF(12, 1), QPointF(12, 8), kArrow);
            };
        case CommandId::OpenLog:
            return [](QPainter& p) {
                Page(p);
                Badge(p, kGo);
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::white);
                p.drawPolygon(QPolygonF({QPointF(11, 10), QPointF(14, 12), QPointF(11, 14)}));
            };
        case CommandId::StartLog:
            return [](QPainter& p) {
                Page(p);
                p.setPen(QPen(Qt::white, 1));
                p.setBrush(kStop);
                p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
            };
        case CommandId::StopLog:
            return [](QPainter& p) {
                Page(p);
                Badge(p, kOutline);
                // A square from 10.5 to 13.5, centred on the badge's middle at (12, 12).
                p.fillRect(QRectF(10.5, 10.5, 3, 3), Qt::white);
            };
        case CommandId::Help:
            return [](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(kArrow);
                p.drawEllipse(QRectF(1, 1, 14, 14));
                QFont font(QStringLiteral("DejaVu Sans"));
                font.setPixelSize(12);
                font.setBold(true);
                p.setFont(font);
                p.setPen(Qt::white);
                p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
            };
        default:
            // Converts to an empty Drawing, which CommandIcon turns into an empty icon.
            return nullptr;
    }
}

struct ToolColumnDrawing {
    const char* name;
    Drawing drawing;
};

}  // namespace

QIcon CommandIcon(CommandId id) {
    const Drawing drawing = CommandDrawing(id);
    // Calling an empty std::function throws, so Draw is reached only with a real drawing.
    return drawing ? Draw(drawing) : QIcon();
}

// Looks the name up in a table built anew on each call. The comparison is exact and
// case-sensitive, and `name` must not be null, as strcmp reads it.
QIcon ToolColumnIcon(const char* name) {
    auto swatch = [](QColor colour) {
        // The colour is captured by value because the inner function is stored in the table and
        // runs after swatch has returned.
        return [colour](QPainter& p) { LineKindSwatch(p, colour); };
    };
    const ToolColumnDrawing drawings[] = {
        {"tbtShow", Pointer},
        {"tbtPos", PositionMarker},
        {"tbtLine",
         [](QPainter& p) {
             p.setPen(QPen(kOutline, 2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(3, 13), QPointF(13, 3));
         }},
        {"tbtText", [](QPainter& p) { Letters(p, QStringLiteral("T"), QRectF(0, 0, 16, 16)); }},
        {"tbtMeasure",
         [](QPainter& p) {
             // A ruler lying across, with its ticks.
             p.translate(8, 8);
             // With the origin moved to the icon's centre, the turn makes the flat ruler below
             // rise from lower left to upper right. The transform need not be undone, since Draw
             // uses a new painter for each pixmap.
             p.rotate(-45);
             p.setPen(QPen(kOutline, 1));
             p.setBrush(kFolder);
             p.drawRect(QRectF(-7.5, -2.5, 15, 5));
             for (int i = 0; i < 5; ++i) {
                 // The five ticks stand at -5.5, -2.75, 0, 2.75 and 5.5, symmetric about the
                 // centre. Those with an even index are 3 units long, the two between them 2.
                 const double x = -5.5 + i * 2.75;
                 p.drawLine(QPointF(x, -2.5), QPointF(x, i % 2 == 0 ? 0.5 : -0.5));
             }
         }},
        {"tbtBlue", swatch(QColor(0, 0, 255))},
        {"tbtGreen", swatch(QColor(0, 255, 0))},
        {"tbtLila", swatch(QColor(255, 0, 255))},
        {"tbtRed", swatch(QColor(255, 0, 0))},
        {"tbtWhite", swatch(QColor(255, 255, 255))},
        {"tbtYellow", swatch(QColor(255, 255, 0))},
    };
    for (const ToolColumnDrawing& entry : drawings) {
        if (std::strcmp(entry.name, name) == 0) {
            return Draw(entry.drawing);
        }
    }
    return QIcon();
}

}  // namespace kartoplan
