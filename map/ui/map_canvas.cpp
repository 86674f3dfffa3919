/*
 * Keeps the board as pixels twice, at map size and at the screen's scale, and paints each addition
 * into both. Redraw and Rescale build pictures anew from the backdrop, while AddLines and AddTexts
 * paint onto what is there. The rubber band is inverted into the same pixels, so whatever paints
 * beneath it has to lift it first.
 */
#include "map/ui/map_canvas.h"

#include <QPainter>
#include <cmath>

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
    // Wraps the decoded pixels without copying them, four bytes each and rows without padding;
    // they are needed only until drawImage is done.
    const QImage source(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                        picture.height, picture.width * 4, QImage::Format_RGB32);
    QPainter painter(&backdrop_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, source);
    scaledBackdrop_ = QImage();
}

void MapCanvas::Rescale(double scale, std::span<const MapLine> lines,
                        std::span<const MapText> texts) {
    // At an unchanged scale the items are not looked at; changed items need Redraw.
    if (scale == scale_)
        return;
    scale_ = scale;
    scaledBackdrop_ = QImage();
    scaled_ = QImage();
    ComposeScaled(lines, texts);
    // Only the scaled picture was made anew; the band is still in picture_, and inverting it there
    // again would erase it.
    if (band_ && scale_ != 1.0)
        InvertLine(scaled_, band_->from, band_->to, scale_);
}

void MapCanvas::Redraw(std::span<const MapLine> lines, std::span<const MapText> texts) {
    picture_ = backdrop_.copy();
    PaintLines(picture_, lines);
    PaintTextMarkers(picture_, texts);
    ComposeScaled(lines, texts);
    InvertBand();
}

void MapCanvas::ComposeScaled(std::span<const MapLine> lines, std::span<const MapText> texts) {
    if (scale_ == 1.0)
        return;
    if (scaledBackdrop_.isNull()) {
        scaledBackdrop_ = backdrop_.scaled(static_cast<int>(std::lround(kMapWidth * scale_)),
                                           static_cast<int>(std::lround(kMapHeight * scale_)),
                                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    scaled_ = scaledBackdrop_.copy();
    PaintLines(scaled_, lines, scale_);
    PaintTextMarkers(scaled_, texts, scale_);
}

QRect MapCanvas::AddLines(std::span<const MapLine> lines) {
    if (lines.empty())
        return {};
    return BeneathBand([&] { return PaintLines(picture_, lines) | PaintScaled(lines); });
}

QRect MapCanvas::AddTexts(std::span<const MapText> texts) {
    if (texts.empty())
        return {};
    return BeneathBand([&] { return PaintTextMarkers(picture_, texts) | PaintScaled(texts); });
}

QRect MapCanvas::PaintScaled(std::span<const MapLine> lines) {
    return scale_ == 1.0 ? QRect() : PaintLines(scaled_, lines, scale_);
}

QRect MapCanvas::PaintScaled(std::span<const MapText> texts) {
    return scale_ == 1.0 ? QRect() : PaintTextMarkers(scaled_, texts, scale_);
}

QRect MapCanvas::ShowRubberBand(QPoint from, QPoint to) {
    // The old band must go while band_ still holds its ends.
    QRect changed = HideRubberBand();
    band_ = Band{from, to};
    return changed | InvertBand();
}

QRect MapCanvas::HideRubberBand() {
    const QRect changed = InvertBand();
    band_.reset();
    return changed;
}

// Inverting twice restores the pixels: 0x112233 becomes 0xEEDDCC and then 0x112233 again. The same
// call therefore draws and removes the band.
QRect MapCanvas::InvertBand() {
    if (!band_)
        return {};
    if (scale_ != 1.0)
        InvertLine(scaled_, band_->from, band_->to, scale_);
    return InvertLine(picture_, band_->from, band_->to);
}

template <typename Paint>
QRect MapCanvas::BeneathBand(Paint&& paint) {
    const QRect lifted = InvertBand();
    const QRect painted = paint();
    InvertBand();
    return lifted | painted;
}

}  // namespace kartoplan
