#pragma once
// The German wording of LogTrace problems, for the window's error box.

#include <QString>

#include "logtrace/trace_problem.h"

namespace kartoplan {

QString DescribeTraceProblem(const TraceProblem& problem);

}  // namespace kartoplan
