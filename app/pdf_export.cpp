/*
 * Builds the PDF of a round in memory: RoundPdf opens a writer on a byte buffer, draws the cover
 * and then a page for each phase. One QPainter runs through it all, and its font and pen carry
 * over from one step to the next, so the text steps set their font first. Page coordinates are
 * dots at kResolution; BoardPainter::Draw changes to map pixels and back again. One BoardPainter
 * serves all phases, so that a marker's picture made for one page is used again on the next. If
 * the painter cannot begin, add a page or end, the result is empty.
 */
#include "app/pdf_export.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <map>
#include <vector>

#include "app/round_caption.h"
#include "map/ui/kind_colors.h"
#include "map/ui/map_items.h"
#include "map/ui/map_painter.h"
#include "map/ui/map_view.h"
#include "map/ui/marker_pictures.h"
#include "platform/text/qt_text.h"
#include "platform/ui/ui_fonts.h"

namespace kartoplan {
namespace {

constexpr int kResolution = 300;  // dots an inch of the page's coordinates
constexpr int kMarkerDetail = 4;  // the markers' pictures at 4 x, sharp in print

// Millimetres to the page's coordinates.
qreal Mm(qreal millimetres) {
    // 25.4 mm are an inch: Mm(12) gives 12 * 300 / 25.4, about 141.7 dots.
    return millimetres * kResolution / 25.4;
}

// The board drawn into `area` (of the map's proportions) of the page.
class BoardPainter {
  public:
    BoardPainter(QPainter& painter, const RoundPictures& pictures)
        : painter_(painter), pictures_(pictures) {}

    void Draw(const Plan& board, const QRectF& area) {
        // The shift, the scale, the clip and the pens set below must end with the board: PhasePage
        // writes the note in page coordinates right after it.
        painter_.save();
        painter_.translate(area.topLeft());
        painter_.scale(area.width() / kMapWidth, area.height() / kMapHeight);
        // From here on one unit is a map pixel. The clip keeps labels and markers at the map's
        // edge out of the title and the note column.
        painter_.setClipRect(QRect(0, 0, kMapWidth, kMapHeight));
        painter_.drawImage(QPoint(0, 0), pictures_.Backdrop());
        // Without a scenario, lines and text markers stay out; the pointer and the positions are
        // drawn all the same.
        if (!board.scenario.empty()) {
            DrawLines(board.lines);
            DrawTexts(board.texts);
        }
        if (board.pointer)
            painter_.drawImage(QPoint(board.pointer->x, board.pointer->y), PointerPicture());
        // Drawn last, so markers lie over the lines, the texts and the pointer. The rectangle has
        // the marker's size on the map; the picture made at kMarkerDetail is squeezed into it,
        // which gives print its finer dots.
        for (const PositionEntry& position : board.positions) {
            painter_.drawImage(QRect(NewMarkerCorner(QPoint(position.x, position.y)),
                                     QSize(kMarkerWidth, kMarkerHeight)),
                               Marker(FromWire(position.name), position.IsCT()));
        }
        painter_.restore();
    }

  private:
    // One map pixel wide, through the pixels' middles; the end point left out as on the map.
    void DrawLines(const std::vector<LineEntry>& lines) {
        // Grouped so that a colour needs one pen and one call. The map sorts by colour value, so
        // where two colours cross, that value decides which lies on top, not the order in the
        // board.
        std::map<QRgb, std::vector<QLineF>> byColour;
        for (const LineEntry& line : lines) {
            // With the end point left out, a line from a point to itself has no pixel to draw.
            if (line.x1 == line.x2 && line.y1 == line.y2)
                continue;
            // Map pixel 10 reaches from 10 to 11, so its middle is 10.5; a pen of width 1 through
            // it covers just that pixel.
            byColour[KindColor(line.kind)].emplace_back(line.x1 + 0.5, line.y1 + 0.5, line.x2 + 0.5,
                                                        line.y2 + 0.5);
        }
        for (const auto& [colour, segments] : byColour) {
            // The flat cap ends a line at its end point; a square one would add half a map pixel
            // at both ends.
            painter_.setPen(QPen(QColor::fromRgb(colour), 1, Qt::SolidLine, Qt::FlatCap));
            painter_.drawLines(segments.data(), static_cast<int>(segments.size()));
        }
    }

    // Draws a text marker as a dot of 2 x 2 at its spot, a line to its end, a short level stroke
    // there and the label beside it.
    void DrawTexts(const std::vector<TextEntry>& texts) {
        const TextLabels labels;
        QFont font = DocumentFont(7, false);
        for (const TextEntry& text : texts) {
            const MapText marker{FromWire(text.text), QPoint(text.x1, text.y1),
                                 QPoint(text.x2, text.y2), KindColor(text.kind)};
            const QColor colour = QColor::fromRgb(marker.color);
            painter_.setPen(QPen(colour, 1, Qt::SolidLine, Qt::FlatCap));
            painter_.fillRect(QRectF(marker.spot, QSizeF(2, 2)), colour);
            const QPointF half(0.5, 0.5);
            painter_.drawLine(QPointF(marker.spot) + half, QPointF(marker.end) + half);
            // The label goes on in the direction of the line: with the spot at x 100 and the end
            // at x 140 the stroke runs from 140.5 to 145.5 and the text is aligned left. With
            // equal x it goes to the left.
            const bool toTheRight = marker.spot.x() < marker.end.x();
            painter_.drawLine(QPointF(marker.end) + half,
                              QPointF(marker.end) + half + QPointF(toTheRight ? 5 : -5, 0));
            const QRect label = labels.Of(marker);
            // Three quarters of the label's height: 16 gives a size of 12. A height of 1 would
            // give 0, which is no valid pixel size, hence the lower bound.
            font.setPixelSize(std::max(1, label.height() * 3 / 4));
            painter_.setFont(font);
            // The print face may run wider than the label's box, so the box grows by 2 on all
            // sides and the text is not clipped to it.
            painter_.drawText(
                QRectF(label).adjusted(-2, -2, 2, 2),
                Qt::AlignVCenter | (toTheRight ? Qt::AlignLeft : Qt::AlignRight) | Qt::TextDontClip,
                marker.text);
        }
    }

    const QImage& Marker(const QString& name, bool isCT) {
        // The lookup enters an empty image for a new pair of name and side, and the null test
        // fills it. The reference returned stays valid when later markers are added, as std::map
        // does not move its entries.
        auto& picture = markers_[{name, isCT}];
        if (picture.isNull())
            picture = MarkerPicture(name, isCT, kMarkerDetail);
        return picture;
    }

    QPainter& painter_;
    const RoundPictures& pictures_;
    // Each drawn from one object, so the file holds each once.
    std::map<std::pair<QString, bool>, QImage> markers_;
};

void Cover(QPainter& painter, const Round& round, const QRectF& page) {
    painter.setFont(DocumentFont(24, true));
    qreal y = page.top();
    // Draws one row and moves y down by its height: the title takes 14 mm, the count 10 mm, so the
    // first phase starts at 24 mm and the third at 38 mm.
    const auto line = [&](const QString& text, qreal height) {
        painter.drawText(QRectF(page.left(), y, page.width(), height),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        y += height;
    };
    line(round.scenario.empty() ? QCoreApplication::translate("RoundPdf", "Plan")
                                : FromWire(round.scenario),
         Mm(14));
    painter.setFont(DocumentFont(12, false));
    line(QCoreApplication::translate("RoundPdf", "Phasen: %1").arg(round.phases.size()), Mm(10));
    for (std::size_t i = 0; i < round.phases.size(); ++i)
        line(QStringLiteral("%1.  %2").arg(i + 1).arg(PhaseCaption(round.phases[i], i)), Mm(7));
}

void PhasePage(QPainter& painter, BoardPainter& boards, const Phase& phase, std::size_t index,
               const QRectF& page) {
    painter.setFont(DocumentFont(16, true));
    const qreal title = Mm(12);
    painter.drawText(QRectF(page.left(), page.top(), page.width(), title),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("%1.  %2").arg(index + 1).arg(PhaseCaption(phase, index)));
    // Of the 186 mm between the margins the title takes 12, which leaves 174 for the map. Its
    // width follows from that height, so that the board keeps its proportions, and the note gets
    // what is left to the right.
    const qreal mapHeight = page.height() - title;
    const qreal mapWidth = mapHeight * kMapWidth / kMapHeight;
    boards.Draw(phase.board, QRectF(page.left(), page.top() + title, mapWidth, mapHeight));
    const qreal gap = Mm(6);
    painter.setFont(DocumentFont(10, false));
    painter.drawText(QRectF(page.left() + mapWidth + gap, page.top() + title,
                            page.width() - mapWidth - gap, mapHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, FromWire(phase.note));
}

}  // namespace

std::optional<QByteArray> RoundPdf(const Round& round, const RoundPictures& pictures) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kResolution);
    writer.setCreator(QStringLiteral("Kartoplan"));
    writer.setTitle(round.scenario.empty() ? QCoreApplication::translate("RoundPdf", "Plan")
                                           : FromWire(round.scenario));
    // Set before the painter begins, so that it holds for the cover too. The writer's width and
    // height, read below, are those between the margins, in dots of the resolution set above.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    // Declared after the writer, the buffer and the bytes, so on an early return it is destroyed
    // before them and still ends on a living device.
    QPainter painter;
    if (!painter.begin(&writer))
        return std::nullopt;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
    Cover(painter, round, page);
    BoardPainter boards(painter, pictures);
    for (std::size_t i = 0; i < round.phases.size(); ++i) {
        // The cover uses the page that begin opened, so a new one comes before each phase: three
        // phases make four pages.
        if (!writer.newPage())
            return std::nullopt;
        PhasePage(painter, boards, round.phases[i], i, page);
    }
    // Ending the painter writes the rest of the document; the bytes are complete only after it.
    if (!painter.end())
        return std::nullopt;
    return bytes;
}

}  // namespace kartoplan
