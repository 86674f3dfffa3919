/*
 * Encodes the picture into memory first, so a failed encoding returns before the target file is
 * touched.
 */
#include "map/ui/png_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>

#include "files/atomic_file.h"

namespace kartoplan {

Result<void, WriteFailure> WritePngFile(const QString& path, const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return Failed{WriteFailure{}};  // no reason to give: Qt tells none
    // encodeName gives the path in the bytes the file system uses.
    return WriteFileAtomically(QFile::encodeName(path).toStdString(),
                               std::string_view(bytes.constData(), bytes.size()));
}

}  // namespace kartoplan
