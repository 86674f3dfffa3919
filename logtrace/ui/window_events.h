#pragma once
// The waits of the replay: they hand control to the event loop, so commands, keys and closing
// work while a replay pauses.

#include <cstdint>

namespace kartoplan {

class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    // Handles the pending window events; then, when maxWaitMs > 0 and nothing was pending,
    // waits until an event arrives or maxWaitMs have passed.
    virtual void Handle(int64_t maxWaitMs) = 0;
};

// The event loop of the application, sleeping while nothing happens.
class ApplicationEvents final : public WindowEvents {
  public:
    void Handle(int64_t maxWaitMs) override;
};

}  // namespace kartoplan
