#pragma once
// The clock every test gives the code: wall time and monotonic time stand still until the
// test moves them.
#include <cstdint>

#include "protocol/clock.h"

namespace kartoplan::test {

class FakeClock final : public Clock {
  public:
    LocalDateTime Now() const override { return now; }
    int64_t MonotonicMs() const override { return ms; }
    void SetTime(int hour, int minute, int second) {
        now.hour = hour;
        now.minute = minute;
        now.second = second;
    }

    LocalDateTime now{2003, 3, 7, 21, 5, 9};
    int64_t ms = 0;
};

}  // namespace kartoplan::test
