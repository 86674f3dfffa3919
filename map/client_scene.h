#pragma once
// The client's copy of the scene: the shown scenario, the line and text-marker lists in the
// order received, a record of every position marker in creation order, and the pointer.
// Widgets draw from it; the dispatcher keeps it in step with the host's relays.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kartoplan {

struct PositionEntry {
    int id = 0;
    int x = 0;
    int y = 0;
    std::string name;
    std::string team;  // "CT" or "TT"; anything but "CT" counts as terrorists

    bool IsCT() const { return team == "CT"; }
};

struct LineEntry {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    std::string kind;  // a LineKind "1".."6"; others are drawn in the fallback colour

    // The stored form, numbers as converted: "7&12&100&30&4&".
    std::string Format() const;
};

struct TextEntry {
    std::string text;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    std::string kind;
};

// One entry cut off the front of a payload. On failure `badField` holds the first field
// that was no number; what was cut stays cut.
template <typename Entry>
struct CutEntry {
    std::optional<Entry> entry;
    std::string badField;
    std::string fields;  // the fields as cut, each followed by "&"

    explicit operator bool() const { return entry.has_value(); }
};

CutEntry<PositionEntry> CutPositionEntry(std::string_view& rest);
CutEntry<LineEntry> CutLineEntry(std::string_view& rest);
CutEntry<TextEntry> CutTextEntry(std::string_view& rest);

// Parses one stored entry whole (for redrawing); nothing when a number field is no number.
std::optional<LineEntry> ParseLineEntry(std::string_view stored);
std::optional<TextEntry> ParseTextEntry(std::string_view stored);

// Windows colour values 0x00BBGGRR of the six line kinds. Any other kind, which only a
// foreign peer can send, is drawn light grey (kFallbackLineColor).
inline constexpr uint32_t kFallbackLineColor = 0x00C0C0C0;
uint32_t LineColor(std::string_view kind);

// The cue of a relayed line: grenades have their own, every other kind "_line".
std::string_view LineCue(std::string_view kind);

struct PointerPoint {
    int x = 0;
    int y = 0;
};

// A session holds at most this many positions; a client shows no more, whatever a host or a
// recording sends.
inline constexpr std::size_t kMaxPositions = 16;

class ClientScene {
  public:
    // The scenario whose picture is shown; empty while none is.
    const std::string& Scenario() const { return scenario_; }
    void SetScenario(std::string name) { scenario_ = std::move(name); }

    std::vector<std::string>& ShownLines() { return shownLines_; }
    const std::vector<std::string>& ShownLines() const { return shownLines_; }
    std::vector<std::string>& ShownTexts() { return shownTexts_; }
    const std::vector<std::string>& ShownTexts() const { return shownTexts_; }

    // Markers in creation order; the map view keeps its marker controls in the same order,
    // so an index here names the same marker there.
    const std::vector<PositionEntry>& Markers() const { return markers_; }
    bool MarkersFull() const { return markers_.size() >= kMaxPositions; }
    void AddMarker(PositionEntry entry) { markers_.push_back(std::move(entry)); }
    std::optional<std::size_t> FirstMarkerWithId(int id) const;
    void MoveMarker(std::size_t index, int x, int y);
    void RemoveMarker(std::size_t index);
    void ClearMarkers() { markers_.clear(); }

    const std::optional<PointerPoint>& Pointer() const { return pointer_; }
    void SetPointer(PointerPoint point) { pointer_ = point; }
    void ClearPointer() { pointer_.reset(); }

    // The client's part of the local reset: everything empty, pointer hidden.
    void Clear();

  private:
    std::string scenario_;
    std::vector<std::string> shownLines_;
    std::vector<std::string> shownTexts_;
    std::vector<PositionEntry> markers_;
    std::optional<PointerPoint> pointer_;
};

}  // namespace kartoplan
