/*
 * Splits an address text into host and port, checking neither: "a:1:2" gives "a" and "1:2", and
 * ":5" an empty address.
 */
#include "session/host_address.h"

#include <string>

namespace kartoplan {

HostAndPort SplitHostAddress(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return {std::string(text), std::to_string(kDefaultPort)};
    return {std::string(text.substr(0, colon)), std::string(text.substr(colon + 1))};
}

}  // namespace kartoplan
