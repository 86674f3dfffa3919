#pragma once
// The map as a picture, at the map's own 896 x 672: the scenario with lines, text markers,
// positions and pointer, the show settings applied. What the window's map area shows, made
// without a window.

#include <QImage>
#include <vector>

#include "map/plan.h"
#include "map/scenario_facts.h"

namespace kartoplan {

struct ShowSettings {
    bool lines = true;
    bool positions = true;
    bool texts = true;
    std::vector<Callout> callouts = {};  // "Ortsnamen" shown: the scenario's; else none
};

QImage BoardPicture(const Plan& plan, DecodedPicture backdrop, ShowSettings show);

}  // namespace kartoplan
