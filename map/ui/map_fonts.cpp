/*
 * Converts points to whole pixels, rounded to the nearest: 7 points become 9.
 */
#include "map/ui/map_fonts.h"

namespace kartoplan {

QFont SmallFont(int points) {
    QFont font(QStringLiteral("Small Fonts"));
    font.setPixelSize((points * 96 + 36) / 72);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace kartoplan
