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
        const auto* row = reinterpret_cast<const QRgb*>(named.constScanLine(y));
        made.pixels.insert(made.pixels.end(), row, row + made.width);
    }
    return made;
}

}  // namespace

RoundPictures::RoundPictures(const Round& round, const DecodedPicture& backdrop,
                             std::span<const Callout> callouts)
    : round_(round),
      picture_(WithCallouts(backdrop, callouts)),
      backdrop_(BackdropOf(picture_)),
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

GlidePictures::GlidePictures(const RoundPictures& pictures, const Plan& from, const Plan& to)
    : glide_(from, to),
      leaving_(pictures.WithItems(glide_.StayingLines(), glide_.LeavingLines(),
                                  glide_.StayingTexts(), glide_.LeavingTexts())),
      entering_(pictures.WithItems(glide_.StayingLines(), glide_.EnteringLines(),
                                   glide_.StayingTexts(), glide_.EnteringTexts())) {
    const auto* a = reinterpret_cast<const QRgb*>(leaving_.constBits());
    const auto* b = reinterpret_cast<const QRgb*>(entering_.constBits());
    const auto count = static_cast<std::size_t>(leaving_.width()) * leaving_.height();
    for (std::size_t i = 0; i < count; ++i) {
        if (a[i] != b[i])
            differing_.push_back(i);
    }
}

QImage GlidePictures::At(double t, double itemsT) const {
    const auto weight = static_cast<int>(std::lround(EasedGlide(itemsT) * 256));
    QImage frame = (weight < 256 ? leaving_ : entering_).copy();
    auto* pixels = reinterpret_cast<QRgb*>(frame.bits());
    const auto* to = reinterpret_cast<const QRgb*>(entering_.constBits());
    const auto mix = [weight](int a, int b) { return a + (((b - a) * weight) >> 8); };
    // Between the two sides only; at either end the side itself.
    if (weight > 0 && weight < 256) {
        for (const std::size_t i : differing_) {
            pixels[i] =
                qRgb(mix(qRed(pixels[i]), qRed(to[i])), mix(qGreen(pixels[i]), qGreen(to[i])),
                     mix(qBlue(pixels[i]), qBlue(to[i])));
        }
    }
    QPainter painter(&frame);
    const GlideFrame at = glide_.FrameAt(t);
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
