#pragma once
// A host's own TLS identity, made once and kept: an EC P-256 key and a certificate signed with
// it, valid for ten years, in one PEM file of mode 0600 (kSelfSignedFileName) in a folder made
// with mode 0700. The next start reads the same file, so the fingerprint stays; a file that
// has gone bad (damaged, expired) is reported, never replaced behind the user's back, since a
// new one changes the fingerprint that participants pinned.

#include <QString>

#include "platform/net/tls_identity.h"

namespace kartoplan {

inline constexpr const char* kSelfSignedFileName = "tls-identity.pem";

// The identity in folder, made first when the file is not there. made: set when it was made
// by this call.
TlsIdentityRead SelfSignedIdentity(const QString& folder, bool* made = nullptr);

}  // namespace kartoplan
