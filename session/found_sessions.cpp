/*
 * Keeps the list of sessions heard, fed by Note with each answer and thinned by ForgetSilent.
 */
#include "session/found_sessions.h"

#include <algorithm>

namespace kartoplan {

bool FoundSessions::Note(std::string_view address, std::string_view datagram,
                         std::string_view nonce, int64_t nowMs) {
    const auto advert = ParseDiscoveryAnswer(datagram, nonce);
    if (!advert)
        return false;
    const auto same = std::find_if(entries_.begin(), entries_.end(), [&](const FoundSession& e) {
        return e.address == address && e.advert.port == advert->port;
    });
    if (same != entries_.end()) {
        // Renewed even when the advert is unchanged, since ForgetSilent goes by this time alone.
        same->heardMs = nowMs;
        if (same->advert == *advert)
            return false;
        same->advert = *advert;
        return true;
    }
    // Tested after the search, so that sessions already listed are still updated when the list is
    // full.
    if (entries_.size() >= kMaxEntries)
        return false;
    entries_.push_back({std::string(address), *advert, nowMs});
    return true;
}

bool FoundSessions::ForgetSilent(int64_t nowMs) {
    return std::erase_if(entries_, [nowMs](const FoundSession& e) {
               // An entry last heard at 1000 goes at 8000.
               return nowMs - e.heardMs >= kForgetAfterMs;
           }) > 0;
}

}  // namespace kartoplan
