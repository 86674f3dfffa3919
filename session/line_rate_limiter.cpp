/*
 * Counts lines per interval, each interval opening with the first line asked for after the last
 * one ended, and holds the refused count until it is taken.
 */
#include "session/line_rate_limiter.h"

#include <utility>

namespace kartoplan {

bool LineRateLimiter::Pass(int64_t nowMs) {
    Roll(nowMs);
    if (intervalStartMs_ < 0)
        intervalStartMs_ = nowMs;
    if (passed_ < limit_.lines) {
        ++passed_;
        return true;
    }
    ++leftOut_;
    return false;
}

std::size_t LineRateLimiter::TakeLeftOut(int64_t nowMs) {
    Roll(nowMs);
    overdueSinceMs_ = -1;
    return std::exchange(overdue_, 0);
}

int64_t LineRateLimiter::NextDeadlineMs() const {
    if (overdue_ > 0)
        return overdueSinceMs_;
    return leftOut_ > 0 ? intervalStartMs_ + limit_.intervalMs : -1;
}

void LineRateLimiter::Roll(int64_t nowMs) {
    if (intervalStartMs_ < 0 || nowMs - intervalStartMs_ < limit_.intervalMs)
        return;
    // An untaken count keeps its first due time: opened at 500 with 10000 ms, it stays 10500.
    if (leftOut_ > 0 && overdue_ == 0)
        overdueSinceMs_ = intervalStartMs_ + limit_.intervalMs;
    overdue_ += std::exchange(leftOut_, 0);
    passed_ = 0;
    intervalStartMs_ = -1;
}

}  // namespace kartoplan
