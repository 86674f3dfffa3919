#include "session/write_coalescer.h"

#include <algorithm>

namespace kartoplan {

void WriteCoalescer::Changed(int64_t nowMs) {
    if (dueMs_ >= 0)
        return;  // the write already waiting takes this change along
    dueMs_ = lastWriteMs_ ? std::max(nowMs, *lastWriteMs_ + intervalMs_) : nowMs;
}

void WriteCoalescer::Wrote(int64_t nowMs) {
    lastWriteMs_ = nowMs;
    dueMs_ = -1;
}

}  // namespace kartoplan
