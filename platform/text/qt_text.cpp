/*
 * Converts between QString and Windows-1252 bytes, with a UTF-16 standard string as the step
 * between.
 */
#include "platform/text/qt_text.h"

#include "protocol/windows1252.h"

namespace kartoplan {

QString FromWire(std::string_view bytes) {
    return QString::fromStdU16String(DecodeWindows1252(bytes));
}

std::string ToWire(const QString& text) {
    return EncodeWindows1252(text.toStdU16String());
}

}  // namespace kartoplan
