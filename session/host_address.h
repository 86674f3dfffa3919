#pragma once
// The join dialog's address field, "host" or "host:port", taken apart for connecting.

#include <string>
#include <string_view>

#include "protocol/default_port.h"

namespace kartoplan {

struct HostAndPort {
    std::string address;
    std::string port;
};

// Split at the first ':'; everything after it, further colons included, is the port, which is
// not checked here. Without ':' the whole text is the address and the port is kDefaultPort.
HostAndPort SplitHostAddress(std::string_view text);

}  // namespace kartoplan
