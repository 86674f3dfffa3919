#pragma once
// The colours of the line kinds "1" to "6": blue, green, purple, red, white and yellow. A raw
// peer may send any other kind; those all get one grey, so they stay visible but stand out.
// The map's own copy of the client scene's colour table, until the two meet.

#include <QColor>
#include <string_view>

namespace kartoplan {

inline constexpr QRgb kUnknownKindColor = 0xFF808080;

QRgb KindColor(std::string_view kind);

}  // namespace kartoplan
