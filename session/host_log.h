#pragma once
// The headless host's log: the events of its session, one line each. Only problems while
// quiet; lines a peer causes are rate-limited together, so that a flood of connections gives a
// count per interval instead of a line each.

#include <functional>
#include <string_view>

#include "protocol/clock.h"
#include "session/host_event.h"
#include "session/line_rate_limiter.h"

namespace kartoplan {

class HostLog {
  public:
    struct Options {
        bool quiet = false;  // problems only
        LineRateLimit perConnection{};
    };

    HostLog(const Clock& clock, Options options, std::function<void(std::string_view line)> write);

    void Record(const HostEvent& event);
    // When Tick() has the count of left-out lines to write (monotonic time of the clock), or -1.
    int64_t NextDeadlineMs() const { return limiter_.NextDeadlineMs(); }
    void Tick();

  private:
    void WriteLeftOut();

    const Clock& clock_;
    bool quiet_;
    LineRateLimiter limiter_;
    std::function<void(std::string_view)> write_;
};

}  // namespace kartoplan
