/*
 * Draws one marker and hands its mouse events on as signals that name the marker itself. The
 * corner and the picture's size are kept in map pixels, and the widget's place and size are
 * derived from them, so FollowZoom has to run after each change of zoom.
 */
#include "map/ui/position_marker.h"

#include <QMouseEvent>
#include <QPainter>

#include "map/ui/map_zoom.h"
#include "map/ui/marker_pictures.h"

namespace kartoplan {

PositionMarker::PositionMarker(int id, const QString& name, bool isCT, const MapZoom& zoom,
                               QWidget* parent)
    : QWidget(parent),
      id_(id),
      name_(name),
      isCT_(isCT),
      zoom_(zoom),
      picture_(MarkerPicture(name, isCT, 1.0)),
      shown_(picture_) {
    FollowZoom();
    setToolTip(name);
    setCursor(Qt::PointingHandCursor);
}

void PositionMarker::PlaceCorner(QPoint corner) {
    corner_ = corner;
    move(zoom_.ToView(corner_));
}

void PositionMarker::FollowZoom() {
    // Measured from a rectangle at the origin, so the size does not depend on where the marker
    // stands.
    setFixedSize(zoom_.ToView(QRect(QPoint(0, 0), picture_.size())).size());
    move(zoom_.ToView(corner_));
}

void PositionMarker::SetTakesMouse(bool takes) {
    setAttribute(Qt::WA_TransparentForMouseEvents, !takes);
}

bool PositionMarker::TakesMouse() const {
    return !testAttribute(Qt::WA_TransparentForMouseEvents);
}

// Made anew when the zoom or the screen asks for another resolution; the paint event is the
// first to know the screen's.
void PositionMarker::paintEvent(QPaintEvent*) {
    const double scale = zoom_.CompositionScale(devicePixelRatioF());
    // `shownScale_` starts at 1.0, the scale of the picture made in the constructor, so a marker
    // painted at that scale reuses it.
    if (scale != shownScale_) {
        shown_ = MarkerPicture(name_, isCT_, scale);
        shownScale_ = scale;
    }
    QPainter painter(this);
    painter.drawImage(rect(), shown_);
}

void PositionMarker::mousePressEvent(QMouseEvent* event) {
    emit Pressed(this, event->button());
}

void PositionMarker::mouseMoveEvent(QMouseEvent* event) {
    emit Moved(this, event->buttons());
}

void PositionMarker::mouseReleaseEvent(QMouseEvent* event) {
    emit Released(this, event->button());
}

}  // namespace kartoplan
