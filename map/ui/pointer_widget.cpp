/*
 * Moves the arrow at most once per screen frame, however often it is placed. A single-shot timer
 * marks the frame in progress: placements during it only record the tip, and its timeout applies
 * the newest one and begins another frame.
 */
#include "map/ui/pointer_widget.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>

#include "map/ui/map_zoom.h"
#include "map/ui/marker_pictures.h"

namespace kartoplan {
namespace {

int FrameMs() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double rate = screen != nullptr ? screen->refreshRate() : 0.0;
    // 60 Hz gives 1000 / 60, rounded to 17 ms; without a screen or a plausible rate it is 16 ms.
    return rate >= 1.0 ? static_cast<int>(std::lround(1000.0 / rate)) : 16;
}

}  // namespace

PointerWidget::PointerWidget(const MapZoom& zoom, QWidget* parent) : QWidget(parent), zoom_(zoom) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    FollowZoom();
    frame_.setSingleShot(true);
    frame_.setInterval(FrameMs());
    connect(&frame_, &QTimer::timeout, this, &PointerWidget::ApplyPending);
    hide();
}

void PointerWidget::PlaceAt(QPoint tip) {
    // Stored before the timer check, so a waiting placement is overwritten by the newest.
    tip_ = tip;
    if (frame_.isActive()) {
        pending_ = true;
        return;
    }
    MoveToTip();
    show();
    frame_.start();
}

void PointerWidget::FollowZoom() {
    setFixedSize(zoom_.ToView(QRect(0, 0, kPointerSize, kPointerSize)).size());
    MoveToTip();
}

void PointerWidget::MoveToTip() {
    move(zoom_.ToView(tip_));
}

void PointerWidget::Withdraw() {
    // Both are needed: a running timer with a waiting placement would show the arrow again.
    pending_ = false;
    frame_.stop();
    hide();
}

void PointerWidget::ApplyPending() {
    // With nothing waiting the timer stays stopped, so the next placement shows at once.
    if (!pending_)
        return;
    pending_ = false;
    MoveToTip();
    show();
    frame_.start();
}

void PointerWidget::paintEvent(QPaintEvent*) {
    // Pixel art: enlarged without smoothing.
    QPainter painter(this);
    painter.drawImage(rect(), PointerPicture());
}

}  // namespace kartoplan
