#pragma once
// The German wording of LogTrace problems and their message box.

#include <QString>

#include "logtrace/trace_problem.h"

class QWidget;

namespace kartoplan {

QString DescribeTraceProblem(const TraceProblem& problem);

// Shows the box once the running handler has returned (never while a received message is
// half handled); nothing when parent is gone by then.
void ShowTraceProblemLater(QWidget* parent, const TraceProblem& problem);

}  // namespace kartoplan
