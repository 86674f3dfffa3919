/*
 * Passes the text of host events on to the write function, after the quiet setting and, for lines
 * a peer can cause, the limiter. What the limiter holds back is reported as a count, either by
 * Tick or ahead of the next such event.
 */
#include "session/host_log.h"

#include <string>
#include <utility>

namespace kartoplan {

HostLog::HostLog(const Clock& clock, Options options,
                 std::function<void(std::string_view line)> write)
    : clock_(clock),
      quiet_(options.quiet),
      limiter_(options.perConnection),
      write_(std::move(write)) {}

void HostLog::Record(const HostEvent& event) {
    if (quiet_ && !event.problem)
        return;
    // Other events bypass the limiter, so a flood of connections cannot crowd them out.
    if (event.perConnection) {
        // The count of an interval that is over comes before the lines of the next one.
        WriteLeftOut();
        if (!limiter_.Pass(clock_.MonotonicMs()))
            return;
    }
    write_(event.text);
}

void HostLog::Tick() {
    WriteLeftOut();
}

void HostLog::WriteLeftOut() {
    const std::size_t count = limiter_.TakeLeftOut(clock_.MonotonicMs());
    if (count == 0)
        return;
    const LineRateLimit& limit = limiter_.Limits();
    write_(std::to_string(count) + " more connection lines left out (at most " +
           std::to_string(limit.lines) + " in " + std::to_string(limit.intervalMs / 1000) + " s)");
}

}  // namespace kartoplan
