/*
 * Lays one stretched board picture over the parent widget, staying hidden until Show is called.
 */
#include "map/ui/still_overlay.h"

#include <QMouseEvent>
#include <QPainter>

namespace kartoplan {

StillOverlay::StillOverlay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ownViewBoard"));
    hide();
}

void StillOverlay::Show(QImage board) {
    board_ = std::move(board);
    // Taken at each call; a later resize of the parent is not followed here.
    setGeometry(parentWidget()->rect());
    raise();
    show();
    update();
}

void StillOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), board_);
}

void StillOverlay::mousePressEvent(QMouseEvent* event) {
    // An ignored press would travel on to the parent.
    event->accept();
}

}  // namespace kartoplan
