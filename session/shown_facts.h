#pragma once
// The one way the facts of the scenario shown change on a client: read from the file beside
// the picture when a scenario is shown, or received from the host.

#include <optional>

#include "map/scenario_facts.h"
#include "session/client_state.h"
#include "session/client_view.h"

namespace kartoplan {

// Keeps `facts` as the scenario's (none: it has none) and tells the view.
void ShowScenarioFacts(ClientState& state, ClientView& view, std::optional<ScenarioFacts> facts);

}  // namespace kartoplan
