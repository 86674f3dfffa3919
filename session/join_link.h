#pragma once
// Join links as they are passed around in chats: "kartoplan://HOST:PORT", "kartoplan://HOST",
// "HOST:PORT" or "HOST", a trailing "/" tolerated; "kartoplans://HOST:PORT" for a session over
// TLS, optionally with the host certificate's fingerprint, "kartoplans://HOST:PORT?fp=HEX" (64
// hex digits, certificate_fingerprint.h). The host is an IPv4 address or a host name (letters,
// digits, "-" and "."); the port 1 to 65535, 4199 when the link names none. A link is outside
// input: whatever of it is usable is kept, and the first problem is told in the user's
// language.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/default_port.h"

namespace kartoplan {

inline constexpr std::string_view kJoinLinkScheme = "kartoplan://";
inline constexpr std::string_view kEncryptedJoinLinkScheme = "kartoplans://";
inline constexpr std::size_t kMaxHostNameBytes = 253;
// The longest link that can be right, with some room for blanks around it; a longer text is
// refused before it is looked at.
inline constexpr std::size_t kMaxJoinLinkBytes = 512;

struct JoinLink {
    std::string host;              // empty when the link names no usable host
    std::optional<uint16_t> port;  // set when the link names a valid port
    bool encrypted = false;        // "kartoplans://": the session runs over TLS
    std::string fingerprint;       // the fingerprint the link names, in its stored form, or empty
    std::string problem;           // Windows-1252; empty when all of the link was usable

    // What the join dialog's address field shows: "HOST:PORT", "HOST" without a usable port,
    // nothing without a host.
    std::string AddressText() const;
    // The link written again, with the default port when the link names none.
    std::string Link() const;
};

// Windows-1252 text of a link. Linear in its length and bounded by kMaxJoinLinkBytes.
JoinLink ParseJoinLink(std::string_view text);

std::string FormatJoinLink(std::string_view host, uint16_t port);
// "kartoplans://HOST:PORT", with "?fp=" and the fingerprint unless it is empty.
std::string FormatEncryptedJoinLink(std::string_view host, uint16_t port,
                                    std::string_view fingerprint);

}  // namespace kartoplan
