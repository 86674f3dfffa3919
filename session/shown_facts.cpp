/*
 * Replaces the stored facts before notifying, because FactsChanged carries no value itself.
 */
#include "session/shown_facts.h"

#include <utility>

namespace kartoplan {

void ShowScenarioFacts(ClientState& state, ClientView& view, std::optional<ScenarioFacts> facts) {
    state.facts = std::move(facts);
    view.FactsChanged();
}

}  // namespace kartoplan
