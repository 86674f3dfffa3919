/*
 * Checks hex text and brings it to lower case, so that parsed fingerprints can be compared as
 * plain strings, and spaces them out for display.
 */
#include "session/certificate_fingerprint.h"

namespace kartoplan {
namespace {

constexpr std::size_t kGroupDigits = 4;

std::optional<char> LowerHexDigit(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))
        return c;
    if (c >= 'A' && c <= 'F')
        return static_cast<char>(c - 'A' + 'a');
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ParseFingerprint(std::string_view text) {
    if (text.size() != kFingerprintDigits)
        return std::nullopt;
    std::string fingerprint;
    fingerprint.reserve(kFingerprintDigits);
    for (const char c : text) {
        const auto digit = LowerHexDigit(c);
        if (!digit)
            return std::nullopt;
        fingerprint.push_back(*digit);
    }
    return fingerprint;
}

std::string GroupedFingerprint(std::string_view fingerprint) {
    std::string grouped;
    // The last group may be shorter, since substr stops at the end. 64 digits give sixteen groups
    // and fifteen blanks, 79 characters; empty text stays empty.
    for (std::size_t i = 0; i < fingerprint.size(); i += kGroupDigits) {
        if (i > 0)
            grouped.push_back(' ');
        grouped.append(fingerprint.substr(i, kGroupDigits));
    }
    return grouped;
}

}  // namespace kartoplan
