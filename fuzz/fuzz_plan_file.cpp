// Any bytes read as a plan file, of any version: a file that is read must write back as bytes
// that read as the same round, must already fit a plan file, and must read as one board too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "map/plan_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kartoplan;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const RoundRead read = ParseRound(bytes);
    if (!read.Ok())
        return 0;
    const Round& round = read.value();
    if (round.phases.empty() || round.phases.size() > kMaxPhases)
        std::abort();
    Round fitted = round;
    FitToPlanFile(fitted);
    if (fitted != round)
        std::abort();
    const std::string written = FormatRound(round);
    const RoundRead again = ParseRound(written);
    if (!again.Ok() || again.value() != round || FormatRound(again.value()) != written)
        std::abort();
    const PlanRead board = ParsePlan(bytes);
    if (!board.Ok() || board.value() != round.phases.front().board)
        std::abort();
    return 0;
}
