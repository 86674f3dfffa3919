#pragma once
// The three classic Windows faces the program draws with. Where a face is not installed, Wine's
// look-alikes (Debian package fonts-wine) are loaded, and failing that a metric-compatible or
// small face stands in. This is the one place that chooses them.

#include <QFont>

namespace kartoplan {

// Makes the substitutes known to the application; call once after the QApplication exists.
void InstallUiFonts();

// "MS Sans Serif", 8 points: the window font.
QFont WindowFont();
// Bold "Tahoma" of 8 points: user list, chat log and chat input.
QFont ChatFont();
// "Small Fonts" at the given point size: labels drawn on the map.
QFont SmallFont(int pointSize);
// "Tahoma" at the given point size and weight.
QFont TahomaFont(int pointSize, bool bold);

}  // namespace kartoplan
