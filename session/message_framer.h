#pragma once
// Recovers message boundaries from the byte stream of one connection. TCP joins and splits
// reads; the protocol has no length prefix or terminator, so boundaries are found from the
// catalogue: command words and the field shapes of the incoming direction.
//
// (Interface agreed between host and client; the implementation documents the rules and
// their limits.)

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "session/message_catalogue.h"

namespace kartoplan {

class MessageFramer {
public:
    using Deliver = std::function<void(std::string_view message)>;

    // incoming: the direction of the messages this framer cuts (ToHost on the host's side).
    // maxBuffered: bytes held for one unfinished message; more cuts the peer off.
    MessageFramer(Direction incoming, std::size_t maxBuffered);

    // Appends received bytes and delivers every message whose end is now certain, in order.
    // Returns false when the peer exceeded maxBuffered; nothing more should be fed then.
    bool Feed(std::string_view bytes, int64_t nowMs, const Deliver& deliver);

    // Delivers a pending message whose end could not be seen once the quiet time has passed
    // since the last bytes (or at once when force is set, e.g. when the stream ended).
    void FlushIfQuiet(int64_t nowMs, const Deliver& deliver, bool force = false);

    // The monotonic time at which FlushIfQuiet would deliver the pending text, or -1 when
    // nothing is pending.
    int64_t FlushDeadlineMs() const;

    static constexpr int64_t kQuietMs = 20;

private:
    Direction incoming_;
    std::size_t maxBuffered_;
    std::string buffer_;
    std::size_t consumed_ = 0;
    int64_t lastBytesMs_ = 0;
};

}  // namespace kartoplan
