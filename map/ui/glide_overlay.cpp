/*
 * Paints the change between two boards as a widget laid over its parent. Start takes both boards
 * and the old picture and runs a clock from 0 to 1; each tick repaints, and paintEvent works out
 * the whole frame from the clock's value alone. Stop, called by hand or by the clock's end, hides
 * the widget and frees what the glide held.
 */
#include "map/ui/glide_overlay.h"

#include <QPaintEvent>
#include <QPainter>

#include "map/ui/map_canvas.h"
#include "map/ui/map_zoom.h"
#include "map/ui/marker_pictures.h"
#include "platform/text/qt_text.h"

namespace kartoplan {

GlideOverlay::GlideOverlay(const MapCanvas& canvas, const MapZoom& zoom, QWidget* parent)
    : QWidget(parent), canvas_(canvas), zoom_(zoom) {
    setObjectName(QStringLiteral("phaseGlide"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt then erases nothing beneath, so paintEvent has to cover the whole area itself, which the
    // old picture at full opacity does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    clock_.setStartValue(0.0);
    clock_.setEndValue(1.0);
    clock_.setDuration(kDurationMs);
    connect(&clock_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&clock_, &QVariantAnimation::finished, this, &GlideOverlay::Stop);
    hide();
}

void GlideOverlay::Start(const Plan& from, const Plan& to, QImage fromPicture, bool showPositions) {
    // Stopping a clock midway does not emit finished, so a glide begun during another simply
    // replaces it.
    clock_.stop();
    glide_.emplace(from, to);
    fromPicture_ = std::move(fromPicture);
    showPositions_ = showPositions;
    // One empty slot for each position of a frame. The index into a frame is the index here, so
    // the frames of one glide must agree in number and order.
    markers_.assign(glide_->FrameAt(0).positions.size(), QImage());
    markerScale_ = 0;
    setGeometry(parentWidget()->rect());
    raise();
    show();
    clock_.start();
}

void GlideOverlay::Stop() {
    clock_.stop();
    hide();
    glide_.reset();
    fromPicture_ = QImage();
    markers_.clear();
}

const QImage& GlideOverlay::MarkerAt(std::size_t index, const PositionEntry& position,
                                     double scale) {
    // Pictures made for another scale would be drawn stretched, so a change of zoom or screen
    // during the glide drops them all.
    if (scale != markerScale_) {
        markers_.assign(markers_.size(), QImage());
        markerScale_ = scale;
    }
    QImage& marker = markers_[index];
    if (marker.isNull())
        marker = MarkerPicture(FromWire(position.name), position.IsCT(), scale);
    return marker;
}

// As the picture widget shows the canvas: the part under the area, smoothed only when reduced.
void GlideOverlay::PaintPicture(QPainter& painter, const QImage& picture,
                                const QRectF& area) const {
    // Picture pixels for each widget pixel: a picture 1792 wide on a widget 896 wide gives 2, so x
    // = 100 is read from 200. That is smoothed on a screen of ratio 1, but not at ratio 2, where
    // the pixels match one to one.
    const double across = static_cast<double>(picture.width()) / width();
    const double down = static_cast<double>(picture.height()) / height();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, across > devicePixelRatioF());
    painter.drawImage(
        area, picture,
        QRectF(area.x() * across, area.y() * down, area.width() * across, area.height() * down));
}

void GlideOverlay::paintEvent(QPaintEvent* event) {
    if (!glide_)
        return;
    const double t = clock_.currentValue().toDouble();
    const double eased = EasedGlide(t);
    const QRectF area = event->rect();
    QPainter painter(this);
    PaintPicture(painter, fromPicture_, area);
    // The new picture goes over the opaque old one: at 0.25 a pixel is three quarters old and one
    // quarter new, and where both are equal it does not change.
    painter.setOpacity(eased);
    PaintPicture(painter, canvas_.Shown(), area);

    // FrameAt gets the clock's plain value, not the eased one used for the pictures.
    const GlideFrame frame = glide_->FrameAt(t);
    if (const auto& pointer = frame.pointer) {
        painter.setOpacity(pointer->opacity);
        painter.drawImage(
            zoom_.ToView(QRect(pointer->entry.x, pointer->entry.y, kPointerSize, kPointerSize)),
            PointerPicture());
    }
    if (!showPositions_)
        return;
    const double scale = zoom_.CompositionScale(devicePixelRatioF());
    for (std::size_t i = 0; i < frame.positions.size(); ++i) {
        const auto& [position, opacity] = frame.positions[i];
        // Centred on its point, as a marker is placed.
        const QRect at(position.x - kMarkerWidth / 2, position.y - kMarkerHeight / 2 + 4,
                       kMarkerWidth, kMarkerHeight);
        painter.setOpacity(opacity);
        painter.drawImage(zoom_.ToView(at), MarkerAt(i, position, scale));
    }
}

}  // namespace kartoplan
