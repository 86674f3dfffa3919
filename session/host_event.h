#pragma once
// One event of a host worth a line in its log: who came, logged in, failed, was kicked or cut
// off. The text never holds a password or a chat text; names in it come through LogText.

#include <functional>
#include <string>
#include <string_view>

namespace kartoplan {

struct HostEvent {
    bool problem = false;        // kept when only problems are logged
    bool perConnection = false;  // one a peer can cause at will: rate-limited
    std::string text;            // UTF-8
};

using HostEventSink = std::function<void(const HostEvent& event)>;

// Windows-1252 bytes from the wire as UTF-8 for a log line: a control byte (and the backslash
// that would make it ambiguous) is shown as \xNN, so a name cannot forge a line of its own.
std::string LogText(std::string_view windows1252);

}  // namespace kartoplan
