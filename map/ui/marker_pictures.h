#pragma once
// The small pictures above the map, drawn here rather than shipped as files: the 48 x 19 side
// pictures of the two teams (a dot with a black rim, top centre) with the position's name written
// below the dot, and the 16 x 16 yellow pointer arrow whose tip is its top-left pixel.
// Everything else in them is transparent.

#include <QImage>
#include <QString>

namespace kartoplan {

inline constexpr int kMarkerWidth = 48;
inline constexpr int kMarkerHeight = 19;
inline constexpr int kPointerSize = 16;

// The side colour of the dot: light blue for the counter-terrorists, red-orange otherwise.
inline constexpr QRgb kCtDotColor = 0xFF11CFFF;
inline constexpr QRgb kTtDotColor = 0xFFFF4020;
// The colour of the name: aqua for the counter-terrorists, red otherwise.
inline constexpr QRgb kCtNameColor = 0xFF00FFFF;
inline constexpr QRgb kTtNameColor = 0xFFFF0000;

// The templates every marker copies (the side picture without a name).
const QImage& SidePicture(bool isCT);
// The side picture with the name in the side's colour with a 1-pixel black outline; a name wider
// than the picture is cut at its edges. At `scale` device pixels per map pixel: the dot enlarged
// as pixel art, the name drawn at that resolution.
QImage MarkerPicture(const QString& name, bool isCT, double scale);
const QImage& PointerPicture();

}  // namespace kartoplan
