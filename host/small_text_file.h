#pragma once
// Reading a small file the host is told of (its password file, its configuration file): only a
// regular file, judged on the opened descriptor so that nothing can be swapped in between and a
// pipe never keeps the host waiting, and no more of it than its limit.

#include <QByteArray>
#include <QString>

#include "base/result.h"

namespace kartoplan {

// The file's bytes, or why it is refused: `what` names the file there ("password file"),
// with its path; `limitText` the limit ("4 KiB").
Result<QByteArray, QString> ReadSmallTextFile(const QString& path, const QString& what,
                                              qint64 maxBytes, const QString& limitText);

}  // namespace kartoplan
