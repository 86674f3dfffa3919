/*
 * Turns a recording into a plan by applying its messages to an offline board and taking the scene
 * that results. Any failure on the way returns a problem instead, never the plan of a half-applied
 * recording.
 */
#include "logtrace/trace_plan.h"

#include <sys/stat.h>

#include <cerrno>

#include "logtrace/joined_messages.h"
#include "logtrace/offline_board.h"
#include "logtrace/trace_position.h"
#include "logtrace/trace_reader.h"

namespace kartoplan {
namespace {

TraceProblem Problem(TraceProblem::Kind kind, const std::string& path, int errorCode = 0) {
    TraceProblem problem;
    problem.kind = kind;
    problem.path = path;
    problem.errorCode = errorCode;
    return problem;
}

}  // namespace

TracePlan PlanOfTrace(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return Failed{Problem(TraceProblem::Kind::OpenFailed, path, errno)};
    // Checked before the file is opened; exactly 67108864 bytes still pass.
    if (status.st_size > kMaxTracePlanBytes)
        return Failed{Problem(TraceProblem::Kind::TooLargeForPlan, path)};
    TraceReader reader;
    if (auto opened = reader.Open(path); !opened.Ok())
        return Failed{opened.problem()};

    // Every scenario with a safe name counts as loaded, since a plan keeps only its name.
    OfflineBoard board;
    const auto applied = ApplyUpTo(reader, kTraceEnd, SplitJoinedMessages,
                                   [&](std::string_view message) { return board.Apply(message); });
    if (!applied.Ok()) {
        // A failed message is reported with its kind and detail only, as ApplyUpTo knows no path,
        // so the path is filled in here.
        TraceProblem problem = applied.problem();
        problem.path = path;
        return Failed{std::move(problem)};
    }
    return PlanOf(board.State().scene);
}

}  // namespace kartoplan
