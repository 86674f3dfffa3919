#pragma once
// The one place that picks the map's fonts. Labels and marker names use "Small Fonts"; where
// that is missing, fontconfig substitutes. Sizes are in pixels as a 96-dpi screen renders the
// point size, and glyphs are not antialiased, so the outlined marker names stay crisp.

#include <QFont>

namespace kartoplan {

QFont SmallFont(int points);

}  // namespace kartoplan
