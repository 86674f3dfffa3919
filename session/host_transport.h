#pragma once
// What the session host needs from the network: the host's logic is plain C++ driven by
// connection events, and talks back only through this interface. The socket layer (or a test)
// implements it.

#include <cstdint>
#include <string_view>

#include "session/shared_text.h"

namespace kartoplan {

// Handed out by the socket layer, increasing in the order connections are accepted.
using ConnectionId = uint64_t;

class HostTransport {
  public:
    virtual ~HostTransport() = default;

    // One message for one connection, given in two pieces so that a list answer can go out
    // from the stored text without being joined first: the transport may keep the snapshot
    // itself until it has gone out, and one snapshot sent to many connections is held once.
    // Bytes for a closed connection vanish.
    virtual void Send(ConnectionId id, std::string_view head, const SharedText& body = {}) = 0;
    // Ends a connection after its pending output; the host hears of it as OnClosed(id), once.
    virtual void Close(ConnectionId id) = 0;
    // Until this is called for a connection, each message goes out in a write of its own: a
    // copy that speaks only the original protocol takes each read as one message. Called once
    // the connection greeted: from then on its output may be gathered, several messages in a
    // write.
    virtual void GatherWrites(ConnectionId id) = 0;
    // One line of the host's own chat log.
    virtual void Log(std::string_view line) = 0;
};

}  // namespace kartoplan
