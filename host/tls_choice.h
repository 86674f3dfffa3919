#pragma once
// The TLS identity kartoplan-host serves with: from --tls-cert and --tls-key, or its own
// self-signed one (--tls-self-signed) kept in its state folder, and why either cannot be used,
// in one English line.

#include <QString>
#include <QStringList>

#include "platform/net/tls_identity.h"

namespace kartoplan {

// --state-dir when given, else the first folder of $STATE_DIRECTORY (systemd's StateDirectory=),
// else "kartoplan-host" in the user's XDG state folder ($XDG_STATE_HOME, ~/.local/state).
QString HostStateFolder(const QString& stateDirOption);

// The line that stops the start, for an identity that could not be read or made.
QString DescribeTlsProblem(const TlsFileFailure& failure);

}  // namespace kartoplan
