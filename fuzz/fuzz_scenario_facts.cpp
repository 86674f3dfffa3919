// Any bytes read as a scenario's facts for the picture of one hash: facts that are read stay
// within the bounds and write back as bytes that read as the same facts, and write again as the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "map/scenario_facts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kartoplan;
    // The corpus's files name this picture.
    static const std::string kPicture(64, 'a');
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const FactsRead read = ParseScenarioFacts(bytes, kPicture);
    if (!read.Ok())
        return 0;
    const ScenarioFacts& facts = read.value();
    if (facts.pictureSha256 != kPicture || facts.callouts.size() > kMaxCallouts ||
        facts.lineups.size() > kMaxLineups || (facts.scale && !IsScaleInRange(*facts.scale)))
        std::abort();
    const std::string written = FormatScenarioFacts(facts);
    const FactsRead again = ParseScenarioFacts(written, kPicture);
    if (!again.Ok() || again.value() != facts || FormatScenarioFacts(again.value()) != written)
        std::abort();
    return 0;
}
