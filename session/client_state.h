#pragma once
// What the client keeps of a session apart from its widgets: its name and password, the user
// list it reads its rights from, its copy of the scene, what it knows of its host, and whether
// a LogTrace replay or an offline plan feeds it.

#include <optional>
#include <string>
#include <string_view>

#include "chat/user_list.h"
#include "map/client_round.h"
#include "map/client_scene.h"
#include "map/scenario_facts.h"
#include "session/host_features.h"
#include "session/replay_state.h"

namespace kartoplan {

inline constexpr std::string_view kWindowCaption = "Kartoplan Beta 4";

struct ClientState {
    std::string myName;        // confirmed by the host's session reply, changed by renames
    std::string joinPassword;  // sent in auth_beta4
    ReplayState replay;        // a LogTrace replay feeds the dispatcher; nothing is sent
    UserList users;
    ClientScene scene;
    ClientRound round{scene};  // the phases; the current one's board is the scene
    HostFeatures host;         // from the greeting; reset at every new connection
    // The facts of the scenario shown: its own beside the picture, or the host's; none for
    // another scenario.
    std::optional<ScenarioFacts> facts;
    bool offlineBoard = false;  // the scene shows a plan opened without a session

    bool IsOperator() const { return users.IsOperator(myName); }
    bool CanEdit() const { return users.CanEdit(myName); }
    bool CanSpeak() const { return users.CanSpeak(myName); }
};

}  // namespace kartoplan
