#pragma once
// When to write a copy of a state that may change many times a second: at once when nothing
// was written for an interval, otherwise at the end of that interval. A flood of changes then
// costs one write per interval, and no change waits longer than one interval for its write.

#include <cstdint>
#include <optional>

namespace kartoplan {

class WriteCoalescer {
  public:
    explicit WriteCoalescer(int64_t intervalMs) : intervalMs_(intervalMs) {}

    // A change at nowMs (monotonic) that the copy does not hold yet.
    void Changed(int64_t nowMs);
    // When the changes are to be written, or -1 while there are none to write.
    int64_t DueMs() const { return dueMs_; }
    // The copy was written, or its write failed, at nowMs: the changes so far are done with.
    void Wrote(int64_t nowMs);

  private:
    int64_t intervalMs_;
    std::optional<int64_t> lastWriteMs_;
    int64_t dueMs_ = -1;
};

}  // namespace kartoplan
