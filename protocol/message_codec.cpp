/*
 * Converts numbers, time stamps and position ids between values and message text. A position id
 * packs hour, minute and second as decimal digits, so it is built by PositionIdValue and advanced
 * by NextPositionId rather than by adding one.
 */
#include "protocol/message_codec.h"

#include <charconv>
#include <cstdio>

namespace kartoplan {

std::optional<int32_t> ParseNumber(std::string_view field) {
    if (field.empty())
        return std::nullopt;
    bool negative = false;
    if (field.front() == '-' || field.front() == '+') {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    if (field.empty())
        return std::nullopt;
    int64_t value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Allows one more than INT32_MAX because the sign is applied later and -2147483648 is
        // valid; the final range check refuses the same digits without a minus. Testing at each
        // digit also keeps long input from overflowing value.
        if (value > int64_t{INT32_MAX} + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

std::string FormatNumber(int64_t value) {
    // The longest int64_t takes 20 characters with its sign, so to_chars always has room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string NowStamp(const LocalDateTime& t) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "[%02d.%02d.%04d %02d:%02d:%02d]", t.day, t.month, t.year,
                  t.hour, t.minute, t.second);
    return buffer;
}

int PositionIdValue(int hour, int minute, int second) {
    return hour * 10000 + minute * 100 + second;
}

std::string PositionIdWire(int idValue) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%06d", idValue);
    return buffer;
}

std::string PositionIdStored(int idValue) {
    return FormatNumber(idValue);
}

int NextPositionId(int idValue) {
    int hour = idValue / 10000;
    int minute = idValue / 100 % 100;
    int second = idValue % 100 + 1;
    // Carries upwards: 95959 becomes second 60, then minute 60, then hour 10, giving 100000.
    if (second == 60) {
        second = 0;
        ++minute;
    }
    if (minute == 60) {
        minute = 0;
        ++hour;
    }
    if (hour == 24)
        hour = 0;
    return PositionIdValue(hour, minute, second);
}

}  // namespace kartoplan
