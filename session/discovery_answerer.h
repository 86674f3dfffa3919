#pragma once
// The host's side of finding sessions: which datagrams get an answer. A query no shorter than
// the answer gets one, within a token bucket per asker address and one for all askers
// together, so that forged sender addresses can neither multiply nor speed up what is sent.
// Everything else is ignored without a word.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/clock.h"
#include "session/discovery.h"

namespace kartoplan {

struct AnswerLimits {
    uint32_t perAskerPerSecond = 4;
    uint32_t allPerSecond = 64;
    // Askers remembered; past it the one heard longest ago is forgotten.
    std::size_t maxAskers = 256;
};

class DiscoveryAnswerer {
  public:
    explicit DiscoveryAnswerer(const Clock& clock, AnswerLimits limits = {});

    // The answer to send back to asker (its address as text), or nothing.
    std::optional<std::string> AnswerTo(std::string_view datagram, std::string_view asker,
                                        const SessionAdvert& advert);

    std::size_t AskersKnown() const { return askers_.size(); }

  private:
    // Tokens in thousandths, so that a millisecond refills a whole number of them.
    struct Bucket {
        int64_t milliTokens = 0;
        int64_t lastMs = 0;
    };

    // Refills the bucket for the time since it was last looked at.
    static void Refill(Bucket& bucket, uint32_t perSecond, int64_t nowMs);
    Bucket& AskerBucket(std::string_view asker, int64_t nowMs);

    const Clock& clock_;
    AnswerLimits limits_;
    Bucket all_;
    std::map<std::string, Bucket, std::less<>> askers_;
};

}  // namespace kartoplan
