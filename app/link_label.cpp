/*
 * Turns pointer events into the label's look and action: entering and leaving switch the
 * underline, a left release opens the target, and each handler then passes its event on to QLabel.
 */
#include "app/link_label.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace kartoplan {

LinkLabel::LinkLabel(const QString& text, const QUrl& target, QWidget* parent)
    : QLabel(text, parent), target_(target) {
    setCursor(Qt::PointingHandCursor);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::blue);
    setPalette(colours);
    setToolTip(target.toString());
}

void LinkLabel::enterEvent(QEnterEvent* event) {
    SetUnderlined(true);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
    SetUnderlined(false);
    QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The widget that took the press also gets the release, even outside it; dragging off the
    // label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        QDesktopServices::openUrl(target_);
    }
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::SetUnderlined(bool underlined) {
    QFont f = font();
    f.setUnderline(underlined);
    setFont(f);
}

}  // namespace kartoplan
