/*
 * Reads the utility settings from a small line-based text, starting from the built-in values and
 * overwriting them entry by entry. The file reader fetches the bytes and hands them to the parser,
 * which splits each line into a keyword and its values. The first bad line ends parsing, and the
 * partly filled data is dropped in favour of fresh built-in values together with a reason. Callers
 * thus get usable data in every case and tell from the problem text whether the file counted.
 */
#include "map/utility_data.h"

#include <charconv>

#include "files/regular_file.h"
#include "language/local_text.h"
#include "map/text_lines.h"

namespace kartoplan {
namespace {

constexpr std::string_view kRunning = "running";
constexpr std::string_view kWalking = "walking";
constexpr std::string_view kIcon = "icon";
constexpr char kCommentMark = '#';

// The whole text must be digits: "250" gives 250, "250x" stops early and is refused. The minus
// test is needed for "-0", which parses to 0, and for other negatives, which pass the upper limit.
// Empty text fails in from_chars, before front() could be called on it.
std::optional<int> SmallNumber(std::string_view text, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.front() == '-' ||
        value > most)
        return std::nullopt;
    return value;
}

// A bare name of letters, digits, "_", "-" and ".", not hidden, ending in ".png" or ".svg".
bool IsIconFileName(std::string_view name) {
    if (name.size() > kMaxIconFileNameBytes || name.starts_with('.') ||
        !(name.ends_with(".png") || name.ends_with(".svg")))
        return false;
    // Neither slash nor backslash is allowed, so the name cannot lead out of the icons' folder.
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!allowed)
            return false;
    }
    return true;
}

// Cuts at a single blank: "icon 3 a.png" gives "icon" and leaves "3 a.png". Without a blank the
// whole text is the word and the rest becomes empty. A doubled blank yields an empty word or a
// rest starting with a blank, which the callers refuse.
std::string_view CutWord(std::string_view& rest) {
    const auto blank = rest.find(' ');
    const std::string_view word = rest.substr(0, blank);
    rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
    return word;
}

UtilityDataRead Refused(std::string reason) {
    return {ShippedUtilityData(),
            FillText(LocalText("UtilityData",
                               "Die Datei utility.txt ist fehlerhaft (%1), es gelten die "
                               "mitgelieferten Werte."),
                     {reason})};
}

UtilityDataRead RefusedLine(int line, std::string_view what) {
    return Refused(
        FillText(LocalText("UtilityData", "Zeile %1: %2"), {std::to_string(line), what}));
}

}  // namespace

UtilityData ShippedUtilityData() {
    UtilityData data;
    // The order must follow UtilityKindIndex; the speeds come from the defaults of their struct.
    data.iconFiles = {"smoke.png",      "flash.png", "he.png",
                      "incendiary.png", "decoy.png", "bomb.png"};
    return data;
}

UtilityDataRead ParseUtilityData(std::string_view bytes) {
    if (bytes.size() > kMaxUtilityDataBytes)
        return Refused(FillText(LocalText("UtilityData", "größer als %1 Bytes"),
                                {std::to_string(kMaxUtilityDataBytes)}));
    UtilityData data = ShippedUtilityData();
    bool seenRunning = false;
    bool seenWalking = false;
    std::array<bool, kUtilityKinds.size()> seenIcon{};
    TextLines lines(bytes);
    std::string_view line;
    while (lines.Next(line)) {
        // The mark counts at the very start of a line. After a leading blank the keyword is empty,
        // and the line is refused as unknown.
        if (line.empty() || line.front() == kCommentMark)
            continue;
        std::string_view rest = line;
        const std::string_view keyword = CutWord(rest);
        if (keyword == kRunning || keyword == kWalking) {
            bool& seen = keyword == kRunning ? seenRunning : seenWalking;
            const auto speed = rest.empty() ? std::nullopt : SmallNumber(rest, kMaxMovementSpeed);
            // Speeds run from 1 to kMaxMovementSpeed; SmallNumber lets 0 through, so it is refused
            // here.
            if (!speed || *speed == 0)
                return RefusedLine(lines.Number(),
                                   LocalText("UtilityData", "keine gültige Geschwindigkeit"));
            // A repeated entry is refused even with the same value, so no rule is needed on which
            // one wins.
            if (seen)
                return RefusedLine(lines.Number(), LocalText("UtilityData", "ein zweites Mal"));
            seen = true;
            (keyword == kRunning ? data.speeds.running : data.speeds.walking) = *speed;
            continue;
        }
        if (keyword == kIcon) {
            const std::string_view id = CutWord(rest);
            // The number is limited to one byte's range; UtilityKindOfId then decides whether it
            // names a kind.
            const auto number = id.empty() ? std::nullopt : SmallNumber(id, 255);
            const auto kind = number ? UtilityKindOfId(*number) : std::nullopt;
            if (!kind)
                return RefusedLine(lines.Number(), LocalText("UtilityData", "keine Granatenart"));
            // The rest is everything after the id, so a further word or a trailing blank makes the
            // name invalid.
            if (!IsIconFileName(rest))
                return RefusedLine(lines.Number(),
                                   LocalText("UtilityData", "kein gültiger Dateiname"));
            bool& seen = seenIcon[UtilityKindIndex(*kind)];
            if (seen)
                return RefusedLine(lines.Number(), LocalText("UtilityData", "ein zweites Mal"));
            seen = true;
            data.iconFiles[UtilityKindIndex(*kind)] = std::string(rest);
            continue;
        }
        return RefusedLine(lines.Number(), LocalText("UtilityData", "unbekannter Eintrag"));
    }
    return {std::move(data), std::nullopt};
}

UtilityDataRead ReadUtilityDataFile(const std::filesystem::path& folder) {
    const auto read =
        ReadFileBeneath(folder, std::string(kUtilityDataFileName), kMaxUtilityDataBytes);
    if (read.Ok())
        return ParseUtilityData(read.value().bytes);
    switch (read.problem().problem) {
        case BeneathProblem::Missing:
            return Refused(LocalText("UtilityData", "nicht vorhanden"));
        case BeneathProblem::TooLarge:
            return Refused(FillText(LocalText("UtilityData", "größer als %1 Bytes"),
                                    {std::to_string(kMaxUtilityDataBytes)}));
        case BeneathProblem::Empty:
            // An empty file counts as one without entries: the built-in values apply and no
            // problem is reported, unlike for a missing file.
            return ParseUtilityData({});
        default:
            break;
    }
    return Refused(LocalText("UtilityData", "nicht lesbar"));
}

}  // namespace kartoplan
