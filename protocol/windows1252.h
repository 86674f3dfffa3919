#pragma once
// Windows-1252 over its code page (language/windows1252_code_page.h): conversion to and from
// Unicode (for the widget edge) and the case-insensitive comparison of user names that host and
// client share.

#include <string>
#include <string_view>

#include "language/windows1252_code_page.h"

namespace kartoplan {

std::u16string DecodeWindows1252(std::string_view bytes);
// Characters Windows-1252 cannot carry become `replacement`.
std::string EncodeWindows1252(std::u16string_view text, char replacement = '?');
// One decoded character appended as UTF-8; Windows-1252 decodes to the Basic Multilingual Plane
// only, so no surrogate pairs occur.
void AppendUtf8(std::string& out, char16_t c);

// Letter case folded, umlauts and the other Windows-1252 letters included.
unsigned char FoldCase(unsigned char byte);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Control characters: 0x00-0x1F and 0x7F (the bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D are
// undefined in Windows-1252 and count as control characters too).
bool IsControlByte(unsigned char byte);

}  // namespace kartoplan
