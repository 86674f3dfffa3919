#pragma once
// What a host that serves TLS only tells a peer that starts no TLS handshake (a client joining
// without encryption): one error message of the original protocol, unencrypted, before the
// connection is closed, so that every client shows why. Our client knows it and says so in the
// user's language.

#include <string>
#include <string_view>

#include "protocol/clock.h"
#include "protocol/message_catalogue.h"

namespace kartoplan {

// "error&[dd.mm.yyyy hh:nn:ss] *** Der Host erwartet eine verschlüsselte Verbindung ...".
std::string ExpectsEncryptionMessage(const LocalDateTime& now);

// A message of the host that is this notice, whatever its stamp; command is the one the framing
// found in it.
bool IsExpectsEncryptionMessage(Command command, std::string_view message);

}  // namespace kartoplan
