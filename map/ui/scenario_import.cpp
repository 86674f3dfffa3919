/*
 * Takes a picture file to a stored scenario in three steps: the file is read into memory and
 * decoded, the image is drawn into the map's frame, and the frame is encoded as JPEG and written.
 * The checks while reading run from cheap to costly, so that file size, format, pixel count and
 * JPEG work are settled before the picture is decoded. The steps share no state; each hands its
 * result to the caller, and a refusal carries the text for the user.
 */
#include "map/ui/scenario_import.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <cstring>
#include <system_error>

#include "files/atomic_file.h"
#include "map/ui/map_items.h"
#include "map/ui/write_failure_text.h"
#include "pictures/jpeg_encoder.h"
#include "pictures/jpeg_picture.h"
#include "pictures/transfer_encoding.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

constexpr int kJpegQuality = 90;
// Qt's own guard while decoding, above what kMaxImportPixels needs at 32 bits a pixel.
constexpr int kDecoderAllocationMiB = 300;

// Wraps a reason so that it converts to the Result of ReadImportPicture, whatever its value type.
Failed<QString> Refused(const QString& reason) {
    return Failed{reason};
}

// The reader finds the format from the content, as a QBuffer has no file suffix to go by. An empty
// format, meaning no reader knows the bytes, matches nothing and is refused too.
bool IsImportFormat(const QByteArray& format) {
    for (const char* known : {"png", "jpeg", "bmp", "webp"}) {
        if (format == known)
            return true;
    }
    return false;
}

DecodedPicture PixelsOf(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    DecodedPicture pixels;
    pixels.width = rgb.width();
    pixels.height = rgb.height();
    const auto width = static_cast<std::size_t>(rgb.width());
    pixels.pixels.resize(width * static_cast<std::size_t>(rgb.height()));
    // Format_RGB32 holds 0xFFRRGGBB words, as DecodedPicture does; only the row padding differs.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(pixels.pixels.data() + static_cast<std::size_t>(y) * width,
                    rgb.constScanLine(y), width * sizeof(uint32_t));
    return pixels;
}

}  // namespace

Result<QImage, QString> ReadImportPicture(const QString& path) {
    if (!QFileInfo(path).isFile())
        return Refused(QCoreApplication::translate("ScenarioImport", "keine Datei"));
    // The shift turns bytes back into MiB: 64 << 20 bytes are shown as 64.
    const QString tooLarge = QCoreApplication::translate("ScenarioImport", "größer als %1 MiB")
                                 .arg(kMaxImportFileBytes >> 20);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Refused(QCoreApplication::translate("ScenarioImport", "nicht zu öffnen (%1)")
                           .arg(file.errorString()));
    // Checked before reading, so that a huge file is turned away without filling memory.
    if (file.size() > kMaxImportFileBytes)
        return Refused(tooLarge);
    // Read to one byte past the limit, so that a file growing meanwhile is caught as well.
    const QByteArray bytes = file.read(kMaxImportFileBytes + 1);
    if (bytes.size() > kMaxImportFileBytes)
        return Refused(tooLarge);
    // Format, size, JPEG check and decoding all work on this one copy, so a change to the file in
    // between cannot make them disagree. The buffer is declared before the reader and so outlives
    // it.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kDecoderAllocationMiB);
    if (!IsImportFormat(reader.format()))
        return Refused(
            QCoreApplication::translate("ScenarioImport", "kein PNG-, JPEG-, BMP- oder WebP-Bild"));
    // The size comes from the header; a picture claiming too many pixels is not decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return Refused(QCoreApplication::translate("ScenarioImport", "ohne lesbare Bildgröße"));
    // Widened before multiplying: 65536 x 65536 is 2^32, which an int cannot hold. The limit
    // itself, 8192 x 8192 = 67108864, is still accepted and appears in the message as 67 million.
    if (qint64{size.width()} * size.height() > kMaxImportPixels)
        return Refused(
            QCoreApplication::translate("ScenarioImport",
                                        "mit %1 × %2 Pixeln zu groß (höchstens %3 Millionen Pixel)")
                .arg(size.width())
                .arg(size.height())
                .arg(kMaxImportPixels / 1000000));
    // A progressive JPEG can repeat its pixels over many scans, which the pixel limit alone does
    // not bound. At 8192 x 8192 the limit allows 16 scans, at 4096 x 4096 it allows 64.
    if (reader.format() == "jpeg") {
        const auto work =
            CheckJpegWork({reinterpret_cast<const unsigned char*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size())},
                          {.maxPixels = kMaxImportPixels, .maxPixelScans = kMaxImportPixelScans});
        if (!work.Ok())
            return Refused(FromWire(work.problem()));
    }
    // Applies the orientation kept in the metadata. A quarter turn swaps width and height after
    // the size check, but leaves the pixel count as it was.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return Refused(QCoreApplication::translate("ScenarioImport", "nicht lesbar (%1)")
                           .arg(reader.errorString()));
    return image;
}

// For 1920 x 1080 the width decides: the picture becomes 896 x 504 and is drawn 84 pixels down,
// with 84 black rows above and below.
QImage FitIntoMap(const QImage& picture) {
    QImage fitted(kMapWidth, kMapHeight, QImage::Format_RGB32);
    fitted.fill(Qt::black);
    // A very long or tall picture keeps a line of one pixel rather than none.
    const QSize size =
        picture.size().scaled(fitted.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&fitted);
    painter.drawImage(QPoint((kMapWidth - size.width()) / 2, (kMapHeight - size.height()) / 2),
                      scaled);
    return fitted;
}

// The frame is stored at whatever size it has; fitting it first is up to the caller. Name and
// encoding come before any change on disk, so a failure there leaves not even a new folder behind.
Result<std::string, QString> StoreScenarioPicture(const ScenarioPool& pool, std::string_view name,
                                                  const QImage& fitted) {
    if (CheckNewScenarioName(name) != ScenarioNameProblem::None)
        return Failed{QCoreApplication::translate("ScenarioImport",
                                                  "der Name ist kein gültiger Szenarioname")};
    const EncodedJpeg jpeg = EncodeJpeg(PixelsOf(fitted), kJpegQuality);
    if (!jpeg.Ok())
        return Failed{FromWire(jpeg.problem())};
    // The overload with an error code reports a failure instead of throwing; a folder that already
    // exists is no error.
    std::error_code error;
    std::filesystem::create_directories(pool.UserFolder(), error);
    if (error)
        return Failed{
            QCoreApplication::translate("ScenarioImport",
                                        "der Ordner \"%1\" kann nicht angelegt werden (%2)")
                .arg(QFile::decodeName(QByteArray::fromStdString(pool.UserFolder().string())),
                     QString::fromLocal8Bit(error.message()))};
    const std::string path = ScenarioPath(pool.UserFolder(), name).string();
    const std::string_view bytes(reinterpret_cast<const char*>(jpeg.value().data()),
                                 jpeg.value().size());
    const auto written = WriteFileAtomically(path, bytes);
    if (!written.Ok())
        return Failed{DescribeWriteFailure(written.problem())};
    // Hashed from the bytes just handed to the writer, so the file need not be read back.
    return Sha256Hex(bytes);
}

}  // namespace kartoplan
