/*
 * Wraps a single board as a round and recognises such a round, and converts round times and phase
 * orders to and from text. The functions share no state, and the parsers give nullopt for the
 * whole text, not a partial result. An order that ParsePhaseOrder accepts is a permutation, so
 * ApplyPhaseOrder can move each phase out exactly once.
 */
#include "map/round.h"

#include <algorithm>

namespace kartoplan {

Round RoundOfPlan(Plan plan) {
    Round round;
    // Copied before the board is moved from below; afterwards plan.scenario could be empty.
    round.scenario = plan.scenario;
    Phase only;
    only.board = std::move(plan);
    round.phases.push_back(std::move(only));
    return round;
}

bool IsSingleBoard(const Round& round) {
    if (round.phases.size() != 1)
        return false;
    const Phase& only = round.phases.front();
    // The time is tested for presence, not value: a set 0:00 makes this false.
    return only.name.empty() && !only.roundSeconds && only.note.empty();
}

// Needs seconds >= 0. From 600 on the minutes take two digits, which ParseRoundTime refuses.
std::string FormatRoundTime(int seconds) {
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    std::string out = std::to_string(minutes);
    out.push_back(':');
    out.push_back(static_cast<char>('0' + rest / 10));
    out.push_back(static_cast<char>('0' + rest % 10));
    return out;
}

std::optional<int> ParseRoundTime(std::string_view text) {
    if (text.size() != 4 || text[1] != ':')
        return std::nullopt;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(text[0]) || !digit(text[2]) || !digit(text[3]) || text[2] > '5')
        return std::nullopt;
    return (text[0] - '0') * 60 + (text[2] - '0') * 10 + (text[3] - '0');
}

std::string PhaseTitle(const Phase& phase, std::size_t index) {
    if (!phase.name.empty())
        return phase.name;
    return "Phase " + std::to_string(index + 1);
}

std::optional<std::vector<std::size_t>> ParsePhaseOrder(std::string_view text, std::size_t count) {
    std::vector<std::size_t> order;
    std::vector<bool> seen(count);
    std::size_t start = 0;
    // With <=, an empty text or a trailing comma still yields an empty item, which is refused:
    // "2,0," reaches start 4 at size 4.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        // Two digits hold every place below kMaxPhases.
        if (item.empty() || item.size() > 2 ||
            !std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        std::size_t place = 0;
        for (const char c : item)
            place = place * 10 + static_cast<std::size_t>(c - '0');
        if (place >= count || seen[place])
            return std::nullopt;
        seen[place] = true;
        order.push_back(place);
        start = comma + 1;
    }
    // The places are distinct and below count here, so equal sizes mean none is missing.
    if (order.size() != count)
        return std::nullopt;
    return order;
}

std::string FormatPhaseOrder(const std::vector<std::size_t>& order) {
    std::string out;
    for (const std::size_t place : order) {
        if (!out.empty())
            out.push_back(',');
        out.append(std::to_string(place));
    }
    return out;
}

}  // namespace kartoplan
