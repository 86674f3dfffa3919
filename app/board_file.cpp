/*
 * Reads a board from either kind of file and folds both readers' results into one BoardRead, which
 * holds a round or an error text, not both.
 */
#include "app/board_file.h"

#include <QFile>

#include "logtrace/trace_plan.h"
#include "logtrace/ui/trace_problem_text.h"
#include "map/plan_file.h"
#include "map/ui/plan_problem_text.h"

namespace kartoplan {

BoardRead ReadBoardFile(const QString& path) {
    const std::string file = QFile::encodeName(path).toStdString();
    // The ending alone decides, in upper or lower case: "a.LTR" is read as a trace, any other name
    // as a plan.
    if (path.endsWith(QStringLiteral(".ltr"), Qt::CaseInsensitive)) {
        TracePlan read = PlanOfTrace(file);
        if (read.Ok())
            return {RoundOfPlan(std::move(read).value()), {}};
        return {std::nullopt, DescribeTraceProblem(read.problem())};
    }
    RoundRead read = ReadRoundFile(file);
    if (read.Ok())
        return {std::move(read).value(), {}};
    return {std::nullopt, DescribePlanProblem(read.problem())};
}

}  // namespace kartoplan
