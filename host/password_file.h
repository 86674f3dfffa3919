#pragma once
// The session password of kartoplan-host from its --password-file, at the start and again on
// SIGHUP. Only a regular file is read (a pipe could keep the host waiting), at most 4 KiB, and
// its first line is the password; a file whose first line is empty is refused, so that an
// emptied file never opens the session to any password.

#include <QString>
#include <optional>
#include <string>

namespace kartoplan {

struct PasswordRead {
    std::optional<std::string> password;  // Windows-1252; nothing when the file is refused
    QString problem;                      // why it is refused
    QString note;                         // said about a password taken: further lines ignored
};

PasswordRead ReadPasswordFile(const QString& path);

}  // namespace kartoplan
