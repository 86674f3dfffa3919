#pragma once
// The entry forms of the scene as they travel: a position, a line and a text marker, their
// fields each closed by "&", and how they are cut off a payload and converted.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kartoplan {

struct PositionEntry {
    int id = 0;
    int x = 0;
    int y = 0;
    std::string name;
    std::string team;  // "CT" or "TT"; anything but "CT" counts as terrorists

    bool IsCT() const { return team == "CT"; }
    bool operator==(const PositionEntry&) const = default;
};

struct LineEntry {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    std::string kind;  // a LineKind "1".."6"; others are drawn in the fallback colour

    // The stored form, numbers as converted: "7&12&100&30&4&".
    std::string Format() const;
    bool operator==(const LineEntry&) const = default;
};

struct TextEntry {
    std::string text;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    std::string kind;

    // The stored form: "Smoke B&500&100&560&120&6&".
    std::string Format() const;
    bool operator==(const TextEntry&) const = default;
};

// One entry cut off the front of a payload. On failure `badField` holds the first field
// that was no number; what was cut stays cut.
template <typename Entry>
struct CutEntry {
    std::optional<Entry> entry;
    std::string badField;
    std::string fields;  // the fields as cut, each followed by "&"
    // Every number as a conversion writes it back (no sign "+", no leading zero): the fields
    // as cut are then the entry's stored form.
    bool canonical = true;

    explicit operator bool() const { return entry.has_value(); }
};

CutEntry<PositionEntry> CutPositionEntry(std::string_view& rest);
CutEntry<LineEntry> CutLineEntry(std::string_view& rest);
CutEntry<TextEntry> CutTextEntry(std::string_view& rest);

// Windows colour values 0x00BBGGRR of the six line kinds. Any other kind, which only a
// foreign peer can send, is drawn light grey (kFallbackLineColor).
inline constexpr uint32_t kFallbackLineColor = 0x00C0C0C0;
uint32_t LineColor(std::string_view kind);

// The cue of a relayed line: grenades have their own, every other kind "_line".
std::string_view LineCue(std::string_view kind);

}  // namespace kartoplan
