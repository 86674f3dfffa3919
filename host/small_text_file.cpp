/*
 * Reads a whole file into memory up to a limit and words each failure for the user.
 * OpenRegularFile supplies the stream, one fread takes the content, and the stream is closed here
 * before the outcome is judged, so no return path after the opening leaks it.
 */
#include "host/small_text_file.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/regular_file.h"

namespace kartoplan {

Result<QByteArray, QString> ReadSmallTextFile(const QString& path, const QString& what,
                                              qint64 maxBytes, const QString& limitText) {
    const auto opened = OpenRegularFile(QFile::encodeName(path).toStdString());
    if (!opened.Ok() && opened.problem().notRegular)
        return Failed{QStringLiteral("%1 %2 is no regular file").arg(what, path)};
    if (!opened.Ok()) {
        const int errorCode = opened.problem().errorCode;
        const QString reason = errorCode == ENOENT
                                   ? QStringLiteral("it is not there")
                                   : QString::fromLocal8Bit(std::strerror(errorCode));
        return Failed{QStringLiteral("cannot read %1 %2: %3").arg(what, path, reason)};
    }
    std::FILE* file = opened.value();
    // The extra byte reveals an oversized file without asking for its size: with a limit of 4096,
    // reading 4096 bytes passes and reading 4097 is refused.
    QByteArray bytes(maxBytes + 1, Qt::Uninitialized);
    const std::size_t read =
        std::fread(bytes.data(), 1, static_cast<std::size_t>(bytes.size()), file);
    const bool failed = std::ferror(file) != 0;
    // Kept now because fclose may change errno.
    const int error = errno;
    std::fclose(file);
    if (failed) {
        return Failed{QStringLiteral("cannot read %1 %2: %3")
                          .arg(what, path, QString::fromLocal8Bit(std::strerror(error)))};
    }
    bytes.truncate(static_cast<qsizetype>(read));
    if (bytes.size() > maxBytes)
        return Failed{QStringLiteral("%1 %2 is larger than %3").arg(what, path, limitText)};
    return bytes;
}

}  // namespace kartoplan
