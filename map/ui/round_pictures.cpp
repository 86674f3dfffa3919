#include "map/ui/round_pictures.h"

#include <QPainter>

#include "map/ui/board_picture.h"
#include "map/ui/kind_colors.h"
#include "map/ui/map_canvas.h"
#include "map/ui/map_painter.h"
#include "map/ui/map_view.h"
#include "map/ui/marker_pictures.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

void AppendLines(std::vector<MapLine>& shown, const std::vector<LineEntry>& lines) {
    for (const LineEntry& e : lines)
        shown.push_back({QPoint(e.x1, e.y1), QPoint(e.x2, e.y2), KindColor(e.kind)});
}

void AppendTexts(std::vector<MapText>& shown, const std::vector<TextEntry>& texts) {
    for (const TextEntry& e : texts)
        shown.push_back(
            {FromWire(e.text), QPoint(e.x1, e.y1), QPoint(e.x2, e.y2), KindColor(e.kind)});
}

QImage BackdropOf(const DecodedPicture& picture) {
    if (picture.pixels.empty()) {
        QImage black(kMapWidth, kMapHeight, QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    }
    MapCanvas canvas;
    canvas.LoadBackdrop(picture);
    return canvas.Backdrop();
}

}  // namespace

RoundPictures::RoundPictures(const Round& round, const DecodedPicture& backdrop)
    : round_(round),
      picture_(backdrop),
      backdrop_(BackdropOf(backdrop)),
      itemsShown_(!backdrop.pixels.empty()) {}

QImage RoundPictures::Phase(std::size_t index) const {
    return BoardPicture(round_.phases.at(index).board, picture_, ShowSettings{});
}

QImage RoundPictures::WithItems(const std::vector<LineEntry>& staying,
                                const std::vector<LineEntry>& moving,
                                const std::vector<TextEntry>& stayingTexts,
                                const std::vector<TextEntry>& movingTexts) const {
    QImage picture = backdrop_.copy();
    if (!itemsShown_)
        return picture;
    std::vector<MapLine> lines;
    lines.reserve(staying.size() + moving.size());
    AppendLines(lines, staying);
    AppendLines(lines, moving);
    std::vector<MapText> texts;
    AppendTexts(texts, stayingTexts);
    AppendTexts(texts, movingTexts);
    PaintLines(picture, lines);
    PaintTextMarkers(picture, texts);
    return picture;
}

QImage RoundPictures::Glide(const PhaseGlide& glide, double t) const {
    const double eased = EasedGlide(t);
    QImage frame = WithItems(glide.StayingLines(), glide.LeavingLines(), glide.StayingTexts(),
                             glide.LeavingTexts());
    QPainter painter(&frame);
    const bool changes = !glide.LeavingLines().empty() || !glide.EnteringLines().empty() ||
                         !glide.LeavingTexts().empty() || !glide.EnteringTexts().empty();
    if (changes && eased > 0) {
        painter.setOpacity(eased);
        painter.drawImage(0, 0,
                          WithItems(glide.StayingLines(), glide.EnteringLines(),
                                    glide.StayingTexts(), glide.EnteringTexts()));
    }
    const GlideFrame at = glide.FrameAt(t);
    if (at.pointer) {
        painter.setOpacity(at.pointer->opacity);
        painter.drawImage(QPoint(at.pointer->entry.x, at.pointer->entry.y), PointerPicture());
    }
    for (const auto& [position, opacity] : at.positions) {
        painter.setOpacity(opacity);
        painter.drawImage(NewMarkerCorner(QPoint(position.x, position.y)),
                          MarkerPicture(FromWire(position.name), position.IsCT(), 1.0));
    }
    return frame;
}

}  // namespace kartoplan
