#include "pictures/transfer_encoding.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

namespace kartoplan {
namespace {

// libcrypto's block calls count in int; texts go through in pieces of these sizes (a multiple
// of 4 characters, of 3 bytes).
constexpr std::size_t kDecodePieceChars = 4 * 16384;
constexpr std::size_t kEncodePieceBytes = 3 * 16384;

const unsigned char* Bytes(const char* text) {
    return reinterpret_cast<const unsigned char*>(text);
}

unsigned char* Bytes(char* text) {
    return reinterpret_cast<unsigned char*>(text);
}

// The "=" that end a text: none, one or two.
std::size_t PaddingOf(std::string_view text) {
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    return padding;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1 ||
        length * 2 != kSha256HexChars) {
        return {};  // only without memory; an empty hash matches no picture
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(kSha256HexChars, '\0');
    for (unsigned int i = 0; i < length; ++i) {
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 0xF];
    }
    return hex;
}

bool IsSha256Hex(std::string_view text) {
    return text.size() == kSha256HexChars && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string EncodeBase64(std::string_view bytes) {
    std::string text((bytes.size() + 2) / 3 * 4, '\0');
    std::size_t written = 0;
    for (std::size_t at = 0; at < bytes.size(); at += kEncodePieceBytes) {
        const std::size_t piece = std::min(kEncodePieceBytes, bytes.size() - at);
        // It ends each piece with a NUL, on the next piece's first character or the string's own.
        written += static_cast<std::size_t>(EVP_EncodeBlock(
            Bytes(text.data() + written), Bytes(bytes.data() + at), static_cast<int>(piece)));
    }
    return text;
}

std::optional<std::string> DecodeBase64(std::string_view text, std::size_t maxBytes) {
    if (text.size() % 4 != 0 || text.size() / 4 * 3 > maxBytes + 2)
        return std::nullopt;
    if (text.empty())
        return std::string();
    // libcrypto reads "=" as the letter of 0 anywhere and skips blanks at either end, so both
    // are checked here: "=" only as the last one or two characters, and every piece must decode
    // to all its characters' bytes (a blank skipped or any other character fails it).
    const std::size_t padding = PaddingOf(text);
    if (std::memchr(text.data(), '=', text.size() - padding) != nullptr)
        return std::nullopt;
    std::string bytes(text.size() / 4 * 3, '\0');
    for (std::size_t at = 0; at < text.size(); at += kDecodePieceChars) {
        const std::size_t piece = std::min(kDecodePieceChars, text.size() - at);
        if (EVP_DecodeBlock(Bytes(bytes.data() + at / 4 * 3), Bytes(text.data() + at),
                            static_cast<int>(piece)) != static_cast<int>(piece / 4 * 3)) {
            return std::nullopt;
        }
    }
    // The padding decodes to zero bytes; a one there is a bit set after the last byte, which
    // has a single spelling.
    const std::size_t length = bytes.size() - padding;
    if (length > maxBytes || std::any_of(bytes.begin() + static_cast<std::ptrdiff_t>(length),
                                         bytes.end(), [](char byte) { return byte != 0; })) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace kartoplan
