#pragma once
// A scenario's facts: the optional file NAME.kmap beside the picture NAME.jpg
// (docs/map-facts.md). It names its picture by the picture's SHA-256, so facts made for another
// picture of the same name are never drawn over this one, and holds the map's scale, the names
// of its places (callouts), the radii of the utility kinds' areas and the lineups. Text,
// Windows-1252, CR LF. A file from someone else is outside input: reading stops at the first line
// the format does not allow and names it; the picture works without its facts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "files/write_target.h"
#include "map/map_point.h"
#include "map/utility_kind.h"

namespace kartoplan {

inline constexpr std::string_view kFactsMagic = "KARTOPLAN-MAP";
inline constexpr int kFactsVersion = 1;  // the newest this program reads, and writes
inline constexpr std::size_t kMaxFactsFileBytes = 256 * 1024;
// Game units per map pixel.
inline constexpr double kMinScale = 0.05;
inline constexpr double kMaxScale = 50.0;
inline constexpr std::size_t kMaxFactsNameBytes = 32;  // of a callout or a lineup
inline constexpr std::size_t kMaxCalloutPoints = 64;
inline constexpr std::size_t kMaxCallouts = 2000;
inline constexpr std::size_t kMaxLineups = 1000;
inline constexpr int kMaxAreaRadiusUnits = 5000;
// A point of the facts lies on the map picture, edges included.
inline constexpr int kFactsMapWidth = 896;
inline constexpr int kFactsMapHeight = 672;

struct Callout {
    std::string name;              // Windows-1252, 1 to 32 bytes, no "&", no control character
    std::vector<MapPoint> points;  // one: a spot; 3 to 64: a polygon, in order round its edge

    bool operator==(const Callout&) const = default;
};

enum class ThrowStyle : uint8_t { Standing, Running, Jumping };

struct Lineup {
    std::string name;                       // as a callout's
    UtilityKind kind = UtilityKind::Smoke;  // a thrown kind: never the bomb
    ThrowStyle style = ThrowStyle::Standing;
    MapPoint stand;  // where the thrower stands
    MapPoint lands;  // where the grenade lands
    // The SHA-256 (lower-case hex) of a screenshot that shows how to aim; empty for none. The
    // screenshot travels and is stored as a picture, never inside the facts.
    std::string screenshotSha256;

    bool operator==(const Lineup&) const = default;
};

struct ScenarioFacts {
    std::string pictureSha256;      // lower-case hex of the picture file's bytes
    std::optional<double> scale;    // game units per map pixel; none: distances in map pixels
    std::vector<Callout> callouts;  // in the file's order; a name may come twice
    // Indexed by UtilityKindIndex, in game units; none: DefaultAreaRadiusUnits (AreaRadiusUnits).
    std::array<std::optional<int>, kUtilityKinds.size()> utilityAreas;
    std::vector<Lineup> lineups;

    bool operator==(const ScenarioFacts&) const = default;
};

// The area's radius in game units: the facts' own, else the kind's default.
int AreaRadiusUnits(const ScenarioFacts& facts, UtilityKind kind);

// What a callout's or a lineup's name may be, for the reader and for a dialog that takes one.
bool IsFactsName(std::string_view name);
bool IsScaleInRange(double scale);
bool IsOnFactsMap(MapPoint point);

struct FactsProblem {
    enum class Kind : uint8_t {
        Missing,       // no facts file: the picture has none
        NotAFile,      // a folder, pipe, device or socket, or a link leading out of the folder
        ReadFailed,    // errorCode
        TooLarge,      // more than kMaxFactsFileBytes
        NotFacts,      // the first line is no version line
        NewerVersion,  // detail: the version found
        OtherPicture,  // the facts of another picture of this name: ignored
        BadLine,       // line (0: the file as a whole), detail: what is wrong with it
        WriteFailed,   // write: why
    };
    Kind kind = Kind::NotFacts;
    int line = 0;  // 1-based
    int errorCode = 0;
    std::string detail;  // in the user's language, Windows-1252
    WriteFailure write;
};

using FactsRead = Result<ScenarioFacts, FactsProblem>;
// Why the facts are not taken, in the user's language (Windows-1252), for a chat line.
std::string FactsProblemReason(const FactsProblem& problem);

// The file's bytes; the same facts give the same bytes. Only facts the reader takes (names,
// points, scale and radii within their bounds) read back as themselves.
std::string FormatScenarioFacts(const ScenarioFacts& facts);
// `pictureSha256`: the hash of the picture the facts are read for; a file naming another is
// refused as OtherPicture, without a look at the rest.
FactsRead ParseScenarioFacts(std::string_view bytes, std::string_view pictureSha256);

// NAME.kmap beside ScenarioPath(folder, name).
std::filesystem::path ScenarioFactsPath(const std::filesystem::path& scenarioFolder,
                                        std::string_view name);
// The facts of scenario `name` in `scenarioFolder`, read without leaving the folder, as the
// host reads its pictures (ReadFileBeneath).
FactsRead ReadScenarioFactsFile(const std::filesystem::path& scenarioFolder, std::string_view name,
                                std::string_view pictureSha256);
// Written atomically, by the rule of write_target.h: a failure leaves the file that was there.
Result<void, FactsProblem> WriteScenarioFactsFile(const std::filesystem::path& path,
                                                  const ScenarioFacts& facts);

}  // namespace kartoplan
