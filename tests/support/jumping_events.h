#pragma once
// Window events for the window tests: the pending events are handled as in the program, but a
// wait does not sleep, it moves the fake clock on by its length. A replay's pauses of seconds
// so pass at once, and whatever the test scheduled on a 0 ms timer runs at each of them.
#include <QCoreApplication>

#include "logtrace/ui/window_events.h"
#include "support/fake_clock.h"

namespace kartoplan::test {

class JumpingEvents final : public WindowEvents {
  public:
    explicit JumpingEvents(FakeClock& clock) : clock_(clock) {}
    void Handle(int64_t maxWaitMs) override {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (maxWaitMs > 0)
            clock_.ms += maxWaitMs;
    }

  private:
    FakeClock& clock_;
};

}  // namespace kartoplan::test
