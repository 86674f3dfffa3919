/*
 * Passes changes of the board on to the child widgets and to the canvas that holds the composed
 * picture. Lines and texts are painted into the canvas, and Repaint turns the changed map area
 * into an update of the picture widget in view pixels. The items are not kept here: when the
 * canvas's scale no longer fits zoom and screen, ScaleChanged asks its listener to hand them in
 * again through RescaleItems. Mouse events of the picture and the markers leave as the view's own
 * signals, and a press also ends a running glide. Markers are child widgets, listed in creation
 * order.
 */
#include "map/ui/map_view.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "map/ui/glide_overlay.h"
#include "map/ui/marker_pictures.h"
#include "map/ui/picture_widget.h"
#include "map/ui/pointer_widget.h"
#include "map/ui/position_marker.h"
#include "map/ui/still_overlay.h"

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
QPoint MovedCorner(QSize size, QPoint at) {
    const QPoint point = Bounded(at);
    // A 15 x 15 marker for the point (100, 100) would get the corner (93, 97): 15 / 2 gives 7, and
    // the 4 sets it lower.
    return {point.x() - size.width() / 2, point.y() - size.height() / 2 + 4};
}

}  // namespace

QPoint NewMarkerCorner(QPoint at) {
    return MovedCorner(QSize(kMarkerWidth, kMarkerHeight), at) + QPoint(1, 0);
}

// Siblings created later lie on top, so the order of these children is their stacking: picture,
// pointer, glide, still. zoom_ and canvas_ are declared before them and so exist when they are
// handed over.
MapView::MapView(QWidget* parent)
    : QWidget(parent),
      picture_(new PictureWidget(canvas_, zoom_, this)),
      pointer_(new PointerWidget(zoom_, this)),
      glide_(new GlideOverlay(canvas_, zoom_, this)),
      still_(new StillOverlay(this)) {
    setFixedSize(zoom_.ViewSize());
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    picture_->setObjectName(QStringLiteral("img"));
    pointer_->setObjectName(QStringLiteral("img_pointer"));
    picture_->hide();
    connect(picture_, &PictureWidget::Pressed, this, &MapView::PictureMousePressed);
    connect(picture_, &PictureWidget::Moved, this, &MapView::PictureMouseMoved);
    connect(picture_, &PictureWidget::Released, this, &MapView::PictureMouseReleased);
    // Connected here, ahead of anything that connects to the view once it is built, so the glide
    // has stopped before the map tools handle the press.
    connect(this, &MapView::PictureMousePressed, glide_, &GlideOverlay::Stop);
    connect(this, &MapView::MarkerMousePressed, glide_, &GlideOverlay::Stop);
}

void MapView::SetZoom(MapZoom zoom) {
    if (zoom == zoom_)
        return;
    // Stored before any FollowZoom call: these pass no zoom, as the children were given zoom_ when
    // they were created.
    zoom_ = zoom;
    glide_->Stop();
    setFixedSize(zoom_.ViewSize());
    still_->setGeometry(rect());
    picture_->FollowZoom();
    pointer_->FollowZoom();
    for (PositionMarker* marker : markers_)
        marker->FollowZoom();
    FollowScreen();
    // Needed even when no new scale is asked for: from 0.5 to 0.75 on a screen of ratio 1 the
    // composition scale stays 1.0, yet the picture is shown at another size.
    picture_->update();
}

// The screen's resolution is known once the view is on a window.
void MapView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FollowScreen();
}

void MapView::FollowScreen() {
    // Zoom 2.0 on a screen of ratio 1.5 needs scale 3.0; the result is held between 1.0 and 4.0,
    // so many zooms share a scale and cause no new composition.
    if (zoom_.CompositionScale(devicePixelRatioF()) != canvas_.Scale())
        emit ScaleChanged();
}

void MapView::RescaleItems(std::span<const MapLine> lines, std::span<const MapText> texts) {
    canvas_.Rescale(zoom_.CompositionScale(devicePixelRatioF()), lines, texts);
    picture_->update();
}

bool MapView::PictureShown() const {
    // Asks about the picture relative to this view, so the answer does not depend on the view
    // itself being on the screen.
    return picture_->isVisibleTo(this);
}

QImage MapView::PictureAtMapSize() const {
    QImage board(kMapWidth, kMapHeight, QImage::Format_RGB32);
    if (PictureShown())
        board = canvas_.Picture().copy();
    else
        board.fill(Qt::black);
    QPainter painter(&board);
    if (const auto tip = PointerTip())
        painter.drawImage(*tip, PointerPicture());
    // List order is creation order, so later markers cover earlier ones here as they do on the
    // screen.
    for (const PositionMarker* marker : markers_) {
        if (marker->isVisibleTo(this))
            painter.drawImage(marker->Corner(), marker->MapPicture());
    }
    if (PictureShown())
        PaintCallouts(painter, picture_->Callouts(), 1.0);
    return board;
}

QPoint MapView::MapPointAt(QPoint globalPos) const {
    // The result may lie outside the map. At zoom 2.0, view pixel 5 gives map pixel 2.
    return zoom_.ToMap(mapFromGlobal(QPointF(globalPos)));
}

std::optional<QPoint> MapView::PointerTip() const {
    if (!pointer_->isVisibleTo(this))
        return std::nullopt;
    return pointer_->Tip();
}

void MapView::LoadBackdrop(const DecodedPicture& picture) {
    canvas_.LoadBackdrop(picture);
}

void MapView::ShowPicture() {
    picture_->show();
    emit PictureShownChanged();
}

void MapView::HidePicture() {
    glide_->Stop();
    picture_->hide();
    emit PictureShownChanged();
}

void MapView::RedrawItems(std::span<const MapLine> lines, std::span<const MapText> texts) {
    canvas_.Redraw(lines, texts);
    Repaint(QRect(0, 0, kMapWidth, kMapHeight));  // the whole map, in map pixels
}

void MapView::AddItems(std::span<const MapLine> lines, std::span<const MapText> texts) {
    Repaint(canvas_.AddLines(lines) | canvas_.AddTexts(texts));
}

void MapView::ShowRubberBand(QPoint from, QPoint to) {
    Repaint(canvas_.ShowRubberBand(from, to));
}

void MapView::HideRubberBand() {
    Repaint(canvas_.HideRubberBand());
}

void MapView::ShowOutline(const std::optional<ItemOutline>& outline) {
    picture_->ShowOutline(outline);
}

void MapView::ShowCallouts(std::vector<Callout> callouts) {
    picture_->ShowCallouts(std::move(callouts));
}

void MapView::ShowRulerNote(const std::optional<MapNote>& note) {
    picture_->ShowRulerNote(note);
}

void MapView::ShowRouteNote(const std::optional<MapNote>& note) {
    picture_->ShowRouteNote(note);
}

const std::optional<MapNote>& MapView::RulerNote() const {
    return picture_->RulerNote();
}

const std::optional<MapNote>& MapView::RouteNote() const {
    return picture_->RouteNote();
}

void MapView::SetShowPositions(bool show) {
    // Kept for markers added later and for the next glide.
    showPositions_ = show;
    for (PositionMarker* marker : markers_)
        marker->setVisible(show);
}

void MapView::AddPositionMarker(int id, QPoint at, const QString& name, bool isCT,
                                bool takesMouse) {
    // The view owns the marker as its parent; markers_ only refers to it.
    auto* marker = new PositionMarker(id, name, isCT, zoom_, this);
    marker->SetTakesMouse(takesMouse);
    marker->PlaceCorner(NewMarkerCorner(at));
    connect(marker, &PositionMarker::Pressed, this, &MapView::MarkerMousePressed);
    connect(marker, &PositionMarker::Moved, this, &MapView::MarkerMouseMoved);
    connect(marker, &PositionMarker::Released, this, &MapView::MarkerMouseReleased);
    marker->raise();
    // The new marker has just gone to the top of the stack, so a visible still must be raised over
    // it again.
    if (still_->isVisible())
        still_->raise();
    marker->setVisible(showPositions_);
    markers_.push_back(marker);
}

bool MapView::PlaceMarker(PositionMarker* marker, QPoint at) {
    const QPoint corner = MovedCorner(marker->MapSize(), at);
    // MapTools sends a move on release only if some drag step returned true here, so a drag that
    // leaves the corner unchanged sends nothing.
    if (corner == marker->Corner())
        return false;
    marker->PlaceCorner(corner);
    return true;
}

void MapView::RemoveMarkerAt(std::size_t index) {
    // A bad index throws here, before the list is touched.
    PositionMarker* marker = markers_.at(index);
    // The marker leaves the list at once although the object lives on for a while; mnDeleteClick
    // relies on this to tell that it is gone.
    markers_.erase(markers_.begin() + static_cast<std::ptrdiff_t>(index));
    DestroyMarker(marker);
}

void MapView::RemoveAllMarkers() {
    for (PositionMarker* marker : markers_)
        DestroyMarker(marker);
    markers_.clear();
}

// Reaches only the markers that exist now; a later one gets its setting from AddPositionMarker.
void MapView::SetMarkersTakeMouse(bool takes) {
    for (PositionMarker* marker : markers_)
        marker->SetTakesMouse(takes);
}

void MapView::PlacePointer(QPoint tip) {
    pointer_->PlaceAt(tip);
    emit PointerChanged();
}

void MapView::HidePointer() {
    pointer_->Withdraw();
    emit PointerChanged();
}

void MapView::StartGlide(const Plan& from, const Plan& to, QImage fromPicture) {
    // Without a visible picture, or under a still, the request is dropped, not postponed.
    if (PictureShown() && !StillShown())
        glide_->Start(from, to, std::move(fromPicture), showPositions_);
}

bool MapView::Gliding() const {
    return glide_->Running();
}

void MapView::ShowStill(QImage board) {
    glide_->Stop();
    still_->Show(std::move(board));
}

void MapView::HideStill() {
    still_->hide();
}

bool MapView::StillShown() const {
    // isHidden stays false while only the view around the still is off the screen, so a still
    // counts as shown until HideStill.
    return !still_->isHidden();
}

void MapView::Repaint(QRect mapArea) {
    // ToView keeps at least one view pixel for an area that is not empty: at zoom 0.5 map pixel 4
    // starts and ends at 2, and view pixel 2 is still updated.
    if (!mapArea.isEmpty())
        picture_->update(zoom_.ToView(mapArea));
}

// A marker may be destroyed by a relayed message while its own popup menu runs inside its
// mouse handler, so it goes only when control is back in the event loop.
void MapView::DestroyMarker(PositionMarker* marker) {
    // Hidden at once, so it does not stay in sight until the deletion.
    marker->hide();
    marker->deleteLater();
}

}  // namespace kartoplan
