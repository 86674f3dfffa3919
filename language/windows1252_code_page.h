#pragma once
// The Windows-1252 code page itself: which Unicode character each byte stands for. Kept at the
// bottom of the layers so that the program's own texts can be converted from their UTF-8
// sources; protocol/windows1252.h builds the conversions and comparisons on it.

#include <optional>

namespace kartoplan {

char16_t ToUnicode(unsigned char byte);
// The byte for a Unicode character, or nothing when Windows-1252 cannot carry it.
[[nodiscard]] std::optional<unsigned char> FromUnicode(char32_t character);

}  // namespace kartoplan
