#pragma once
// The host's scene as a plan and back, for a host that keeps its scene in a plan file.

#include "map/plan.h"
#include "map/round.h"
#include "protocol/message_codec.h"
#include "session/host_round.h"
#include "session/host_scene.h"

namespace kartoplan {

// What the scene holds, as far as a plan file can hold it (FitToPlanFile): entries whose number
// fields are no numbers are left out, like a pointer whose fields are none; numbers are written
// as they convert, which is how every client reads them.
Plan PlanOfHostScene(const HostScene& scene);

// A scene holding the plan, its fields as the host would store them had the plan been drawn by
// requests at `now`: the positions get fresh ids from that second of the day onward. A plan as
// ParsePlan reads it always fits the scene's bounds and field limits, so nothing is left out.
HostScene HostSceneOfPlan(const Plan& plan, const LocalDateTime& now);

// Every phase as far as a plan file can hold it, the current one's board as the scene holds
// it. The file keeps no current phase: the round is read back with its first one current.
Round RoundOfHost(const HostRound& round, const HostScene& scene);

// A round from a plan file as the host keeps it: its first phase current, on the scene; each
// board's positions with fresh ids as HostSceneOfPlan gives them.
struct HostRoundOfPlan {
    HostRound round;
    HostScene scene;
};
HostRoundOfPlan HostRoundOf(const Round& round, const LocalDateTime& now);

}  // namespace kartoplan
