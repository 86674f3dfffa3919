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

void MapCanvas::LoadScenario(const DecodedPicture& picture) {
    if (picture.width > 0 && picture.height > 0) {
        const QImage source(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                            picture.height, picture.width * 4, QImage::Format_RGB32);
        QPainter painter(&backdrop_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, source);
    }
    RedrawMap();
}

void MapCanvas::Clear() {
    lines_.clear();
    texts_.clear();
    picture_ = BlackPicture();
}

QRect MapCanvas::AddLines(std::span<const MapLine> lines) {
    lines_.insert(lines_.end(), lines.begin(), lines.end());
    if (!showLines_ || lines.empty())
        return {};
    return PaintLines(picture_, lines);
}

QRect MapCanvas::AddTexts(std::span<const MapText> texts) {
    texts_.insert(texts_.end(), texts.begin(), texts.end());
    if (!showTexts_ || texts.empty())
        return {};
    return PaintTextMarkers(picture_, texts);
}

bool MapCanvas::RemoveLastLine() {
    if (lines_.empty())
        return false;
    lines_.pop_back();
    RedrawMap();
    return true;
}

bool MapCanvas::RemoveLastText() {
    if (texts_.empty())
        return false;
    texts_.pop_back();
    RedrawMap();
    return true;
}

bool MapCanvas::ClearLines() {
    if (lines_.empty())
        return false;
    lines_.clear();
    RedrawMap();
    return true;
}

bool MapCanvas::ClearTexts() {
    if (texts_.empty())
        return false;
    texts_.clear();
    RedrawMap();
    return true;
}

void MapCanvas::SetShowLines(bool show) {
    showLines_ = show;
    RedrawMap();
}

void MapCanvas::SetShowTexts(bool show) {
    showTexts_ = show;
    RedrawMap();
}

void MapCanvas::ReplaceItems(std::vector<MapLine> lines, std::vector<MapText> texts) {
    lines_ = std::move(lines);
    texts_ = std::move(texts);
    RedrawMap();
}

void MapCanvas::RedrawMap() {
    picture_ = backdrop_.copy();
    if (showLines_)
        PaintLines(picture_, lines_);
    if (showTexts_)
        PaintTextMarkers(picture_, texts_);
}

QRect MapCanvas::InvertLine(QPoint from, QPoint to) {
    return kartoplan::InvertLine(picture_, from, to);
}

}  // namespace kartoplan
