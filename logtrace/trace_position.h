#pragma once
// A place between two messages of a recording: the line that holds the next message and how
// many messages of that line come before it (a line may hold several joined messages).

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "logtrace/joined_messages.h"
#include "logtrace/trace_problem.h"
#include "logtrace/trace_reader.h"
#include "session/dispatch_outcome.h"

namespace kartoplan {

struct TracePosition {
    uint64_t lineOffset = 0;
    uint32_t messagesDone = 0;

    bool operator==(const TracePosition&) const = default;
};

// After the last line, wherever that is.
inline constexpr TracePosition kTraceEnd{std::numeric_limits<uint64_t>::max(), 0};

using ApplyMessage = std::function<DispatchOutcome(std::string_view message)>;

// Applies every message from the start of `lines` up to `to`, without pauses, and leaves
// `lines` at the start of to's line. A message that fails ends it there (MessageFailed).
Result<void, TraceProblem> ApplyUpTo(LineSource& lines, TracePosition to,
                                     const MessageSplitter& split, const ApplyMessage& apply);

}  // namespace kartoplan
