/*
 * Turns wire bytes into UTF-8 for the log, one byte at a time.
 */
#include "session/host_event.h"

#include "protocol/windows1252.h"

namespace kartoplan {

std::string LogText(std::string_view windows1252) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(windows1252.size());
    for (const char c : windows1252) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsControlByte(byte) || byte == '\\') {
            // High half of the byte first, then the low: a backslash, 0x5C, comes out as \x5C.
            out.append("\\x").push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        } else {
            AppendUtf8(out, ToUnicode(byte));
        }
    }
    return out;
}

}  // namespace kartoplan
