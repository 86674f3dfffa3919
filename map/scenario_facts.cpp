/*
 * Turns a scenario's facts into text and back: a version line, then keyword lines whose fields
 * each close with "&". One FactsParser per call does the reading: Run splits a line into fields_,
 * the Take methods check those and fill facts_, and the result is handed out only once the whole
 * text is accepted. FormatScenarioFacts writes the same keywords with their fields in the same
 * order, so a change to a line's layout has to be made on both sides. The file functions wrap
 * these two and turn file errors into a FactsProblem, which FactsProblemReason puts into words.
 */
#include "map/scenario_facts.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "files/atomic_file.h"
#include "files/regular_file.h"
#include "language/local_text.h"
#include "map/keyword_lines.h"
#include "map/scenario_file.h"
#include "map/text_lines.h"
#include "pictures/transfer_encoding.h"
#include "protocol/message_codec.h"
#include "protocol/windows1252.h"

namespace kartoplan {
namespace {

constexpr std::string_view kPicture = "picture";
constexpr std::string_view kScale = "scale";
constexpr std::string_view kArea = "area";
constexpr std::string_view kCallout = "callout";
constexpr std::string_view kLineup = "lineup";
// Must leave room for what FormatScale writes. The longest text for a scale in range has 20
// characters: "0.0" and 17 significant digits.
constexpr std::size_t kMaxScaleChars = 24;
// One past the longest callout, so that a polygon of one point too many is named as such.
constexpr std::size_t kMaxFieldsOfALine = 1 + 2 * (kMaxCalloutPoints + 1);

// In the order of ThrowStyle: the reader turns a word's index into the enum value, the writer does
// the reverse. "jumping" is index 2, ThrowStyle::Jumping.
constexpr std::array<std::string_view, 3> kThrowStyleWords = {"standing", "running", "jumping"};

void AppendPoint(std::string& out, MapPoint point) {
    AppendField(out, FormatNumber(point.x));
    AppendField(out, FormatNumber(point.y));
}

// Without a precision, std::to_chars writes the shortest digits that read back as the same double,
// whatever the locale: 4.4 gives "4.4" and 50.0 gives "50". Fixed notation is needed because
// TakeScale refuses exponents.
std::string FormatScale(double scale) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, scale, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

// What is wrong with one line; nothing when it is fine.
using Fault = std::optional<std::string>;

// Every field closed by "&" and nothing after the last; at most `most` of them.
Fault ClosedFields(std::string_view value, std::size_t most, std::vector<std::string_view>& out) {
    // The vector is reused from line to line, so the fields of the line before must go first. An
    // empty value leaves it empty without a fault; the Take methods then object to the count.
    out.clear();
    while (!value.empty()) {
        if (out.size() == most)
            return FillText(LocalText("ScenarioFacts", "mehr als %1 Felder"),
                            {std::to_string(most)});
        // A rest without its "&" is refused instead of being taken as a last field, so a line that
        // was cut short does not pass as a shorter value.
        if (!HasField(value))
            return LocalText("ScenarioFacts", "ein Feld ohne abschließendes \"&\"");
        out.push_back(NextField(value));
    }
    return std::nullopt;
}

Fault FieldCount(const std::vector<std::string_view>& fields, std::size_t count) {
    if (fields.size() == count)
        return std::nullopt;
    return FillText(LocalText("ScenarioFacts", "%1 Felder erwartet"), {std::to_string(count)});
}

Fault Point(std::string_view x, std::string_view y, MapPoint& out) {
    const auto px = ParseNumber(x);
    const auto py = ParseNumber(y);
    // The message quotes the first coordinate that failed: x when x is no number, otherwise y. It
    // is cut to 16 bytes to keep a chat line short.
    if (!px || !py)
        return FillText(LocalText("ScenarioFacts", "\"%1\" ist keine Zahl"),
                        {(px ? y : x).substr(0, 16)});
    // Set before the range check because the message formats it. After a fault `out` may therefore
    // hold a point off the map, and callers must drop it.
    out = {*px, *py};
    if (!IsOnFactsMap(out))
        return FillText(LocalText("ScenarioFacts", "der Punkt %1, %2 liegt nicht auf der Karte"),
                        {FormatNumber(out.x), FormatNumber(out.y)});
    return std::nullopt;
}

// IsFactsName alone decides; the tests after it only choose the message. A new rule there needs
// its own message here, or it is reported as the last one.
Fault Name(std::string_view name) {
    if (IsFactsName(name))
        return std::nullopt;
    if (name.empty())
        return LocalText("ScenarioFacts", "ein leerer Name");
    if (name.size() > kMaxFactsNameBytes)
        return FillText(LocalText("ScenarioFacts", "ein Name länger als %1 Zeichen"),
                        {std::to_string(kMaxFactsNameBytes)});
    return LocalText("ScenarioFacts", "ein Name mit \"&\" oder Steuerzeichen");
}

std::optional<UtilityKind> KindField(std::string_view field) {
    const auto id = ParseNumber(field);
    // Writing the number back and comparing allows each kind exactly one spelling, the one
    // FormatScenarioFacts produces.
    if (!id || FormatNumber(*id) != field)
        return std::nullopt;
    return UtilityKindOfId(*id);
}

// Good for one Run: the result is moved out of facts_ and seenPicture_ is never reset. It holds
// only views of the hash and the bytes, so both must outlive it.
class FactsParser {
  public:
    explicit FactsParser(std::string_view pictureSha256) : pictureSha256_(pictureSha256) {}

    FactsRead Run(std::string_view bytes) {
        if (bytes.size() > kMaxFactsFileBytes)
            return Problem(FactsProblem::Kind::TooLarge, 0, {});
        TextLines lines(bytes);
        std::string_view line;
        // The length test has to come before the index: a line of just the 13 magic bytes has no
        // element 13 to look at. The required space also keeps a longer word that merely begins
        // with the magic from passing.
        if (!lines.Next(line) || !line.starts_with(kFactsMagic) ||
            line.size() <= kFactsMagic.size() || line[kFactsMagic.size()] != ' ')
            return Problem(FactsProblem::Kind::NotFacts, 1, {});
        const std::string_view versionText = line.substr(kFactsMagic.size() + 1);
        const auto version = ParseNumber(versionText);
        if (!version || *version < 1)
            return Problem(FactsProblem::Kind::NotFacts, 1, {});
        // Decided before any entry is looked at, since a newer version may use lines this reader
        // would report as bad. The number found goes into the detail for the user's message.
        if (*version > kFactsVersion)
            return Problem(FactsProblem::Kind::NewerVersion, 1, std::to_string(*version));
        while (lines.Next(line)) {
            // Skipped before the split, so nothing in such a line can cause a fault, even ahead of
            // the picture entry. The empty test also protects front().
            if (line.empty() || line.front() == kOptionalMark)
                continue;
            const auto [keyword, value] = SplitKeywordLine(line);
            // Splits every entry before its keyword is looked at, so the Take methods find their
            // fields ready. The views point into `bytes`, which stays put during Run.
            if (auto fault = ClosedFields(value, kMaxFieldsOfALine, fields_))
                return Problem(FactsProblem::Kind::BadLine, lines.Number(), std::move(*fault));
            // The picture entry has to be the first one, so that facts for another picture are
            // recognised before their other entries are judged.
            if (!seenPicture_ && keyword != kPicture)
                return Problem(FactsProblem::Kind::BadLine, lines.Number(),
                               LocalText("ScenarioFacts", "ein Eintrag vor dem Bild-Hash"));
            if (keyword == kPicture) {
                if (auto fault = TakePicture())
                    return Problem(FactsProblem::Kind::BadLine, lines.Number(), std::move(*fault));
                // Compared byte for byte, so the caller's hash must be lower-case hex as well.
                // This has a kind of its own because the line itself is well formed.
                if (facts_.pictureSha256 != pictureSha256_)
                    return Problem(FactsProblem::Kind::OtherPicture, lines.Number(), {});
                continue;
            }
            if (auto fault = Take(keyword))
                return Problem(FactsProblem::Kind::BadLine, lines.Number(), std::move(*fault));
        }
        if (!seenPicture_)
            return Problem(FactsProblem::Kind::BadLine, 0,
                           LocalText("ScenarioFacts", "kein Bild-Hash"));
        // A member is not moved by a plain return; without std::move all callouts and lineups
        // would be copied.
        return std::move(facts_);
    }

  private:
    // The fixed 0 is errorCode and the last {} is write; neither applies to a fault in the text.
    // The order follows the members of FactsProblem.
    static FactsRead Problem(FactsProblem::Kind kind, int line, std::string detail) {
        return Failed{FactsProblem{kind, line, 0, std::move(detail), {}}};
    }

    // The picture entry never gets here, as Run handles it. An unknown keyword ends the reading,
    // whereas a line starting with kOptionalMark is passed over.
    Fault Take(std::string_view keyword) {
        if (keyword == kScale)
            return TakeScale();
        if (keyword == kArea)
            return TakeArea();
        if (keyword == kCallout)
            return TakeCallout();
        if (keyword == kLineup)
            return TakeLineup();
        return FillText(LocalText("ScenarioFacts", "unbekannter Eintrag \"%1\""),
                        {keyword.substr(0, 16)});
    }

    Fault TakePicture() {
        // A second entry is refused even when it repeats the same hash.
        if (seenPicture_)
            return LocalText("ScenarioFacts", "ein zweiter Bild-Hash");
        if (auto fault = FieldCount(fields_, 1))
            return fault;
        if (!IsSha256Hex(fields_[0]))
            return LocalText("ScenarioFacts", "kein SHA-256 in Kleinbuchstaben-Hex");
        seenPicture_ = true;
        facts_.pictureSha256 = std::string(fields_[0]);
        return std::nullopt;
    }

    // Digits, optionally a point and more digits: no sign, exponent or locale's comma.
    Fault TakeScale() {
        if (facts_.scale)
            return LocalText("ScenarioFacts", "ein zweiter Maßstab");
        if (auto fault = FieldCount(fields_, 1))
            return fault;
        const std::string_view text = fields_[0];
        const auto point = text.find('.');
        const auto isDigits = [](std::string_view digits) {
            return !digits.empty() &&
                   digits.find_first_not_of("0123456789") == std::string_view::npos;
        };
        double scale = 0;
        // The digit tests are needed because std::from_chars alone would take a minus sign or
        // "inf". "4.4" splits at index 1 into "4" and "4"; "4." and ".5" fail on their empty half,
        // "1.2.3" on the point left in "2.3". Without a point, substr(0, npos) is the whole text.
        // The final pointer comparison makes sure that every character was used.
        const bool wellFormed =
            text.size() <= kMaxScaleChars && isDigits(text.substr(0, point)) &&
            (point == std::string_view::npos || isDigits(text.substr(point + 1))) &&
            std::from_chars(text.data(), text.data() + text.size(), scale, std::chars_format::fixed)
                    .ptr == text.data() + text.size();
        if (!wellFormed)
            return FillText(LocalText("ScenarioFacts", "\"%1\" ist kein Maßstab wie 4.4"),
                            {text.substr(0, 16)});
        if (!IsScaleInRange(scale))
            return FillText(LocalText("ScenarioFacts", "ein Maßstab außerhalb von %1 bis %2"),
                            {FormatScale(kMinScale), FormatScale(kMaxScale)});
        facts_.scale = scale;
        return std::nullopt;
    }

    Fault TakeArea() {
        if (auto fault = FieldCount(fields_, 2))
            return fault;
        const auto kind = KindField(fields_[0]);
        if (!kind)
            return FillText(LocalText("ScenarioFacts", "unbekannte Granatenart \"%1\""),
                            {fields_[0].substr(0, 8)});
        // A reference to the kind's slot in facts_, so the assignment below stores the radius. A
        // slot that is already filled means the kind came twice.
        auto& area = facts_.utilityAreas[UtilityKindIndex(*kind)];
        if (area)
            return LocalText("ScenarioFacts", "ein zweiter Radius derselben Art");
        const auto radius = ParseNumber(fields_[1]);
        // 0 is allowed and is not the same as no entry: AreaRadiusUnits then returns 0, not the
        // kind's default.
        if (!radius || *radius < 0 || *radius > kMaxAreaRadiusUnits)
            return FillText(LocalText("ScenarioFacts", "ein Radius außerhalb von 0 bis %1"),
                            {std::to_string(kMaxAreaRadiusUnits)});
        area = *radius;
        return std::nullopt;
    }

    Fault TakeCallout() {
        if (facts_.callouts.size() >= kMaxCallouts)
            return FillText(LocalText("ScenarioFacts", "mehr als %1 Ortsnamen"),
                            {std::to_string(kMaxCallouts)});
        // Without the empty test, size() - 1 would wrap round to a huge unsigned number.
        const std::size_t coordinates = fields_.empty() ? 0 : fields_.size() - 1;
        const std::size_t count = coordinates / 2;
        // A name and one point make 3 fields, so 2 coordinates and a count of 1; a triangle makes
        // 7 fields and a count of 3. Two points are neither a spot nor a polygon. 65 points make
        // 131 fields, just what ClosedFields lets through, and are refused here with the fitting
        // message.
        if (coordinates % 2 != 0 || count == 0 || count == 2 || count > kMaxCalloutPoints)
            return FillText(
                LocalText("ScenarioFacts", "ein Ortsname braucht einen Punkt oder 3 bis %1"),
                {std::to_string(kMaxCalloutPoints)});
        if (auto fault = Name(fields_[0]))
            return fault;
        Callout callout;
        callout.name = std::string(fields_[0]);
        callout.points.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            // Point i lies in fields 1 + 2i and 2 + 2i, after the name: for i = 2 these are fields
            // 5 and 6.
            if (auto fault = Point(fields_[1 + 2 * i], fields_[2 + 2 * i], callout.points[i]))
                return fault;
        }
        facts_.callouts.push_back(std::move(callout));
        return std::nullopt;
    }

    Fault TakeLineup() {
        if (facts_.lineups.size() >= kMaxLineups)
            return FillText(LocalText("ScenarioFacts", "mehr als %1 Lineups"),
                            {std::to_string(kMaxLineups)});
        // Name, kind, style, x and y of the stand, x and y of the landing, screenshot hash. The
        // hash may be empty, but its "&" must be there, or only 7 fields are counted.
        if (auto fault = FieldCount(fields_, 8))
            return fault;
        Lineup lineup;
        if (auto fault = Name(fields_[0]))
            return fault;
        lineup.name = std::string(fields_[0]);
        const auto kind = KindField(fields_[1]);
        if (!kind || !IsThrown(*kind))
            return FillText(LocalText("ScenarioFacts", "keine geworfene Granatenart \"%1\""),
                            {fields_[1].substr(0, 8)});
        lineup.kind = *kind;
        const auto style = std::find(kThrowStyleWords.begin(), kThrowStyleWords.end(), fields_[2]);
        if (style == kThrowStyleWords.end())
            return FillText(LocalText("ScenarioFacts", "unbekannte Wurfart \"%1\""),
                            {fields_[2].substr(0, 16)});
        // Relies on kThrowStyleWords being in the order of the enum.
        lineup.style = static_cast<ThrowStyle>(style - kThrowStyleWords.begin());
        if (auto fault = Point(fields_[3], fields_[4], lineup.stand))
            return fault;
        if (auto fault = Point(fields_[5], fields_[6], lineup.lands))
            return fault;
        if (!fields_[7].empty() && !IsSha256Hex(fields_[7]))
            return LocalText("ScenarioFacts", "kein SHA-256 in Kleinbuchstaben-Hex");
        lineup.screenshotSha256 = std::string(fields_[7]);
        facts_.lineups.push_back(std::move(lineup));
        return std::nullopt;
    }

    std::string_view pictureSha256_;
    ScenarioFacts facts_;
    bool seenPicture_ = false;
    // Views into the current line, replaced at the next one; whatever facts_ keeps is copied into
    // strings first.
    std::vector<std::string_view> fields_;
};

}  // namespace

int AreaRadiusUnits(const ScenarioFacts& facts, UtilityKind kind) {
    return facts.utilityAreas[UtilityKindIndex(kind)].value_or(DefaultAreaRadiusUnits(kind));
}

bool IsFactsName(std::string_view name) {
    if (name.empty() || name.size() > kMaxFactsNameBytes)
        return false;
    for (const char c : name) {
        // The cast keeps Windows-1252 bytes from 0x80 up, such as umlauts, from turning negative
        // where char is signed.
        if (c == '&' || IsControlByte(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

bool IsScaleInRange(double scale) {
    // NaN fails both comparisons and so is out of range.
    return scale >= kMinScale && scale <= kMaxScale;
}

bool IsOnFactsMap(MapPoint point) {
    return point.x >= 0 && point.x <= kFactsMapWidth && point.y >= 0 && point.y <= kFactsMapHeight;
}

// Checks nothing itself; callers must bring facts within the bounds. The picture entry is written
// first because the reader refuses any entry ahead of it. `fields` is one buffer for all lines and
// must be cleared before each.
std::string FormatScenarioFacts(const ScenarioFacts& facts) {
    std::string out;
    out.append(kFactsMagic).append(" ").append(std::to_string(kFactsVersion)).append("\r\n");
    std::string fields;
    AppendField(fields, facts.pictureSha256);
    AppendKeywordLine(out, kPicture, fields);
    if (facts.scale) {
        fields.clear();
        AppendField(fields, FormatScale(*facts.scale));
        AppendKeywordLine(out, kScale, fields);
    }
    for (const UtilityKind kind : kUtilityKinds) {
        // Only radii the facts set themselves are written, so a kind without one still follows the
        // program's default after reading back.
        if (const auto radius = facts.utilityAreas[UtilityKindIndex(kind)]) {
            fields.clear();
            AppendField(fields, FormatNumber(UtilityKindId(kind)));
            AppendField(fields, FormatNumber(*radius));
            AppendKeywordLine(out, kArea, fields);
        }
    }
    for (const Callout& callout : facts.callouts) {
        fields.clear();
        AppendField(fields, callout.name);
        for (const MapPoint point : callout.points)
            AppendPoint(fields, point);
        AppendKeywordLine(out, kCallout, fields);
    }
    for (const Lineup& lineup : facts.lineups) {
        fields.clear();
        AppendField(fields, lineup.name);
        AppendField(fields, FormatNumber(UtilityKindId(lineup.kind)));
        AppendField(fields, kThrowStyleWords[static_cast<std::size_t>(lineup.style)]);
        AppendPoint(fields, lineup.stand);
        AppendPoint(fields, lineup.lands);
        // Appended even when empty, to keep the eight fields the reader counts.
        AppendField(fields, lineup.screenshotSha256);
        AppendKeywordLine(out, kLineup, fields);
    }
    return out;
}

FactsRead ParseScenarioFacts(std::string_view bytes, std::string_view pictureSha256) {
    return FactsParser(pictureSha256).Run(bytes);
}

std::filesystem::path ScenarioFactsPath(const std::filesystem::path& scenarioFolder,
                                        std::string_view name) {
    // Only the last extension is replaced, so a dot in the name survives: "a.b" becomes "a.b.jpg"
    // and then "a.b.kmap".
    return ScenarioPath(scenarioFolder, name).replace_extension(".kmap");
}

FactsRead ReadScenarioFactsFile(const std::filesystem::path& scenarioFolder, std::string_view name,
                                std::string_view pictureSha256) {
    const auto read = ReadFileBeneath(
        scenarioFolder, ScenarioFactsPath(scenarioFolder, name).filename(), kMaxFactsFileBytes);
    if (read.Ok())
        return ParseScenarioFacts(read.value().bytes, pictureSha256);
    FactsProblem problem;
    switch (read.problem().problem) {
        case BeneathProblem::Missing:
            problem.kind = FactsProblem::Kind::Missing;
            break;
        case BeneathProblem::TooLarge:
            problem.kind = FactsProblem::Kind::TooLarge;
            break;
        case BeneathProblem::Empty:
            return ParseScenarioFacts({}, pictureSha256);
        case BeneathProblem::Unreadable:
            problem.kind = FactsProblem::Kind::ReadFailed;
            // Kept for this case alone, since FactsProblemReason passes it to std::strerror.
            problem.errorCode = read.problem().errorCode;
            break;
        case BeneathProblem::Folder:
        case BeneathProblem::Outside:
        case BeneathProblem::Link:
        case BeneathProblem::NotRegular:
            problem.kind = FactsProblem::Kind::NotAFile;
            break;
    }
    return Failed{std::move(problem)};
}

Result<void, FactsProblem> WriteScenarioFactsFile(const std::filesystem::path& path,
                                                  const ScenarioFacts& facts) {
    const auto written = WriteFileAtomically(path.string(), FormatScenarioFacts(facts));
    if (written.Ok())
        return {};
    FactsProblem problem;
    problem.kind = FactsProblem::Kind::WriteFailed;
    problem.write = written.problem();
    return Failed{std::move(problem)};
}

std::string FactsProblemReason(const FactsProblem& problem) {
    using Kind = FactsProblem::Kind;
    switch (problem.kind) {
        case Kind::Missing:
            return LocalText("ScenarioFacts", "nicht vorhanden");
        case Kind::NotAFile:
            return LocalText("ScenarioFacts", "keine gewöhnliche Datei");
        case Kind::ReadFailed:
            return std::strerror(problem.errorCode);
        case Kind::TooLarge:
            // The size is spelled out in the text, so it has to change together with
            // kMaxFactsFileBytes.
            return LocalText("ScenarioFacts", "größer als 256 KiB");
        case Kind::NotFacts:
            return LocalText("ScenarioFacts", "keine Szenario-Angaben");
        case Kind::NewerVersion:
            return FillText(LocalText("ScenarioFacts", "Version %1 ist neuer als dieses Programm"),
                            {problem.detail});
        case Kind::OtherPicture:
            return LocalText("ScenarioFacts", "sie gehören zu einem anderen Bild");
        case Kind::BadLine:
            if (problem.line > 0)
                return FillText(LocalText("ScenarioFacts", "Zeile %1: %2"),
                                {std::to_string(problem.line), problem.detail});
            return problem.detail;
        case Kind::WriteFailed:
            return WriteFailureInEnglish(problem.write);
    }
    return {};
}

}  // namespace kartoplan
