#include "map/plan.h"

namespace kartoplan {

Plan PlanOf(const ClientScene& scene) {
    Plan plan;
    plan.scenario = scene.Scenario();
    plan.positions = scene.Positions();
    for (const SceneLine& line : scene.Lines()) {
        if (line.entry)
            plan.lines.push_back(*line.entry);
    }
    for (const SceneText& text : scene.Texts()) {
        if (text.entry)
            plan.texts.push_back(*text.entry);
    }
    plan.pointer = scene.Pointer();
    return plan;
}

}  // namespace kartoplan
