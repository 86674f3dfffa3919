// The utility kinds by id and the shipped data file of their icons and the movement speeds: the
// shipped file is the built-in values, a file of other values is taken, and a file with any bad
// line is not half taken but falls back to the built-in values with one reason.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "map/utility_data.h"
#include "trace_test_support.h"

namespace kartoplan {
namespace {

using test::TempFolder;
using test::WriteBytes;

// The ids are checked in both directions, from id to kind and back, so a new or reordered kind
// cannot shift the numbers unnoticed. A radius of 0 belongs to the kinds without a default area.
TEST(UtilityKind, IdsNamesAndAreasAreFixed) {
    struct Case {
        int id;
        const char* shortName;
        int radius;
        bool thrown;
    };
    // The name with the umlaut is split into two literals because "d" and "e" are hex digits and
    // would otherwise be read as part of the escape.
    const Case cases[] = {{1, "Rauch", 144, true},
                          {2, "Blend", 0, true},
                          {3, "HE", 350, true},
                          {4, "Brand", 120, true},
                          {5,
                           "K\xF6"
                           "der",
                           0, true},
                          {6, "Bombe", 500, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto kind = UtilityKindOfId(c.id);
        ASSERT_TRUE(kind);
        EXPECT_EQ(UtilityKindId(*kind), c.id);
        EXPECT_EQ(UtilityShortName(*kind), c.shortName);
        EXPECT_EQ(DefaultAreaRadiusUnits(*kind), c.radius);
        EXPECT_EQ(IsThrown(*kind), c.thrown);
    }
    // 0 and 7 lie just outside the ids 1 to 6 and give no kind.
    EXPECT_FALSE(UtilityKindOfId(0));
    EXPECT_FALSE(UtilityKindOfId(7));
}

TEST(UtilityData, TheShippedFileIsTheBuiltInValues) {
    const UtilityDataRead read =
        ReadUtilityDataFile(std::filesystem::path(std::getenv("KARTOPLAN_SOURCE_DIR")) / "data");
    EXPECT_EQ(read.problem, std::nullopt);
    // Ties the file to the values in the code: whoever changes one has to change the other as
    // well.
    EXPECT_EQ(read.data, ShippedUtilityData());
    EXPECT_EQ(read.data.speeds, (MovementSpeeds{250, 130}));
    EXPECT_EQ(read.data.iconFiles[UtilityKindIndex(UtilityKind::Smoke)], "smoke.png");
}

TEST(UtilityData, OtherValuesAreTakenAndMissingOnesStayShipped) {
    // The text mixes CR LF, LF and a lone CR as line breaks, has a comment and an empty line, and
    // names walking before running. The order of entries does not matter, and 1000 is still
    // accepted as a speed while 1001 is refused in the next test.
    const UtilityDataRead read =
        ParseUtilityData("# mine\r\n\r\nwalking 100\nicon 3 Granate_HE-2.svg\rrunning 1000\n");
    ASSERT_EQ(read.problem, std::nullopt);
    UtilityData expected = ShippedUtilityData();
    expected.speeds = {1000, 100};
    // Only the icon of id 3 changes; the other icons keep their shipped names.
    expected.iconFiles[UtilityKindIndex(UtilityKind::HighExplosive)] = "Granate_HE-2.svg";
    EXPECT_EQ(read.data, expected);
    EXPECT_EQ(ParseUtilityData("").data, ShippedUtilityData());
}

TEST(UtilityData, ABadFileFallsBackToTheShippedValuesWithOneReason) {
    const std::string fallback =
        "Die Datei utility.txt ist fehlerhaft (%1), es gelten die "
        "mitgelieferten Werte.";
    // Puts the reason in place of "%1" in the sentence; the 2 skips the two characters of the
    // mark.
    const auto Reason = [&](const std::string& what) {
        return fallback.substr(0, fallback.find("%1")) + what +
               fallback.substr(fallback.find("%1") + 2);
    };
    // Line numbers count from 1, and a repeated entry is reported at its second place. The speed
    // 250 is fine, but a blank after it is refused. The 61 letters with ".png" make a name of 65
    // characters, which is too long. The last text is one byte over the limit and gets a reason
    // without a line number, as it concerns the whole file.
    const std::pair<std::string, std::string> cases[] = {
        {"walking 100\nrunning 0\n", "Zeile 2: keine g\xFCltige Geschwindigkeit"},
        {"running 1001\n", "Zeile 1: keine g\xFCltige Geschwindigkeit"},
        {"running -5\n", "Zeile 1: keine g\xFCltige Geschwindigkeit"},
        {"running\n", "Zeile 1: keine g\xFCltige Geschwindigkeit"},
        {"running 250 \n", "Zeile 1: keine g\xFCltige Geschwindigkeit"},
        {"running 250\nrunning 260\n", "Zeile 2: ein zweites Mal"},
        {"icon 7 x.png\n", "Zeile 1: keine Granatenart"},
        {"icon 1 ../x.png\n", "Zeile 1: kein g\xFCltiger Dateiname"},
        {"icon 1 .png\n", "Zeile 1: kein g\xFCltiger Dateiname"},
        {"icon 1 smoke.exe\n", "Zeile 1: kein g\xFCltiger Dateiname"},
        {"icon 1 " + std::string(61, 's') + ".png\n", "Zeile 1: kein g\xFCltiger Dateiname"},
        {"icon 2 a.png\nicon 2 b.png\n", "Zeile 2: ein zweites Mal"},
        {"# fine\nspeed 250\n", "Zeile 2: unbekannter Eintrag"},
        {std::string(kMaxUtilityDataBytes + 1, '#'),
         "gr\xF6\xDF"
         "er als 16384 Bytes"},
    };
    for (const auto& [bytes, what] : cases) {
        SCOPED_TRACE(bytes.substr(0, 40));
        const UtilityDataRead read = ParseUtilityData(bytes);
        // In the first case the valid "walking 100" is dropped too, since good lines of a bad file
        // do not count.
        EXPECT_EQ(read.data, ShippedUtilityData());
        EXPECT_EQ(read.problem, Reason(what));
    }

    TempFolder folder;
    // Read before utility.txt is written below, so the file is absent; that is reported as a
    // problem like a bad line and gives the shipped values.
    const UtilityDataRead missing = ReadUtilityDataFile(folder.File(""));
    EXPECT_EQ(missing.data, ShippedUtilityData());
    EXPECT_EQ(missing.problem, Reason("nicht vorhanden"));
    WriteBytes(folder.File("utility.txt"), "running 300\n");
    // Now the file is found in the folder: running comes from it, and walking, which it does not
    // name, stays at 130.
    EXPECT_EQ(ReadUtilityDataFile(folder.File("")).data.speeds, (MovementSpeeds{300, 130}));
}

}  // namespace
}  // namespace kartoplan
