/*
 * Decides for each datagram whether the host replies, and with what text. AnswerTo checks form and
 * length first, then refills the shared bucket and the asker's own, and takes a token from each
 * only when both can pay. The clock is held by reference, so it has to outlive the object.
 */
#include "session/discovery_answerer.h"

#include <algorithm>

namespace kartoplan {
namespace {

constexpr int64_t kMilliPerToken = 1000;

}  // namespace

DiscoveryAnswerer::DiscoveryAnswerer(const Clock& clock, AnswerLimits limits)
    : clock_(clock),
      limits_(limits),
      all_{int64_t{limits.allPerSecond} * kMilliPerToken, clock.MonotonicMs()} {}

void DiscoveryAnswerer::Refill(Bucket& bucket, uint32_t perSecond, int64_t nowMs) {
    // A clock reading before the last one counts as no time passed, so a refill never takes tokens
    // away.
    const int64_t elapsed = std::max<int64_t>(0, nowMs - bucket.lastMs);
    // A bucket holds at most one second's worth. At 4 a second, 250 ms add 250 * 4 = 1000
    // thousandths, one answer.
    const int64_t full = int64_t{perSecond} * kMilliPerToken;
    // perSecond tokens a second are perSecond thousandths a millisecond.
    bucket.milliTokens = std::min(full, bucket.milliTokens + elapsed * perSecond);
    bucket.lastMs = nowMs;
}

DiscoveryAnswerer::Bucket& DiscoveryAnswerer::AskerBucket(std::string_view asker, int64_t nowMs) {
    if (const auto found = askers_.find(asker); found != askers_.end())
        return found->second;
    if (askers_.size() >= limits_.maxAskers) {
        const auto oldest = std::min_element(
            askers_.begin(), askers_.end(),
            [](const auto& a, const auto& b) { return a.second.lastMs < b.second.lastMs; });
        askers_.erase(oldest);
    }
    const Bucket full{int64_t{limits_.perAskerPerSecond} * kMilliPerToken, nowMs};
    return askers_.emplace(std::string(asker), full).first->second;
}

std::optional<std::string> DiscoveryAnswerer::AnswerTo(std::string_view datagram,
                                                       std::string_view asker,
                                                       const SessionAdvert& advert) {
    if (!IsDiscoveryQuery(datagram))
        return std::nullopt;
    std::string answer = MakeDiscoveryAnswer(advert, QueryNonce(datagram));
    if (datagram.size() < answer.size())
        return std::nullopt;
    // Only queries that could be answered get this far, so other datagrams cost no tokens and add
    // no asker to the map.
    const int64_t now = clock_.MonotonicMs();
    Refill(all_, limits_.allPerSecond, now);
    Bucket& bucket = AskerBucket(asker, now);
    Refill(bucket, limits_.perAskerPerSecond, now);
    // Both are tested before either is charged, so a query turned down by one bucket costs the
    // other nothing.
    if (all_.milliTokens < kMilliPerToken || bucket.milliTokens < kMilliPerToken)
        return std::nullopt;
    all_.milliTokens -= kMilliPerToken;
    bucket.milliTokens -= kMilliPerToken;
    return answer;
}

}  // namespace kartoplan
