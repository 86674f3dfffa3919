#pragma once
// The host's scene as a plan and back, for a host that keeps its scene in a plan file.

#include "map/plan.h"
#include "protocol/message_codec.h"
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

}  // namespace kartoplan
