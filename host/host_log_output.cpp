/*
 * Each recorded event may give the log a deadline, for which a single-shot timer is armed; when it
 * fires, the log ticks and the timer is armed again.
 */
#include "host/host_log_output.h"

#include <algorithm>
#include <cstdio>

namespace kartoplan {

HostLogOutput::HostLogOutput(const Clock& clock, bool quiet)
    : clock_(clock), log_(clock, {.quiet = quiet, .perConnection = {}}, [](std::string_view line) {
          std::fprintf(stderr, "kartoplan-host: %.*s\n", static_cast<int>(line.size()),
                       line.data());
      }) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        log_.Tick();
        Arm();
    });
}

void HostLogOutput::Record(const HostEvent& event) {
    log_.Record(event);
    Arm();
}

void HostLogOutput::Arm() {
    const int64_t due = log_.NextDeadlineMs();
    if (due < 0 || timer_.isActive())
        return;
    // A deadline already past gives 0, not a negative delay.
    timer_.start(static_cast<int>(std::max<int64_t>(0, due - clock_.MonotonicMs())));
}

}  // namespace kartoplan
