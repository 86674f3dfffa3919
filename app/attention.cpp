#include "app/attention.h"

#include <QApplication>

namespace kartoplan {

void Attention::Request(QWidget* window) {
    // 0: until the window is activated, as the desktop's own nudge goes.
    QApplication::alert(window, 0);
}

}  // namespace kartoplan
