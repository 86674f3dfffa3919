#pragma once
// The chat line for a scenario's facts file that cannot be taken: which file, which line and
// why. No facts file, or one made for another picture, is no news: nothing is said.

#include <QString>
#include <optional>
#include <string_view>

#include "map/scenario_facts.h"

namespace kartoplan {

std::optional<QString> FactsNotice(std::string_view scenario, const FactsProblem& problem);

}  // namespace kartoplan
