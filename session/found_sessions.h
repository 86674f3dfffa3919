#pragma once
// The finder's list of sessions that answered: bounded, so a flood of answers, forged ones
// among them, only ever fills a short list. An entry is the answer's sender address and what
// the answer told; nothing here joins anything.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "session/discovery.h"

namespace kartoplan {

struct FoundSession {
    std::string address;  // the sender of the answer, IPv4 as text
    SessionAdvert advert;
    int64_t heardMs = 0;
};

class FoundSessions {
  public:
    static constexpr std::size_t kMaxEntries = 32;
    // A session silent for this long has gone: more than three rounds of queries.
    static constexpr int64_t kForgetAfterMs = 7000;

    // Takes in an answer's datagram from address to a query with nonce. True when the list
    // changed as shown: a new entry, or another name, participant count or password flag. An
    // entry is one address and port; a new one past kMaxEntries is dropped, as is any datagram
    // that is no answer to that query (ParseDiscoveryAnswer).
    bool Note(std::string_view address, std::string_view datagram, std::string_view nonce,
              int64_t nowMs);
    // Drops the entries not heard for kForgetAfterMs; true when there were any.
    bool ForgetSilent(int64_t nowMs);
    void Clear() { entries_.clear(); }

    // In the order they were first heard.
    const std::vector<FoundSession>& Entries() const { return entries_; }

  private:
    std::vector<FoundSession> entries_;
};

}  // namespace kartoplan
