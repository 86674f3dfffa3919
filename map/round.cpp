#include "map/round.h"

namespace kartoplan {

Round RoundOfPlan(Plan plan) {
    Round round;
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
    return only.name.empty() && !only.roundSeconds && only.note.empty();
}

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

bool CopyPhase(Round& round, std::size_t index) {
    if (round.phases.size() >= kMaxPhases || index >= round.phases.size())
        return false;
    Phase copy;
    copy.board = round.phases[index].board;
    round.phases.insert(round.phases.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                        std::move(copy));
    return true;
}

}  // namespace kartoplan
