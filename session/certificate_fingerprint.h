#pragma once
// A host certificate's fingerprint: the SHA-256 of its DER bytes. Written as 64 lower-case hex
// digits without separators in links ("?fp=") and in the settings, and in sixteen groups of four
// for people to compare ("3f2a 9c01 ...").

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kartoplan {

inline constexpr std::size_t kFingerprintDigits = 64;

// The fingerprint in its stored form, from 64 hex digits of either case; nothing for any other
// text.
[[nodiscard]] std::optional<std::string> ParseFingerprint(std::string_view text);

// The stored form in groups of four digits, separated by blanks.
std::string GroupedFingerprint(std::string_view fingerprint);

}  // namespace kartoplan
