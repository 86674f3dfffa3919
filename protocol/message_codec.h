#pragma once
// The text envelope of every message: "command&field&field&..." or an open tail last.
// Texts are Windows-1252 bytes held in std::string; Unicode exists only at the widget edge.

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace kartoplan {

struct SplitText {
    std::string_view command;  // empty when the text holds no '&'
    std::string_view rest;
};

// The first '&' in [from, end), or end. A field is mostly a few bytes long: eight bytes at a
// time find its end here before memchr, faster on long text, would have started.
inline const char* FindAmpersand(const char* from, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kOnes = 0x0101010101010101u;
        constexpr int kWordsHere = 2;
        for (int i = 0; i < kWordsHere && end - from >= 8; ++i, from += 8) {
            uint64_t bytes = 0;
            std::memcpy(&bytes, from, sizeof bytes);
            // Zero where a byte is '&'; the lowest marked byte is the first zero one.
            const uint64_t x = bytes ^ (kOnes * '&');
            const uint64_t zeros = (x - kOnes) & ~x & (kOnes << 7);
            if (zeros != 0)
                return from + std::countr_zero(zeros) / 8;
        }
        if (end - from < 8) {
            while (from != end && *from != '&')
                ++from;
            return from;
        }
    }
    const void* found = std::memchr(from, '&', static_cast<std::size_t>(end - from));
    return found != nullptr ? static_cast<const char*>(found) : end;
}

// The position of the first '&' in text, or its size.
inline std::size_t AmpersandIn(std::string_view text) {
    return static_cast<std::size_t>(FindAmpersand(text.data(), text.data() + text.size()) -
                                    text.data());
}

// Text before the first '&' is the command, the text after it the rest. Without any '&' the
// command is empty and the whole text is the rest.
inline SplitText SplitCommand(std::string_view text) {
    const auto amp = AmpersandIn(text);
    if (amp == text.size())
        return {{}, text};
    return {text.substr(0, amp), text.substr(amp + 1)};
}

// Cuts the text before the first '&' off rest. When rest holds no '&', gives an empty field and
// leaves rest unchanged, so list loops must also stop when rest holds no '&' (HasField).
inline std::string_view NextField(std::string_view& rest) {
    const auto amp = AmpersandIn(rest);
    if (amp == rest.size())
        return {};
    const auto field = rest.substr(0, amp);
    rest.remove_prefix(amp + 1);
    return field;
}
inline bool HasField(std::string_view rest) {
    return AmpersandIn(rest) != rest.size();
}

// The plain text-to-integer conversion the peers rely on: optional sign, decimal digits
// (leading zeros allowed), 32-bit range; anything else is no number.
[[nodiscard]] std::optional<int32_t> ParseNumber(std::string_view field);
std::string FormatNumber(int64_t value);

struct LocalDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// "[dd.mm.yyyy hh:nn:ss]", the head of every host announcement.
std::string NowStamp(const LocalDateTime& now);

// Position ids are seconds of the day "hhnnss": six digits on the relayed add_object ("093015"),
// a plain number everywhere else ("93015").
int PositionIdValue(int hour, int minute, int second);
std::string PositionIdWire(int idValue);
std::string PositionIdStored(int idValue);
// The second of the day that follows id (235959 -> 0), for handing out distinct ids.
int NextPositionId(int idValue);

// Building is plain concatenation; nothing is escaped.
inline void AppendField(std::string& out, std::string_view field) {
    out.append(field);
    out.push_back('&');
}

}  // namespace kartoplan
