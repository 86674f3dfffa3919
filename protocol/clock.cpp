/*
 * Reads the system's wall clock, split into local date and time, and a separate steady clock in
 * milliseconds.
 */
#include "protocol/clock.h"

#include <chrono>
#include <ctime>

namespace kartoplan {

LocalDateTime SystemClock::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

int64_t SystemClock::MonotonicMs() const {
    using namespace std::chrono;
    // The epoch is arbitrary, so only differences between two readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace kartoplan
