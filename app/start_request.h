#pragma once
// What a start of the program was given to open: a join link (from --join or as the only
// argument, as a desktop link handler passes it), a file (a path or a file:// URL), or
// nothing; or why the arguments do not fit together.

#include <QString>
#include <QStringList>
#include <optional>

namespace kartoplan {

struct StartRequest {
    QString link;   // null when none was given
    QString file;   // empty when none was given
    QString error;  // English, for standard error; empty when the arguments fit
};

StartRequest ReadStartRequest(const std::optional<QString>& joinValue,
                              const QStringList& positional);

}  // namespace kartoplan
