#pragma once
// At most so many lines in each interval; the lines past that are counted, to be told as one
// count once the interval is over. Plain C++, no clock of its own: the caller passes the
// monotonic time.

#include <cstddef>
#include <cstdint>

namespace kartoplan {

struct LineRateLimit {
    std::size_t lines = 20;
    int64_t intervalMs = 10000;
};

class LineRateLimiter {
  public:
    explicit LineRateLimiter(LineRateLimit limit = {}) : limit_(limit) {}

    const LineRateLimit& Limits() const { return limit_; }
    // Whether a line may go out now; one that may not is counted as left out.
    [[nodiscard]] bool Pass(int64_t nowMs);
    // The lines left out in intervals that are over by now, or 0; they are told only once.
    std::size_t TakeLeftOut(int64_t nowMs);
    // When TakeLeftOut has a count to give: the end of the interval with lines left out, or -1
    // when none were.
    int64_t NextDeadlineMs() const;

  private:
    // Ends the interval when it is over, its count of left-out lines kept for TakeLeftOut.
    void Roll(int64_t nowMs);

    LineRateLimit limit_;
    int64_t intervalStartMs_ = -1;  // -1: no interval open
    std::size_t passed_ = 0;
    std::size_t leftOut_ = 0;  // in the open interval
    std::size_t overdue_ = 0;  // of intervals that are over
    int64_t overdueSinceMs_ = -1;
};

}  // namespace kartoplan
