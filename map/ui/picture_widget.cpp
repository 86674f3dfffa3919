#include "map/ui/picture_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include "map/ui/map_canvas.h"
#include "map/ui/map_zoom.h"

namespace kartoplan {
namespace {

// No line kind has this colour.
const QColor kOutline(0, 200, 255);

}  // namespace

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
    PaintCallouts(painter, callouts_, zoom_.Factor());
    PaintOutline(painter);
    for (const auto* note : {&routeNote_, &rulerNote_}) {
        if (*note)
            PaintNote(painter, **note, zoom_.Factor());
    }
}

// Callouts and notes are few and change seldom or under the mouse: the whole view is repainted.
void PictureWidget::ShowCallouts(std::vector<Callout> callouts) {
    if (callouts.empty() && callouts_.empty())
        return;
    callouts_ = std::move(callouts);
    update();
}

void PictureWidget::ShowRulerNote(const std::optional<MapNote>& note) {
    if (note == rulerNote_)
        return;
    rulerNote_ = note;
    update();
}

void PictureWidget::ShowRouteNote(const std::optional<MapNote>& note) {
    if (note == routeNote_)
        return;
    routeNote_ = note;
    update();
}

void PictureWidget::ShowOutline(const std::optional<ItemOutline>& outline) {
    if (outline_)
        update(OutlineArea(*outline_));
    outline_ = outline;
    if (outline_)
        update(OutlineArea(*outline_));
}

// The middle of a map pixel in the view.
QPointF PictureWidget::Centre(QPoint mapPoint) const {
    return QPointF(zoom_.ToView(mapPoint)) + QPointF(zoom_.Factor(), zoom_.Factor()) / 2;
}

QRect PictureWidget::OutlineArea(const ItemOutline& outline) const {
    const QRect ends = QRect(zoom_.ToView(outline.from), zoom_.ToView(outline.to)).normalized();
    const QRect label = outline.label.isEmpty() ? ends : zoom_.ToView(outline.label) | ends;
    const int margin = kHandleSize + static_cast<int>(zoom_.Factor()) + 2;
    return label.adjusted(-margin, -margin, margin, margin);
}

// In colours no line kind has, wide enough to see beside the item at every zoom, and never
// into the canvas: saved and copied pictures show nothing of it.
void PictureWidget::PaintOutline(QPainter& painter) const {
    if (!outline_)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF from = Centre(outline_->from);
    const QPointF to = Centre(outline_->to);
    // A band around the line, lightly filled, so that the line keeps its own colour inside.
    QPainterPath along(from);
    along.lineTo(to);
    QPainterPathStroker band;
    band.setWidth(9);
    band.setCapStyle(Qt::RoundCap);
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(QColor(0, 200, 255, 45));
    painter.drawPath(band.createStroke(along));
    if (!outline_->label.isEmpty()) {
        const QRectF label = QRectF(zoom_.ToView(outline_->label)).adjusted(-3, -2, 3, 2);
        painter.setPen(QPen(kOutline, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(label);
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(kOutline);
    for (const QPointF& end : {from, to}) {
        painter.drawRect(
            QRectF(end - QPointF(kHandleSize, kHandleSize) / 2, QSizeF(kHandleSize, kHandleSize)));
    }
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
