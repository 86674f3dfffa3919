#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "chat/sound_cues.h"
#include "support/recording_sound_output.h"

namespace kartoplan {
namespace {

constexpr std::string_view kFolder = "/opt/kp/";

struct CueCase {
    const char* name;
    CueGates gates;
    bool filePresent;
    bool played;
};

class PlayCueTable : public ::testing::TestWithParam<CueCase> {};

TEST_P(PlayCueTable, GateAndFileDecide) {
    const CueCase& c = GetParam();
    const std::optional<std::string> path = CuePath(kFolder, c.name);
    std::set<std::string> present;
    if (c.filePresent && path)
        present.insert(*path);
    test::RecordingSoundOutput output(present);

    PlayCue(output, kFolder, c.gates, c.name);

    if (c.played) {
        ASSERT_EQ(output.Played().size(), 1u);
        EXPECT_EQ(output.Played().front(), *path);
    } else {
        EXPECT_TRUE(output.Played().empty());
    }
}

constexpr CueGates kBoth{true, true};
constexpr CueGates kChatOnly{true, false};
constexpr CueGates kMapOnly{false, true};
constexpr CueGates kNone{false, false};

INSTANTIATE_TEST_SUITE_P(
    Cues, PlayCueTable,
    ::testing::Values(
        // Built-in cues are map sounds, the chat-related ones included.
        CueCase{"_add", kBoth, true, true}, CueCase{"_add", kChatOnly, true, false},
        CueCase{"_talk", kChatOnly, true, false}, CueCase{"_enter", kMapOnly, true, true},
        // An underscore anywhere makes a map sound.
        CueCase{"boom_x", kChatOnly, true, false}, CueCase{"boom_x", kMapOnly, true, true},
        // A word without an underscore is a chat sound.
        CueCase{"go", kChatOnly, true, true}, CueCase{"go", kMapOnly, true, false},
        CueCase{"go", kNone, true, false},
        // A missing file is silent under any gate.
        CueCase{"_line", kBoth, false, false}, CueCase{"go", kBoth, false, false},
        // Names that could leave the sound folder never reach the output.
        CueCase{"../../etc/x", kBoth, true, false}, CueCase{"..\\x", kBoth, true, false},
        CueCase{"C:x", kBoth, true, false}, CueCase{"/x", kBoth, true, false},
        CueCase{"a\nb", kBoth, true, false}, CueCase{"", kBoth, true, false}));

TEST(CuePath, FormsFolderNameAndExtension) {
    EXPECT_EQ(CuePath("/opt/kp/", "_smoke"), "/opt/kp/sfx/_smoke.wav");
    // Windows-1252 bytes become UTF-8 in the file name.
    EXPECT_EQ(CuePath("/k/", "\xE4h"), "/k/sfx/\xC3\xA4h.wav");
    EXPECT_EQ(CuePath("/k/", "\x80"), "/k/sfx/\xE2\x82\xAC.wav");
}

TEST(ShippedSounds, EveryBuiltInCueHasItsFile) {
    const char* source = std::getenv("KARTOPLAN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    for (std::string_view cue : kBuiltInCues) {
        const std::filesystem::path file =
            std::filesystem::path(source) / "data" / "sfx" / (std::string(cue) + ".wav");
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    }
}

}  // namespace
}  // namespace kartoplan
