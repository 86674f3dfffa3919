#include "map/ui/position_marker.h"

#include <QMouseEvent>
#include <QPainter>

#include "map/ui/marker_pictures.h"

namespace kartoplan {

PositionMarker::PositionMarker(int id, const QString& name, bool isCT, QWidget* parent)
    : QWidget(parent), id_(id), name_(name), picture_(MarkerPicture(name, isCT)) {
    setFixedSize(picture_.size());
    setToolTip(name);
    setCursor(Qt::PointingHandCursor);
}

void PositionMarker::SetTakesMouse(bool takes) {
    setAttribute(Qt::WA_TransparentForMouseEvents, !takes);
}

bool PositionMarker::TakesMouse() const {
    return !testAttribute(Qt::WA_TransparentForMouseEvents);
}

void PositionMarker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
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
