/*
 * Copies a board out of a scene and puts one back. PlanOf and ShowBoard mirror each other, while
 * ShowPlan first empties the scene and sets the scenario, then leaves the rest to ShowBoard.
 */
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

void ShowPlan(const Plan& plan, DecodedPicture picture, ClientScene& scene) {
    scene.Clear();
    // Without a scenario the picture passed in is not used.
    if (!plan.scenario.empty())
        scene.ShowScenario(plan.scenario, std::move(picture));
    ShowBoard(plan, scene);
}

void ShowBoard(const Plan& plan, ClientScene& scene, BoardIds ids) {
    scene.ClearPositions();
    int id = 0;
    // Taken by value: the id may be changed and the entry is moved into the scene, while the plan
    // stays as it was.
    for (PositionEntry position : plan.positions) {
        ++id;
        if (ids == BoardIds::Renumbered)
            position.id = id;
        scene.AddPosition(std::move(position));
    }
    std::vector<SceneLine> lines;
    lines.reserve(plan.lines.size());
    for (const LineEntry& line : plan.lines)
        lines.push_back({line.Format(), line});
    scene.ReplaceLines(std::move(lines));
    std::vector<SceneText> texts;
    texts.reserve(plan.texts.size());
    for (const TextEntry& text : plan.texts)
        texts.push_back({text.Format(), text});
    scene.ReplaceTexts(std::move(texts));
    // Cleared explicitly, or the pointer of the board shown before would stay.
    if (plan.pointer)
        scene.SetPointer(*plan.pointer);
    else
        scene.ClearPointer();
}

}  // namespace kartoplan
