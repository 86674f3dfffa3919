/*
 * Converts text through the code page's ToUnicode and FromUnicode, and folds letter case on the
 * bytes themselves, so names are compared without decoding. Decoding gives one UTF-16 unit for
 * each byte.
 */
#include "protocol/windows1252.h"

namespace kartoplan {

std::u16string DecodeWindows1252(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (const char b : bytes)
        text.push_back(ToUnicode(static_cast<unsigned char>(b)));
    return text;
}

std::string EncodeWindows1252(std::u16string_view text, char replacement) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A surrogate pair is one character outside the code page.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())
            ++i;
        // Surrogates skip the lookup, so a pair costs one replacement byte and a lone low
        // surrogate does too.
        const auto byte = (c >= 0xD800 && c <= 0xDFFF) ? std::nullopt : FromUnicode(c);
        bytes.push_back(byte ? static_cast<char>(*byte) : replacement);
    }
    return bytes;
}

unsigned char FoldCase(unsigned char b) {
    if (b >= 'A' && b <= 'Z')
        return static_cast<unsigned char>(b + 32);
    // Capitals here lie 32 below their small letters: 0xC4 (Ä) gives 0xE4 (ä). 0xD7 is the
    // multiplication sign and would otherwise turn into 0xF7, the division sign.
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7)
        return static_cast<unsigned char>(b + 32);
    // These four pairs lie at other distances, 0x8A to 0x9A being 16 and 0x9F to 0xFF being 96.
    switch (b) {
        case 0x8A:
            return 0x9A;  // Š
        case 0x8C:
            return 0x9C;  // Œ
        case 0x8E:
            return 0x9E;  // Ž
        case 0x9F:
            return 0xFF;  // Ÿ
        default:
            return b;
    }
}

void AppendUtf8(std::string& out, char16_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // The euro sign, 0x20AC, becomes 0xE2 0x82 0xAC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(a[i])) !=
            FoldCase(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool IsControlByte(unsigned char b) {
    // The undefined bytes are the ones the code page maps to themselves.
    return b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F && ToUnicode(b) == b);
}

}  // namespace kartoplan
