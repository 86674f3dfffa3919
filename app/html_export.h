#pragma once
// A round as one self-contained web page (--export-html, "Plan exportieren..."): the scenario's
// own JPEG as a data: URL, each phase's lines and text markers drawn on a canvas pixel for pixel
// as the map draws them (the labels as the program's own glyph pixels, so no font is needed),
// the position markers and the pointer as the map's small pictures, the phases' names, buttons
// and the arrow keys to step, the glides between them. A Content-Security-Policy lets the page
// load nothing from outside. Every text of the plan reaches the page escaped for where it
// stands: HTML text and attributes, or JSON inside the script (with "<", ">", "&" and the line
// separators U+2028 and U+2029 as \u escapes), converted from Windows-1252 to UTF-8.

#include <QByteArray>
#include <string_view>

#include "map/round.h"

namespace kartoplan {

// `jpeg`: the map, the scenario picture's file (or it with the callouts drawn in); empty without
// one (a black map).
QByteArray RoundHtml(const Round& round, std::string_view jpeg);

}  // namespace kartoplan
