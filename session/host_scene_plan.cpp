/*
 * Converts between the host's stored text entries and the typed entries of a plan, for one scene
 * and for a whole round. Towards the plan each entry goes through the protocol's cutters, and one
 * that does not convert is dropped; towards the host the numbers are formatted and the fields
 * closed again. The two round functions run the scene functions once for each phase's board.
 */
#include "session/host_scene_plan.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "map/plan_file.h"
#include "protocol/field_limits.h"

namespace kartoplan {
namespace {

// The plan file's bounds are the host's, so a plan that a file holds loads whole. Its names,
// texts and scenario are read with the host's field limits; its numbers are 32-bit.
static_assert(kMaxScenePositions == HostScene::kMaxPositions);
static_assert(kMaxSceneLines == HostScene::kMaxLines);
static_assert(kMaxSceneTexts == HostScene::kMaxTexts);
// digits10 is 9 for int32_t; one more digit and the sign make 11 bytes, the length of the longest
// value.
static_assert(std::numeric_limits<int32_t>::digits10 + 2 <= kMaxNumberBytes, "\"-2147483648\"");

template <typename Entry>
void AppendConverted(const EntryList& list, CutEntry<Entry> (*cut)(std::string_view&),
                     std::vector<Entry>& out) {
    out.reserve(list.Size());
    for (std::size_t i = 0; i < list.Size(); ++i) {
        std::string_view entry = list.Entry(i);
        // An entry the cutter refuses is skipped, so out can end up shorter than the list.
        if (CutEntry<Entry> converted = cut(entry))
            out.push_back(std::move(*converted.entry));
    }
}

}  // namespace

Plan PlanOfHostScene(const HostScene& scene) {
    Plan plan;
    plan.scenario = scene.ServerScene();
    AppendConverted(scene.SceneObjects(), CutPositionEntry, plan.positions);
    for (PositionEntry& position : plan.positions)
        position.id = 0;  // the next host gives its own
    AppendConverted(scene.SceneLines(), CutLineEntry, plan.lines);
    AppendConverted(scene.SceneTexts(), CutTextEntry, plan.texts);
    // Both fields must convert; with only one number the plan gets no pointer at all.
    if (scene.HasPointer()) {
        const auto x = ParseNumber(scene.PointerX());
        const auto y = ParseNumber(scene.PointerY());
        if (x && y)
            plan.pointer = PointerPoint{*x, *y};
    }
    FitToPlanFile(plan);
    return plan;
}

HostScene HostSceneOfPlan(const Plan& plan, const LocalDateTime& now) {
    HostScene scene;
    scene.SetScenario(plan.scenario);
    // The start stays the same for the whole plan: FreePositionId sees the positions already
    // added, so the second one finds this id taken and moves on to the next second.
    const int firstId = PositionIdValue(now.hour, now.minute, now.second);
    std::string fields;
    for (const PositionEntry& position : plan.positions) {
        fields.clear();
        AppendField(fields, FormatNumber(position.x));
        AppendField(fields, FormatNumber(position.y));
        AppendField(fields, position.name);
        AppendField(fields, position.team);
        scene.AddPosition(scene.FreePositionId(firstId), fields);
    }
    for (const LineEntry& line : plan.lines)
        scene.AddLine(line.Format());
    for (const TextEntry& text : plan.texts)
        scene.AddText(text.Format());
    if (plan.pointer)
        scene.SetPointer(FormatNumber(plan.pointer->x), FormatNumber(plan.pointer->y));
    return scene;
}

Round RoundOfHost(const HostRound& round, const HostScene& scene) {
    Round out;
    out.scenario = scene.ServerScene();
    for (std::size_t i = 0; i < round.Count(); ++i) {
        const HostPhase& kept = round.At(i);
        Phase phase;
        phase.name = kept.name;
        phase.roundSeconds = ParseRoundTime(kept.time);
        phase.note = kept.note;
        // The current phase is read from the live scene and its kept.board is passed over.
        phase.board = PlanOfHostScene(i == round.Current() ? scene : kept.board);
        out.phases.push_back(std::move(phase));
    }
    FitToPlanFile(out);
    return out;
}

HostRoundOfPlan HostRoundOf(const Round& round, const LocalDateTime& now) {
    std::vector<HostPhase> phases;
    for (const Phase& phase : round.phases) {
        HostPhase kept;
        kept.name = phase.name;
        kept.time = phase.roundSeconds ? FormatRoundTime(*phase.roundSeconds) : std::string();
        kept.note = phase.note;
        kept.board = HostSceneOfPlan(phase.board, now);
        phases.push_back(std::move(kept));
    }
    HostScene scene;
    // front() needs at least one phase; a round without phases still hands its scenario to the
    // scene.
    if (phases.empty())
        scene.SetScenario(round.scenario);
    else
        scene = phases.front().board;  // every board names the round's scenario
    // The phases are moved away here, so the first board had to be copied into the scene before.
    return {HostRound(std::move(phases)), std::move(scene)};
}

}  // namespace kartoplan
