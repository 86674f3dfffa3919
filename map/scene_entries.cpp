/*
 * Cuts positions, lines and text markers off the front of a payload and writes lines and text
 * markers back in their stored form. Each Cut function first takes all its fields, which moves the
 * caller's view on, and only then converts the numbers. A bad number therefore leaves the result
 * without an entry while the payload already stands behind it. Kinds stay text throughout;
 * LineColor and LineCue give unknown ones a fallback.
 */
#include "map/scene_entries.h"

#include <array>

#include "protocol/message_codec.h"

namespace kartoplan {
namespace {

// Cuts N fields off rest (missing ones come out empty) and keeps them as cut.
template <std::size_t N>
std::array<std::string_view, N> CutFields(std::string_view& rest, std::string& asCut) {
    const std::string_view before = rest;
    bool whole = true;
    std::array<std::string_view, N> fields;
    for (auto& field : fields) {
        // Asked while the field still stands at the front of rest; one missing field keeps whole
        // false for the remaining ones.
        whole = whole && HasField(rest);
        field = NextField(rest);
    }
    if (whole) {
        // The difference in size is what the loop consumed, separators included. For five fields
        // of "7&12&100&30&4&8&" that is 16 - 2 = 14 bytes, copied in one go.
        asCut.assign(before.substr(0, before.size() - rest.size()));
        return fields;
    }
    // A payload that ends early gets its missing fields written as empty ones: "7&12&" cut for
    // five fields is kept as "7&12&&&&".
    for (const auto field : fields)
        AppendField(asCut, field);
    return fields;
}

// Whether a number field reads as a conversion writes it.
bool IsCanonicalNumber(std::string_view field) {
    if (field.starts_with('-'))
        field.remove_prefix(1);
    // A lone "0" needs its own branch, since the test for a leading zero would refuse it; "007"
    // and "+7" fail.
    return !field.empty() && field != "0" ? field.front() != '0' && field.front() != '+'
                                          : field == "0";
}

// Converts the named fields in order; stops at the first that is no number.
template <std::size_t N, std::size_t M, typename Entry>
bool ConvertNumbers(const std::array<std::string_view, N>& fields,
                    const std::array<std::size_t, M>& which, std::array<int, M>& out,
                    CutEntry<Entry>& cut) {
    for (std::size_t i = 0; i < M; ++i) {
        // `which` holds places in fields, and out follows its order: with {1, 2, 3, 4} field 1
        // lands in out[0].
        const std::string_view field = fields[which[i]];
        const auto value = ParseNumber(field);
        if (!value) {
            cut.badField = std::string(field);
            return false;
        }
        cut.canonical = cut.canonical && IsCanonicalNumber(field);
        out[i] = *value;
    }
    return true;
}

}  // namespace

std::string LineEntry::Format() const {
    std::string out;
    out.reserve(5 * 12 + kind.size());  // one allocation: a plan shows thousands
    AppendField(out, FormatNumber(x1));
    AppendField(out, FormatNumber(y1));
    AppendField(out, FormatNumber(x2));
    AppendField(out, FormatNumber(y2));
    AppendField(out, kind);
    return out;
}

std::string TextEntry::Format() const {
    std::string out;
    // Each number takes up to 12 bytes ("-2147483648" and its separator); the last 2 are the
    // separators after text and kind.
    out.reserve(text.size() + 4 * 12 + kind.size() + 2);
    AppendField(out, text);
    AppendField(out, FormatNumber(x1));
    AppendField(out, FormatNumber(y1));
    AppendField(out, FormatNumber(x2));
    AppendField(out, FormatNumber(y2));
    AppendField(out, kind);
    return out;
}

CutEntry<PositionEntry> CutPositionEntry(std::string_view& rest) {
    CutEntry<PositionEntry> result;
    const auto f = CutFields<5>(rest, result.fields);
    std::array<int, 3> n{};
    if (!ConvertNumbers(f, std::array<std::size_t, 3>{0, 1, 2}, n, result))
        return result;
    // Name and team are taken as they came; only id, x and y can make the entry fail.
    result.entry = PositionEntry{n[0], n[1], n[2], std::string(f[3]), std::string(f[4])};
    return result;
}

CutEntry<LineEntry> CutLineEntry(std::string_view& rest) {
    CutEntry<LineEntry> result;
    const auto f = CutFields<5>(rest, result.fields);
    std::array<int, 4> n{};
    if (!ConvertNumbers(f, std::array<std::size_t, 4>{0, 1, 2, 3}, n, result)) {
        return result;
    }
    result.entry = LineEntry{n[0], n[1], n[2], n[3], std::string(f[4])};
    return result;
}

CutEntry<TextEntry> CutTextEntry(std::string_view& rest) {
    CutEntry<TextEntry> result;
    const auto f = CutFields<6>(rest, result.fields);
    std::array<int, 4> n{};
    // The text comes first, so the numbers start at field 1: "Smoke B&500&100&560&120&6&" gives
    // 500, 100, 560, 120 and the kind "6".
    if (!ConvertNumbers(f, std::array<std::size_t, 4>{1, 2, 3, 4}, n, result)) {
        return result;
    }
    result.entry = TextEntry{std::string(f[0]), n[0], n[1], n[2], n[3], std::string(f[5])};
    return result;
}

uint32_t LineColor(std::string_view kind) {
    // Keeps front() off an empty kind, and keeps "12" from being read as "1".
    if (kind.size() == 1) {
        switch (kind.front()) {
            case '1':
                return 0x00FF0000;  // blue
            case '2':
                return 0x0000FF00;  // green
            case '3':
                return 0x00FF00FF;  // purple
            case '4':
                return 0x000000FF;  // red
            case '5':
                return 0x00FFFFFF;  // white
            case '6':
                return 0x0000FFFF;  // yellow
            default:
                break;
        }
    }
    return kFallbackLineColor;
}

std::string_view LineCue(std::string_view kind) {
    if (kind == "3")
        return "_smoke";
    if (kind == "4")
        return "_he";
    if (kind == "5")
        return "_flash";
    return "_line";
}

}  // namespace kartoplan
