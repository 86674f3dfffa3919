/*
 * Turns the first line of a small file into the session password in Windows-1252. The bytes come
 * from ReadSmallTextFile, lose their line end and are decoded as UTF-8 before being encoded again;
 * an empty first line is a failure.
 */
#include "host/password_file.h"

#include <QByteArray>

#include "host/small_text_file.h"
#include "protocol/windows1252.h"

namespace kartoplan {
namespace {

constexpr qint64 kMaxPasswordFileBytes = 4096;

}  // namespace

Result<PasswordTaken, QString> ReadPasswordFile(const QString& path) {
    const auto file = ReadSmallTextFile(path, QStringLiteral("password file"),
                                        kMaxPasswordFileBytes, QStringLiteral("4 KiB"));
    if (!file.Ok())
        return Failed{file.problem()};
    const QByteArray& bytes = file.value();

    const qsizetype end = bytes.indexOf('\n');
    QByteArray line = end < 0 ? bytes : bytes.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty()) {
        return Failed{QStringLiteral("password file %1 has an empty first line").arg(path)};
    }
    PasswordTaken read;
    read.password = EncodeWindows1252(QString::fromUtf8(line).toStdU16String());
    // Line ends after the password are no further lines; anything else is.
    const QByteArray rest = end < 0 ? QByteArray() : bytes.mid(end + 1);
    // After "pw\n\r\n" the rest is "\r\n": 1 + 1 equals its size 2, so no note. After "pw\nx" it
    // is "x": 0 differs from 1, so the note is set.
    if (rest.count('\n') + rest.count('\r') != rest.size()) {
        read.note = QStringLiteral(
                        "password file %1 has several lines; the first one is the "
                        "password")
                        .arg(path);
    }
    return read;
}

}  // namespace kartoplan
