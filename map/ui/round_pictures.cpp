/*
 * Paints a round's boards and the changes between them into images. The constructor draws the
 * callouts into the scenario picture once; phases start from that decoded picture, and items from
 * the backdrop image made of it. The images Items returns for two phases are what GlidePictures
 * takes: it compares them once on construction, and At then builds a frame by swapping rows and
 * painting the pointer and the markers on top.
 */
#include "map/ui/round_pictures.h"

#include <QPainter>
#include <cmath>

#include "map/ui/board_picture.h"
#include "map/ui/kind_colors.h"
#include "map/ui/map_canvas.h"
#include "map/ui/map_notes.h"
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

// Without pixels it gives a black image of the map's size, so callers need not handle a missing
// picture.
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

// The picture with the callouts painted in, as one picture every phase and glide starts from;
// no picture stays none.
DecodedPicture WithCallouts(const DecodedPicture& picture, std::span<const Callout> callouts) {
    if (picture.pixels.empty() || callouts.empty())
        return picture;
    QImage named = BackdropOf(picture);
    QPainter painter(&named);
    PaintCallouts(painter, callouts, 1.0);
    painter.end();
    DecodedPicture made;
    made.width = named.width();
    made.height = named.height();
    made.pixels.reserve(static_cast<std::size_t>(made.width) * made.height);
    for (int y = 0; y < made.height; ++y) {
        // Copied row by row, because an image's rows may be padded while the decoded pixels lie
        // without gaps.
        const auto* row = reinterpret_cast<const QRgb*>(named.constScanLine(y));
        made.pixels.insert(made.pixels.end(), row, row + made.width);
    }
    return made;
}

}  // namespace

// The members are built in the order they are declared: `backdrop_` needs `picture_` with the
// callouts already in it.
RoundPictures::RoundPictures(const Round& round, const DecodedPicture& backdrop,
                             std::span<const Callout> callouts)
    : round_(round),
      picture_(WithCallouts(backdrop, callouts)),
      backdrop_(BackdropOf(picture_)),
      itemsShown_(!backdrop.pixels.empty()) {}

QImage RoundPictures::Phase(std::size_t index) const {
    return BoardPicture(round_.phases.at(index).board, picture_, ShowSettings{});
}

QImage RoundPictures::Items(std::size_t phase) const {
    QImage picture = backdrop_.copy();
    if (!itemsShown_)
        return picture;
    const Plan& board = round_.phases.at(phase).board;
    std::vector<MapLine> lines;
    lines.reserve(board.lines.size());
    AppendLines(lines, board.lines);
    std::vector<MapText> texts;
    AppendTexts(texts, board.texts);
    PaintLines(picture, lines);
    PaintTextMarkers(picture, texts);
    return picture;
}

GlidePictures::GlidePictures(const QImage& fromItems, const QImage& toItems, const Plan& from,
                             const Plan& to)
    : glide_(from, to), from_(fromItems), to_(toItems) {
    // Both images have to be of one size with 32-bit pixels and no padding between rows, since one
    // flat index addresses both.
    const auto* a = reinterpret_cast<const QRgb*>(from_.constBits());
    const auto* b = reinterpret_cast<const QRgb*>(to_.constBits());
    const auto count = static_cast<std::size_t>(from_.width()) * from_.height();
    for (std::size_t i = 0; i < count; ++i) {
        if (a[i] != b[i])
            differing_.push_back(i);
    }
}

QImage GlidePictures::At(double t) const {
    // Rows turn in the order of their number's bits reversed, so each step is spread evenly
    // over the map, and within a row what changes in one frame stays a run of pixels, which a
    // GIF packs as well as a change made at once.
    static constexpr int kRowStep[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    // Eased progress in eighths. At 0.5 it is 4, which turns the rows whose number modulo 8 is 0,
    // 2, 4 or 6; at 8 the new side is copied whole.
    const auto steps = static_cast<int>(std::lround(EasedGlide(t) * 8));
    QImage frame = (steps < 8 ? from_ : to_).copy();
    if (steps > 0 && steps < 8) {
        auto* pixels = reinterpret_cast<QRgb*>(frame.bits());
        const auto* to = reinterpret_cast<const QRgb*>(to_.constBits());
        const auto width = static_cast<std::size_t>(frame.width());
        for (const std::size_t i : differing_) {
            // The division comes before the &, so this is the row modulo 8: at width 896, pixel
            // 2700 is in row 3, whose entry 6 turns it from step 7 on.
            if (kRowStep[i / width & 7] < steps)
                pixels[i] = to[i];
        }
    }
    QPainter painter(&frame);
    const GlideFrame at = glide_.FrameAt(t);
    if (at.pointer) {
        painter.setOpacity(at.pointer->opacity);
        painter.drawImage(QPoint(at.pointer->entry.x, at.pointer->entry.y), PointerPicture());
    }
    // Painted after the pointer, so a marker covers it where they meet.
    for (const auto& [position, opacity] : at.positions) {
        painter.setOpacity(opacity);
        painter.drawImage(NewMarkerCorner(QPoint(position.x, position.y)),
                          MarkerPicture(FromWire(position.name), position.IsCT(), 1.0));
    }
    return frame;
}

}  // namespace kartoplan
