#include "map/ui/picture_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace kartoplan {

PictureWidget::PictureWidget(const QImage& picture, QWidget* parent)
    : QWidget(parent), picture_(picture) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setFixedSize(picture.size());
}

void PictureWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), picture_, area);
}

void PictureWidget::mousePressEvent(QMouseEvent* event) {
    emit Pressed(event->button(), event->position().toPoint());
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event) {
    emit Moved(event->buttons(), event->position().toPoint());
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event) {
    emit Released(event->button(), event->position().toPoint());
}

}  // namespace kartoplan
