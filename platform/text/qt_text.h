#pragma once
// The widget edge of text: Windows-1252 bytes of the wire and files to and from QString.

#include <QString>
#include <string>
#include <string_view>

namespace kartoplan {

QString FromWire(std::string_view bytes);
// Characters Windows-1252 cannot carry become "?"; the inputs refuse them before this.
std::string ToWire(const QString& text);

}  // namespace kartoplan
