#pragma once
// The data file shipped with the program beside its other data, `utility.txt`
// (docs/map-facts.md): the file names of the utility kinds' icons and how fast a player moves,
// running and walking. A file with a bad line is not half taken: all of it falls back to the
// shipped values, and the caller is told once why (one chat line).

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "map/utility_kind.h"

namespace kartoplan {

inline constexpr std::string_view kUtilityDataFileName = "utility.txt";
inline constexpr std::size_t kMaxUtilityDataBytes = 16 * 1024;
inline constexpr std::size_t kMaxIconFileNameBytes = 64;
inline constexpr int kMaxMovementSpeed = 1000;  // game units per second

// Game units per second.
struct MovementSpeeds {
    int running = 250;
    int walking = 130;

    bool operator==(const MovementSpeeds&) const = default;
};

struct UtilityData {
    // Indexed by UtilityKindIndex: a bare file name ("smoke.png") in the icons' folder.
    std::array<std::string, kUtilityKinds.size()> iconFiles;
    MovementSpeeds speeds;

    bool operator==(const UtilityData&) const = default;
};

// The values the shipped file holds, built in, for a file that is missing or bad.
UtilityData ShippedUtilityData();

struct UtilityDataRead {
    UtilityData data;
    // Why the shipped values are used instead of the file's, in the user's language
    // (Windows-1252); nothing when the file was taken.
    std::optional<std::string> problem;
};

// A keyword missing from the file keeps its shipped value; that is no problem.
UtilityDataRead ParseUtilityData(std::string_view bytes);
// `utility.txt` of the folder, read as a regular file of at most kMaxUtilityDataBytes.
UtilityDataRead ReadUtilityDataFile(const std::filesystem::path& folder);

}  // namespace kartoplan
