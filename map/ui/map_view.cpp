#include "map/ui/map_view.h"

#include <QPalette>
#include <algorithm>

#include "map/ui/picture_widget.h"
#include "map/ui/pointer_widget.h"
#include "map/ui/position_marker.h"

namespace kartoplan {
namespace {

// Points from the wire may be any 32-bit numbers; far outside the picture every place looks
// the same, and the placement arithmetic below cannot overflow.
QPoint Bounded(QPoint at) {
    constexpr int kFar = 100'000;
    return {std::clamp(at.x(), -kFar, kFar), std::clamp(at.y(), -kFar, kFar)};
}

// Where a marker's top-left corner goes for a map point, after a move or drag. Halving truncates
// toward zero, as integer division does.
QPoint MovedCorner(const QWidget& marker, QPoint at) {
    const QPoint point = Bounded(at);
    return {point.x() - marker.width() / 2, point.y() - marker.height() / 2 + 4};
}

}  // namespace

MapView::MapView(QWidget* parent)
    : QWidget(parent),
      picture_(new PictureWidget(canvas_.Picture(), this)),
      pointer_(new PointerWidget(this)) {
    setFixedSize(kMapWidth, kMapHeight);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    picture_->hide();
    connect(picture_, &PictureWidget::Pressed, this, &MapView::PictureMousePressed);
    connect(picture_, &PictureWidget::Moved, this, &MapView::PictureMouseMoved);
    connect(picture_, &PictureWidget::Released, this, &MapView::PictureMouseReleased);
}

void MapView::ShowScenario(const DecodedPicture& picture) {
    canvas_.LoadScenario(picture);
    Repaint(picture_->rect());
    picture_->show();
}

void MapView::HidePicture() {
    picture_->hide();
}

bool MapView::PictureShown() const {
    return picture_->isVisibleTo(this);
}

void MapView::AddLine(const MapLine& line) {
    Repaint(canvas_.AddLine(line));
}

void MapView::AddLines(std::span<const MapLine> lines) {
    Repaint(canvas_.AddLines(lines));
}

void MapView::AddText(const MapText& text) {
    Repaint(canvas_.AddText(text));
}

void MapView::AddTexts(std::span<const MapText> texts) {
    Repaint(canvas_.AddTexts(texts));
}

bool MapView::RemoveLastLine() {
    if (!canvas_.RemoveLastLine())
        return false;
    Repaint(picture_->rect());
    return true;
}

bool MapView::RemoveLastText() {
    if (!canvas_.RemoveLastText())
        return false;
    Repaint(picture_->rect());
    return true;
}

bool MapView::ClearLines() {
    if (!canvas_.ClearLines())
        return false;
    Repaint(picture_->rect());
    return true;
}

bool MapView::ClearTexts() {
    if (!canvas_.ClearTexts())
        return false;
    Repaint(picture_->rect());
    return true;
}

void MapView::RedrawMap() {
    canvas_.RedrawMap();
    Repaint(picture_->rect());
}

void MapView::ReplaceItems(std::vector<MapLine> lines, std::vector<MapText> texts) {
    canvas_.ReplaceItems(std::move(lines), std::move(texts));
    Repaint(picture_->rect());
}

void MapView::InvertLine(QPoint from, QPoint to) {
    Repaint(canvas_.InvertLine(from, to));
}

void MapView::SetShowLines(bool show) {
    canvas_.SetShowLines(show);
    Repaint(picture_->rect());
}

void MapView::SetShowTexts(bool show) {
    canvas_.SetShowTexts(show);
    Repaint(picture_->rect());
}

void MapView::SetShowPositions(bool show) {
    showPositions_ = show;
    for (PositionMarker* marker : markers_)
        marker->setVisible(show);
}

PositionMarker* MapView::AddPositionMarker(int id, QPoint at, const QString& name, bool isCT,
                                           bool takesMouse) {
    auto* marker = new PositionMarker(id, name, isCT, this);
    marker->SetTakesMouse(takesMouse);
    marker->move(MovedCorner(*marker, at) + QPoint(1, 0));
    connect(marker, &PositionMarker::Pressed, this, &MapView::MarkerMousePressed);
    connect(marker, &PositionMarker::Moved, this, &MapView::MarkerMouseMoved);
    connect(marker, &PositionMarker::Released, this, &MapView::MarkerMouseReleased);
    marker->raise();
    marker->setVisible(showPositions_);
    markers_.push_back(marker);
    return marker;
}

PositionMarker* MapView::FindMarker(int id) const {
    const auto found =
        std::find_if(markers_.begin(), markers_.end(),
                     [id](const PositionMarker* marker) { return marker->Id() == id; });
    return found != markers_.end() ? *found : nullptr;
}

bool MapView::MoveMarker(int id, QPoint at) {
    PositionMarker* marker = FindMarker(id);
    if (marker == nullptr)
        return false;
    PlaceMarker(marker, at);
    return true;
}

bool MapView::PlaceMarker(PositionMarker* marker, QPoint at) {
    const QPoint corner = MovedCorner(*marker, at);
    if (corner == marker->pos())
        return false;
    marker->move(corner);
    return true;
}

bool MapView::RemoveMarker(int id) {
    PositionMarker* marker = FindMarker(id);
    if (marker == nullptr)
        return false;
    markers_.erase(std::find(markers_.begin(), markers_.end(), marker));
    DestroyMarker(marker);
    return true;
}

void MapView::RemoveMarkerAt(std::size_t index) {
    PositionMarker* marker = markers_.at(index);
    markers_.erase(markers_.begin() + static_cast<std::ptrdiff_t>(index));
    DestroyMarker(marker);
}

void MapView::RemoveAllMarkers() {
    for (PositionMarker* marker : markers_)
        DestroyMarker(marker);
    markers_.clear();
}

void MapView::SetMarkersTakeMouse(bool takes) {
    for (PositionMarker* marker : markers_)
        marker->SetTakesMouse(takes);
}

void MapView::PlacePointer(QPoint tip) {
    pointer_->PlaceAt(tip);
}

void MapView::HidePointer() {
    pointer_->Withdraw();
}

bool MapView::PointerShown() const {
    return pointer_->isVisibleTo(this);
}

QPoint MapView::PointerTip() const {
    return pointer_->Tip();
}

void MapView::Reset() {
    canvas_.Clear();
    picture_->hide();
    pointer_->Withdraw();
    RemoveAllMarkers();
}

void MapView::Repaint(QRect area) {
    if (!area.isEmpty())
        picture_->update(area);
}

// A marker may be destroyed by a relayed message while its own popup menu runs inside its
// mouse handler, so it goes only when control is back in the event loop.
void MapView::DestroyMarker(PositionMarker* marker) {
    marker->hide();
    marker->deleteLater();
}

}  // namespace kartoplan
