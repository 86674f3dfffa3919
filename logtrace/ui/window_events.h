#pragma once
// The waits of the replay: they hand control to the event loop, so commands, keys and closing
// work while a replay pauses.

#include <cstdint>

namespace kartoplan {

// Handles the pending window events; then, when maxWaitMs > 0 and nothing was pending, sleeps
// until an event arrives or maxWaitMs have passed.
void HandleWindowEvents(int64_t maxWaitMs);

}  // namespace kartoplan
