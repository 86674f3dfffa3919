#pragma once
// The TLS identity a hosting window serves "Verschlüsselt" sessions with: self-signed, made at
// the first such session and kept in the user's data folder (platform/net/
// self_signed_identity.h), and why it cannot be used, in the window's language.

#include <QString>

#include "base/result.h"
#include "platform/net/tls_identity.h"

namespace kartoplan {

// The identity, or why it cannot be used.
Result<TlsIdentity, QString> HostingIdentity();

}  // namespace kartoplan
