#include "app/paint_hold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace kartoplan {

PaintHold::PaintHold(QWidget& window) : window_(window) {
    deadline_.setSingleShot(true);
    deadline_.setInterval(kMostHoldMs);
    connect(&deadline_, &QTimer::timeout, this, &PaintHold::Release);
    window_.installEventFilter(this);
}

PaintHold::~PaintHold() {
    Release();
}

void PaintHold::Start() {
    if (holding_)
        return;
    holding_ = true;
    deadline_.start();
}

void PaintHold::Release() {
    if (!holding_)
        return;
    holding_ = false;
    deadline_.stop();
    // Qt asks for no further update request while one it posted is unanswered: this one
    // paints everything that became dirty meanwhile, after the events already posted (the
    // scene's last changes shown).
    if (held_) {
        held_ = false;
        QCoreApplication::postEvent(&window_, new QEvent(QEvent::UpdateRequest));
    }
}

bool PaintHold::eventFilter(QObject* watched, QEvent* event) {
    if (holding_ && watched == &window_ && event->type() == QEvent::UpdateRequest) {
        held_ = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kartoplan
