#include "logtrace/ui/window_events.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace kartoplan {

void ApplicationEvents::Handle(int64_t maxWaitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (maxWaitMs <= 0)
        return;
    // The timer bounds the sleep; any other event ends it earlier.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(static_cast<int>(maxWaitMs));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace kartoplan
