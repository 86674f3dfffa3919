#pragma once
// Reading a small file the host is told of (its password file, its configuration file): only a
// regular file, judged on the opened descriptor so that nothing can be swapped in between and a
// pipe never keeps the host waiting, and no more of it than its limit.

#include <QByteArray>
#include <QString>

namespace kartoplan {

struct SmallFileRead {
    QByteArray bytes;
    QString problem;  // why the file is refused, naming `what` and the path; empty when read
};

// `what` names the file in a problem ("password file"); `limitText` the limit ("4 KiB").
SmallFileRead ReadSmallTextFile(const QString& path, const QString& what, qint64 maxBytes,
                                const QString& limitText);

}  // namespace kartoplan
