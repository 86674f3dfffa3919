#pragma once
// The session password of kartoplan-host from its --password-file, at the start and again on
// SIGHUP. Only a regular file is read (a pipe could keep the host waiting), at most 4 KiB, and
// its first line is the password; a file whose first line is empty is refused, so that an
// emptied file never opens the session to any password.

#include <QString>
#include <string>

#include "base/result.h"

namespace kartoplan {

struct PasswordTaken {
    std::string password;  // Windows-1252
    QString note;          // said about it: further lines ignored
};

// The password the file gives, or why the file is refused.
Result<PasswordTaken, QString> ReadPasswordFile(const QString& path);

}  // namespace kartoplan
