#pragma once
// The three classic Windows faces the program draws with. Where a face is not installed, Wine's
// look-alikes (Debian package fonts-wine) are loaded, and failing that a metric-compatible or
// small face stands in. This is the one place that chooses them.
//
// Wine's "MS Sans Serif" is a bitmap face of one weight: above a device pixel ratio of 1 its
// glyphs stay 1 x, and asked for bold it draws normal. There a scalable sans with a bold face
// (Liberation Sans, else DejaVu Sans) of the same point size stands in. The ratio is read when
// a font is asked for: the highest of the screens (QGuiApplication::devicePixelRatio, which
// includes QT_SCALE_FACTOR), so a window moved between screens keeps a face that is crisp on
// the sharper one. A screen of a higher ratio attached later takes effect at the next start.

#include <QFont>

namespace kartoplan {

// Makes the substitutes known to the application; call once after the QApplication exists.
void InstallUiFonts();

// "MS Sans Serif", 8 points: the window font; the scalable stand-in above a ratio of 1.
QFont WindowFont();
// `font` made bold in a face that has a bold weight: the scalable stand-in of the same point
// size when `font`'s face is a bitmap face without one.
QFont BoldFont(const QFont& font);
// Bold "Tahoma" of 8 points: user list, chat log and chat input.
QFont ChatFont();
// "Small Fonts" at the given point size: labels drawn on the map.
QFont SmallFont(int pointSize);
// The same labels drawn finer than one device pixel per map pixel: SmallFont's face where it
// scales, else a scalable sans of its pixel size whose capitals and small letters are as high
// as those of Wine's bitmap "Small Fonts"; smoothed.
QFont FineSmallFont(int pointSize);
// The scalable sans the window's stand-ins use (Liberation Sans, else DejaVu Sans), for the
// captions and pages of exports, which leave the screen and must scale.
QFont DocumentFont(int pointSize, bool bold);
// "Tahoma" at the given point size and weight.
QFont TahomaFont(int pointSize, bool bold);

}  // namespace kartoplan
