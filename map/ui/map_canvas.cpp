#include "map/ui/map_canvas.h"

#include <QPainter>

#include "map/ui/map_painter.h"

namespace kartoplan {
namespace {

QImage BlackPicture() {
    QImage image(kMapWidth, kMapHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

}  // namespace

MapCanvas::MapCanvas() : backdrop_(BlackPicture()), picture_(backdrop_) {}

void MapCanvas::LoadBackdrop(const DecodedPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0)
        return;
    const QImage source(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                        picture.height, picture.width * 4, QImage::Format_RGB32);
    QPainter painter(&backdrop_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, source);
}

void MapCanvas::Redraw(std::span<const MapLine> lines, std::span<const MapText> texts) {
    picture_ = backdrop_.copy();
    PaintLines(picture_, lines);
    PaintTextMarkers(picture_, texts);
    InvertBand();
}

QRect MapCanvas::AddLines(std::span<const MapLine> lines) {
    if (lines.empty())
        return {};
    return BeneathBand([&] { return PaintLines(picture_, lines); });
}

QRect MapCanvas::AddTexts(std::span<const MapText> texts) {
    if (texts.empty())
        return {};
    return BeneathBand([&] { return PaintTextMarkers(picture_, texts); });
}

QRect MapCanvas::ShowRubberBand(QPoint from, QPoint to) {
    QRect changed = HideRubberBand();
    band_ = Band{from, to};
    return changed | InvertBand();
}

QRect MapCanvas::HideRubberBand() {
    const QRect changed = InvertBand();
    band_.reset();
    return changed;
}

QRect MapCanvas::InvertBand() {
    return band_ ? InvertLine(picture_, band_->from, band_->to) : QRect();
}

template <typename Paint>
QRect MapCanvas::BeneathBand(Paint&& paint) {
    const QRect lifted = InvertBand();
    const QRect painted = paint();
    InvertBand();
    return lifted | painted;
}

}  // namespace kartoplan
