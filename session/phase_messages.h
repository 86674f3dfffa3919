#pragma once
// The messages of the feature "phases" as our client reads and writes them: the round a host
// sends a copy that greeted with "phases", the requests of the strip's actions, and what a
// recording holds for a phase change (which the original program can replay).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/client_scene.h"
#include "map/round.h"

namespace kartoplan {

struct PhaseSnapshot {
    Round round;  // the current phase's board empty: the scene holds it
    std::size_t current = 0;
};

// phase_round's entries (what follows "phase_round&"), or nullopt when an entry breaks the
// rules: a phase out of order, an entry before its phase's own, a number that is none, a
// time that is no "m:ss", not exactly one current phase, a phase's board or the round past
// its bounds. The scenario is left empty.
std::optional<PhaseSnapshot> ParsePhaseSnapshot(std::string_view entries);

// The requests, each a whole message.
std::string PhaseShowRequest(std::size_t index);
std::string PhaseAddRequest();
std::string PhaseDeleteRequest(std::size_t index);
std::string PhaseOrderRequest(const std::vector<std::size_t>& order);
std::string PhaseNameRequest(std::size_t index, std::string_view name);
std::string PhaseTimeRequest(std::size_t index, std::optional<int> roundSeconds);
std::string PhaseNoteRequest(std::size_t index, std::string_view note);

// "** Phase 2 "Execute" 1:25": the phase's place (1-based), its name when it has one, its time
// when it has one. Windows-1252, as the name.
std::string PhaseHeading(const Phase& phase, std::size_t index);
// A recording's heading line: a msg of the host's form, "msg&[stamp] ** Phase ...".
std::string PhaseHeadingMessage(std::string_view stamp, const Phase& phase, std::size_t index);
// Whether a msg's text (what follows "msg&") is such a heading.
bool IsPhaseHeading(std::string_view msgText);
// The board the scene shows, in original messages: the pointer (when there is one), then
// remove_all and the unasked lists of positions, lines and text markers.
std::vector<std::string> BoardMessages(const ClientScene& scene);

}  // namespace kartoplan
