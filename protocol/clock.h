#pragma once
// Time as the host and the replay see it; tests inject their own.

#include <cstdint>

#include "protocol/message_codec.h"

namespace kartoplan {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual LocalDateTime Now() const = 0;    // local wall time, for stamps and ids
    virtual int64_t MonotonicMs() const = 0;  // for waits and quiet times
};

class SystemClock final : public Clock {
  public:
    LocalDateTime Now() const override;
    int64_t MonotonicMs() const override;
};

}  // namespace kartoplan
