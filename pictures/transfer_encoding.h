#pragma once
// How a picture's bytes travel (docs/protocol.md, "Pictures"): the SHA-256 of the bytes in
// lower-case hex and the bytes in standard Base64, both through libcrypto, whose SHA-256 uses the
// CPU's own instructions. Plain C++ on purpose: nothing here knows pictures or messages.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kartoplan {

inline constexpr std::size_t kSha256HexChars = 64;

std::string Sha256Hex(std::string_view bytes);
bool IsSha256Hex(std::string_view text);

std::string EncodeBase64(std::string_view bytes);
// Standard Base64 with padding, no line breaks or other bytes, and no bits set after the last
// byte; nothing when the text is not that or decodes to more than maxBytes.
[[nodiscard]] std::optional<std::string> DecodeBase64(std::string_view text, std::size_t maxBytes);

}  // namespace kartoplan
