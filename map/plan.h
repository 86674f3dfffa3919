#pragma once
// A plan: the board of a session as it can be kept apart from one, the scenario with its
// positions, lines, text markers and pointer.

#include <optional>
#include <string>
#include <vector>

#include "map/client_scene.h"

namespace kartoplan {

struct Plan {
    std::string scenario;                  // Windows-1252; empty: none
    std::vector<PositionEntry> positions;  // ids are the host's to give; kept as read
    std::vector<LineEntry> lines;
    std::vector<TextEntry> texts;
    std::optional<PointerPoint> pointer;

    bool operator==(const Plan&) const = default;
};

// The board as this copy shows it: the scenario loaded, every position, and the lines and text
// markers whose numbers converted (the others show nothing).
Plan PlanOf(const ClientScene& scene);

// Puts the plan on a scene that belongs to no session: whatever it held goes, the scenario is
// shown with its picture, the positions are numbered from 1 in their order.
void ShowPlan(const Plan& plan, DecodedPicture picture, ClientScene& scene);
// How a board shown keeps its positions' ids: numbered from 1, or as the plan holds them (the
// host's, in a live session, whose requests name positions by them).
enum class BoardIds : bool { Renumbered, Kept };
// Puts another board of the same scenario on the scene, its picture kept as shown: positions,
// lines, text markers and the pointer (none when the board has none).
void ShowBoard(const Plan& plan, ClientScene& scene, BoardIds ids = BoardIds::Renumbered);

}  // namespace kartoplan
