#pragma once
// A phase's name and round time as the exports caption it: "Execute  1:25", the name shown as
// "Phase N" while it has none.

#include <QString>
#include <cstddef>

#include "map/round.h"

namespace kartoplan {

QString PhaseCaption(const Phase& phase, std::size_t index);

}  // namespace kartoplan
