#pragma once
// The German wording of plan file problems, for the window's error box and the command line.

#include <QString>

#include "map/plan_file.h"

namespace kartoplan {

QString DescribePlanProblem(const PlanProblem& problem);

}  // namespace kartoplan
