#include "map/ui/pointer_widget.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>

#include "map/ui/marker_pictures.h"

namespace kartoplan {
namespace {

int FrameMs() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double rate = screen != nullptr ? screen->refreshRate() : 0.0;
    return rate >= 1.0 ? static_cast<int>(std::lround(1000.0 / rate)) : 16;
}

}  // namespace

PointerWidget::PointerWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kPointerSize, kPointerSize);
    frame_.setSingleShot(true);
    frame_.setInterval(FrameMs());
    connect(&frame_, &QTimer::timeout, this, &PointerWidget::ApplyPending);
    hide();
}

void PointerWidget::PlaceAt(QPoint tip) {
    tip_ = tip;
    if (frame_.isActive()) {
        pending_ = true;
        return;
    }
    move(tip_);
    show();
    frame_.start();
}

void PointerWidget::Withdraw() {
    pending_ = false;
    frame_.stop();
    hide();
}

void PointerWidget::ApplyPending() {
    if (!pending_)
        return;
    pending_ = false;
    move(tip_);
    show();
    frame_.start();
}

void PointerWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, PointerPicture());
}

}  // namespace kartoplan
