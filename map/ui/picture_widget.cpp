#include "map/ui/picture_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "map/ui/map_canvas.h"
#include "map/ui/map_zoom.h"

namespace kartoplan {

PictureWidget::PictureWidget(const MapCanvas& canvas, const MapZoom& zoom, QWidget* parent)
    : QWidget(parent), canvas_(canvas), zoom_(zoom) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    FollowZoom();
}

void PictureWidget::FollowZoom() {
    setFixedSize(zoom_.ViewSize());
}

// The composed picture is blitted as it is when it has the screen's resolution (the usual
// case); a picture coarser than the screen is enlarged without smoothing, so its lines keep hard
// edges, and a finer one is reduced smoothly.
void PictureWidget::paintEvent(QPaintEvent* event) {
    const QImage& picture = canvas_.Shown();
    const double across = static_cast<double>(picture.width()) / width();
    const double down = static_cast<double>(picture.height()) / height();
    const QRectF area = event->rect();
    const QRectF source(area.x() * across, area.y() * down, area.width() * across,
                        area.height() * down);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, across > devicePixelRatioF());
    painter.drawImage(area, picture, source);
}

// The middle button pans: it goes on to the map area.
void PictureWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        event->ignore();
        return;
    }
    emit Pressed(event->button(), zoom_.ToMap(event->position()));
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::MiddleButton) {
        event->ignore();
        return;
    }
    emit Moved(event->buttons(), zoom_.ToMap(event->position()));
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        event->ignore();
        return;
    }
    emit Released(event->button(), zoom_.ToMap(event->position()));
}

}  // namespace kartoplan
