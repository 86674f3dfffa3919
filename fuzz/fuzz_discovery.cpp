// Datagrams of any shape, from any number of askers and at any pace, handed to the host's
// answerer and to the finder's list: an answer never outgrows its query, the answerer's memory
// of askers and the finder's list stay bounded, and every entry shown holds only valid fields.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "session/discovery.h"
#include "session/discovery_answerer.h"
#include "session/found_sessions.h"

namespace {

class ScriptClock final : public kartoplan::Clock {
  public:
    kartoplan::LocalDateTime Now() const override { return {2003, 3, 7, 12, 0, 0}; }
    int64_t MonotonicMs() const override { return ms; }
    int64_t ms = 0;
};

bool Clean(std::string_view name) {
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '&' || byte < 0x20 || byte == 0x7F;
    });
}

}  // namespace

// Each record: one byte for the asker (and whether the datagram goes to the finder), one for
// the time that passes, two for the length, then the datagram.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kartoplan;
    ScriptClock clock;
    DiscoveryAnswerer answerer(clock, AnswerLimits{.maxAskers = 8});
    FoundSessions found;
    const SessionAdvert advert{"Training", 4199, 3, true};
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (input.size() >= 4) {
        const auto who = static_cast<unsigned char>(input[0]);
        clock.ms += static_cast<unsigned char>(input[1]) * 10;
        const std::size_t length =
            static_cast<unsigned char>(input[2]) | static_cast<std::size_t>(input[3] & 0x07) << 8;
        input.remove_prefix(4);
        const std::string_view datagram = input.substr(0, length);
        input.remove_prefix(datagram.size());
        const std::string asker = "10.0.0." + std::to_string(who & 0x3F);
        if ((who & 0x80) != 0) {
            found.Note(asker, datagram, "00ff13a7c0de4b1d", clock.ms);
            found.ForgetSilent(clock.ms);
        } else if (const auto answer = answerer.AnswerTo(datagram, asker, advert)) {
            if (answer->size() > datagram.size())
                std::abort();
        }
        if (answerer.AskersKnown() > 8 || found.Entries().size() > FoundSessions::kMaxEntries)
            std::abort();
    }
    for (const FoundSession& entry : found.Entries()) {
        if (entry.advert.port == 0 || !Clean(entry.advert.name))
            std::abort();
    }
    return 0;
}
