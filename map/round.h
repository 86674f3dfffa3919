#pragma once
// A round: the scenario of a plan and its phases, each a whole board (positions, lines, text
// markers, pointer) with a name, an optional round time and a note. A board without phases is
// one phase. The scenario is the round's; a phase's board names the same one.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "map/plan.h"

namespace kartoplan {

inline constexpr std::size_t kMaxPhases = 64;
inline constexpr std::size_t kMaxPhaseNameChars = 32;  // Windows-1252: one byte each
inline constexpr std::size_t kMaxPhaseNoteBytes = 1024;
// Over all phases, so that a round stays under the plan file's 8 MiB.
inline constexpr std::size_t kMaxRoundLines = 100000;
inline constexpr std::size_t kMaxRoundTexts = 10000;
// The round clock counts down from 1:55; a time is at most 9:59.
inline constexpr int kMaxRoundSeconds = 9 * 60 + 59;

struct Phase {
    std::string name;                 // Windows-1252; empty: shown as "Phase N", stored empty
    std::optional<int> roundSeconds;  // the round clock, counting down: 100 is 1:40
    std::string note;                 // Windows-1252, lines separated by "\n"
    Plan board;                       // board.scenario is the round's

    bool operator==(const Phase&) const = default;
};

struct Round {
    std::string scenario;  // Windows-1252; empty: none
    std::vector<Phase> phases;

    bool operator==(const Round&) const = default;
};

// The round of one board: one phase without name, time or note.
Round RoundOfPlan(Plan plan);
// Whether the round is one phase without name, time or note, which a version 1 plan holds.
bool IsSingleBoard(const Round& round);

// "m:ss", as the game's round clock shows it; ParseRoundTime takes "m:ss" (0:00 to 9:59) only.
std::string FormatRoundTime(int seconds);
std::optional<int> ParseRoundTime(std::string_view text);

// The name to show: the phase's own, or "Phase N" (1-based) while it has none.
std::string PhaseTitle(const Phase& phase, std::size_t index);

// The order of a reorder, "2,0,1": every phase's place before (0-based, decimal) in its new
// order, each exactly once, separated by commas; nullopt for anything else.
std::optional<std::vector<std::size_t>> ParsePhaseOrder(std::string_view text, std::size_t count);
// The order as ParsePhaseOrder reads it.
std::string FormatPhaseOrder(const std::vector<std::size_t>& order);
// Puts `phases` in a checked order (ParsePhaseOrder's) and returns where the phase at `current`
// now stands; the client's and the host's phases both follow it.
template <typename PhaseT>
std::size_t ApplyPhaseOrder(std::vector<PhaseT>& phases, const std::vector<std::size_t>& order,
                            std::size_t current) {
    std::vector<PhaseT> reordered;
    reordered.reserve(order.size());
    for (const std::size_t place : order)
        reordered.push_back(std::move(phases.at(place)));
    phases = std::move(reordered);
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), current) - order.begin());
}

// Takes phase `index` out (the caller keeps at least one) and returns where the phase at
// `current` now stands, its neighbour when it was the one taken; the client's and the host's
// phases both follow it.
template <typename PhaseT>
std::size_t RemovePhase(std::vector<PhaseT>& phases, std::size_t index, std::size_t current) {
    phases.erase(phases.begin() + static_cast<std::ptrdiff_t>(index));
    return index < current || current == phases.size() ? current - 1 : current;
}

}  // namespace kartoplan
