#pragma once
// A LogTrace as a plan: the board as it stands at the end of the recording, built by applying
// every recorded message offline, without pauses, sounds or chat.

#include <cstdint>
#include <string>

#include "base/result.h"
#include "logtrace/trace_problem.h"
#include "map/plan.h"

namespace kartoplan {

// Far above any recording of a planning session; a larger file is refused, not read.
inline constexpr int64_t kMaxTracePlanBytes = int64_t{64} << 20;

using TracePlan = Result<Plan, TraceProblem>;

// The scenario is the one the recording named last, whether or not its picture is here.
TracePlan PlanOfTrace(const std::string& path);

}  // namespace kartoplan
