// A scenario's facts (.kmap): written, read and written again gives the same bytes; damaged and
// hostile files are refused with the line and the reason; facts of another picture are told
// apart; the facts shipped with de_dust belong to its picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "map/scenario_facts.h"
#include "pictures/transfer_encoding.h"
#include "trace_test_support.h"

namespace kartoplan {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Parsing compares the hash as text, so 64 lowercase hex digits are enough and no picture has to
// exist.
const std::string kHash(64, 'a');
const std::string kHead = "KARTOPLAN-MAP 1\r\npicture " + kHash + "&\r\n";

// Sample facts chosen for their edges: a callout of three points and callouts of one, points at x
// 0, x 896 and y 672, a name with a byte outside ASCII, a radius of zero, and a lineup with and
// without a picture hash.
ScenarioFacts Facts() {
    ScenarioFacts facts;
    facts.pictureSha256 = kHash;
    facts.scale = 4.4;
    facts.callouts = {{"A-Platz", {{106, 284}, {144, 284}, {171, 311}}},
                      {"K\xF6nigsweg", {{0, 672}}},
                      {"A-Platz", {{896, 0}}}};  // a name twice is for the plan checker to find
    facts.utilityAreas[UtilityKindIndex(UtilityKind::Smoke)] = 150;
    // Zero is a radius that was set, not a missing one: it has to be written as "area 2&0&" and
    // read back as 0.
    facts.utilityAreas[UtilityKindIndex(UtilityKind::Flash)] = 0;
    facts.lineups = {
        {"Rauch Mitte", UtilityKind::Smoke, ThrowStyle::Standing, {448, 600}, {448, 328}, ""},
        {"Brand",
         UtilityKind::Incendiary,
         ThrowStyle::Jumping,
         {1, 2},
         {3, 4},
         std::string(64, 'b')}};
    return facts;
}

TEST(ScenarioFacts, ARoundTripKeepsEveryByte) {
    const std::string bytes = FormatScenarioFacts(Facts());
    // Pins the order of the entries (scale, areas, callouts, lineups) and the CRLF line ends. The
    // first lineup has no hash, and its empty last field still gets its "&", hence the "&&".
    EXPECT_EQ(bytes, kHead +
                         "scale 4.4&\r\n"
                         "area 1&150&\r\n"
                         "area 2&0&\r\n"
                         "callout A-Platz&106&284&144&284&171&311&\r\n"
                         "callout K\xF6nigsweg&0&672&\r\n"
                         "callout A-Platz&896&0&\r\n"
                         "lineup Rauch Mitte&1&standing&448&600&448&328&&\r\n"
                         "lineup Brand&4&jumping&1&2&3&4&" +
                         std::string(64, 'b') + "&\r\n");
    const FactsRead read = ParseScenarioFacts(bytes, kHash);
    ASSERT_TRUE(read.Ok()) << read.problem().line << ": " << read.problem().detail;
    EXPECT_EQ(read.value(), Facts());
    EXPECT_EQ(FormatScenarioFacts(read.value()), bytes);

    // The areas the file does not name are the kinds' defaults.
    EXPECT_EQ(AreaRadiusUnits(read.value(), UtilityKind::Smoke), 150);
    // The stored 0 must win over the default. Incendiary and Bomb have no area line in the file,
    // so 120 and 500 come from the defaults.
    EXPECT_EQ(AreaRadiusUnits(read.value(), UtilityKind::Flash), 0);
    EXPECT_EQ(AreaRadiusUnits(read.value(), UtilityKind::Incendiary), 120);
    EXPECT_EQ(AreaRadiusUnits(read.value(), UtilityKind::Bomb), 500);
}

// What a hand or another program may write, read as the writer's facts would be.
TEST(ScenarioFacts, GoodFilesOfOtherShapes) {
    struct Case {
        std::string bytes;
        std::optional<double> scale;
        std::size_t callouts;
    };
    // Covers LF and CR alone as line ends, an empty line, both ends of the scale's range, and
    // zeros around a number. kHead.substr(17) cuts off the first line, 15 characters and CRLF, so
    // that a "+" line can stand even before the picture line. A name of 32 characters and a
    // polygon of 64 points are the largest accepted; the polygon's line also ends the file without
    // a line break.
    const Case cases[] = {
        {"KARTOPLAN-MAP 1\npicture " + kHash + "&\nscale 0.05&\n", 0.05, 0},
        {"KARTOPLAN-MAP 1\rpicture " + kHash + "&\r\rscale 50&\r", 50.0, 0},
        {kHead + "scale 04.40&\r\n", 4.4, 0},
        // Optional lines of later features are skipped wherever they stand.
        {"KARTOPLAN-MAP 1\r\n+heights 1&2&\r\n" + kHead.substr(17) + "+x\r\ncallout C&1&1&\r\n",
         std::nullopt, 1},
        {kHead + "callout " + std::string(32, 'n') + "&1&1&\r\n", std::nullopt, 1},
        {kHead +
             [] {
                 std::string polygon = "callout P&";
                 for (int i = 0; i < 64; ++i)
                     polygon += "1&2&";
                 return polygon;
             }(),
         std::nullopt, 1},
    };
    for (const Case& c : cases) {
        // Cut to 100 characters, as a case may be a long file that would flood the failure
        // message.
        SCOPED_TRACE(c.bytes.substr(0, 100));
        const FactsRead read = ParseScenarioFacts(c.bytes, kHash);
        ASSERT_TRUE(read.Ok()) << read.problem().line << ": " << read.problem().detail;
        EXPECT_EQ(read.value().scale, c.scale);
        EXPECT_EQ(read.value().callouts.size(), c.callouts);
    }
    // Exactly 2000 callouts are still accepted; the damaged cases hold the file with one more.
    std::string many = kHead;
    for (int i = 0; i < 2000; ++i)
        many += "callout C&1&1&\r\n";
    EXPECT_TRUE(ParseScenarioFacts(many, kHash).Ok());
}

TEST(ScenarioFacts, DamagedFilesNameTheLineAndTheReason) {
    struct Case {
        std::string bytes;
        FactsProblem::Kind kind;
        int line;
        std::string detail;
    };
    using Kind = FactsProblem::Kind;
    // One point more than the 64 a polygon may have.
    std::string polygon65 = kHead + "callout P&";
    for (int i = 0; i < 65; ++i)
        polygon65 += "1&2&";
    std::string callouts2001 = kHead;
    for (int i = 0; i < 2001; ++i)
        callouts2001 += "callout C&1&1&\r\n";
    // Padding with line breaks adds only empty lines, which are valid, so nothing but the size can
    // decide. The file of exactly kMaxFactsFileBytes must parse, the one a byte longer must not.
    std::string tooLarge = kHead;
    tooLarge.resize(kMaxFactsFileBytes + 1, '\n');
    std::string justFits = kHead;
    justFits.resize(kMaxFactsFileBytes, '\n');
    ASSERT_TRUE(ParseScenarioFacts(justFits, kHash).Ok());
    const Case cases[] = {
        {"", Kind::NotFacts, 1, ""},
        {"KARTOPLAN-PLAN 1\r\n", Kind::NotFacts, 1, ""},
        {"KARTOPLAN-MAP x\r\n", Kind::NotFacts, 1, ""},
        {"KARTOPLAN-MAP 2\r\nwhatever\r\n", Kind::NewerVersion, 1, "2"},
        {"KARTOPLAN-MAP 1\r\n", Kind::BadLine, 0, "kein Bild-Hash"},
        {"KARTOPLAN-MAP 1\r\nscale 4&\r\npicture " + kHash + "&\r\n", Kind::BadLine, 2,
         "ein Eintrag vor dem Bild-Hash"},
        {"KARTOPLAN-MAP 1\r\npicture " + std::string(64, 'A') + "&\r\n", Kind::BadLine, 2,
         "kein SHA-256 in Kleinbuchstaben-Hex"},
        {"KARTOPLAN-MAP 1\r\npicture " + std::string(64, 'c') + "&\r\nrubbish\r\n",
         Kind::OtherPicture, 2, ""},
        {kHead + "picture " + kHash + "&\r\n", Kind::BadLine, 3, "ein zweiter Bild-Hash"},
        {kHead + "scale 0.049&\r\n", Kind::BadLine, 3,
         "ein Ma\xDFstab au\xDF"
         "erhalb von 0.05 bis 50"},
        {kHead + "scale 50.001&\r\n", Kind::BadLine, 3,
         "ein Ma\xDFstab au\xDF"
         "erhalb von 0.05 bis 50"},
        {kHead + "scale 4,4&\r\n", Kind::BadLine, 3, "\"4,4\" ist kein Ma\xDFstab wie 4.4"},
        {kHead + "scale 1e1&\r\n", Kind::BadLine, 3, "\"1e1\" ist kein Ma\xDFstab wie 4.4"},
        {kHead + "scale -4&\r\n", Kind::BadLine, 3, "\"-4\" ist kein Ma\xDFstab wie 4.4"},
        {kHead + "scale .5&\r\n", Kind::BadLine, 3, "\".5\" ist kein Ma\xDFstab wie 4.4"},
        {kHead + "scale 4&\r\nscale 4&\r\n", Kind::BadLine, 4, "ein zweiter Ma\xDFstab"},
        {kHead + "scale 4\r\n", Kind::BadLine, 3,
         "ein Feld ohne abschlie\xDF"
         "endes \"&\""},
        {kHead + "callout " + std::string(33, 'n') + "&1&1&\r\n", Kind::BadLine, 3,
         "ein Name l\xE4nger als 32 Zeichen"},
        {kHead + "callout &1&1&\r\n", Kind::BadLine, 3, "ein leerer Name"},
        {kHead + "callout A\tB&1&1&\r\n", Kind::BadLine, 3,
         "ein Name mit \"&\" oder Steuerzeichen"},
        {polygon65, Kind::BadLine, 3, "ein Ortsname braucht einen Punkt oder 3 bis 64"},
        {kHead + "callout L&1&1&2&2&\r\n", Kind::BadLine, 3,
         "ein Ortsname braucht einen Punkt oder 3 bis 64"},
        {kHead + "callout L&1&\r\n", Kind::BadLine, 3,
         "ein Ortsname braucht einen Punkt oder 3 bis 64"},
        {kHead + "callout L&1&y&\r\n", Kind::BadLine, 3, "\"y\" ist keine Zahl"},
        {kHead + "callout L&897&1&\r\n", Kind::BadLine, 3,
         "der Punkt 897, 1 liegt nicht auf der Karte"},
        {kHead + "callout L&1&-1&\r\n", Kind::BadLine, 3,
         "der Punkt 1, -1 liegt nicht auf der Karte"},
        {callouts2001, Kind::BadLine, 2003, "mehr als 2000 Ortsnamen"},
        {kHead + "area 7&100&\r\n", Kind::BadLine, 3, "unbekannte Granatenart \"7\""},
        {kHead + "area 01&100&\r\n", Kind::BadLine, 3, "unbekannte Granatenart \"01\""},
        {kHead + "area 1&5001&\r\n", Kind::BadLine, 3,
         "ein Radius au\xDF"
         "erhalb von 0 bis 5000"},
        {kHead + "area 1&100&\r\narea 1&100&\r\n", Kind::BadLine, 4,
         "ein zweiter Radius derselben Art"},
        {kHead + "lineup L&6&standing&1&1&2&2&&\r\n", Kind::BadLine, 3,
         "keine geworfene Granatenart \"6\""},
        {kHead + "lineup L&1&crouching&1&1&2&2&&\r\n", Kind::BadLine, 3,
         "unbekannte Wurfart \"crouching\""},
        {kHead + "lineup L&1&running&1&1&2&2&\r\n", Kind::BadLine, 3, "8 Felder erwartet"},
        {kHead + "lineup L&1&running&1&1&2&2&xyz&\r\n", Kind::BadLine, 3,
         "kein SHA-256 in Kleinbuchstaben-Hex"},
        {kHead + "\r\nwall 1&\r\n", Kind::BadLine, 4, "unbekannter Eintrag \"wall\""},
        {tooLarge, Kind::TooLarge, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 100));
        const FactsRead read = ParseScenarioFacts(c.bytes, kHash);
        // Stops here if the file was accepted, since there would be no problem to read below.
        ASSERT_FALSE(read.Ok());
        EXPECT_EQ(read.problem().kind, c.kind);
        EXPECT_EQ(read.problem().line, c.line);
        EXPECT_EQ(read.problem().detail, c.detail);
    }
}

TEST(ScenarioFacts, AFileBesideThePictureIsWrittenAndReadBack) {
    TempFolder folder;
    // The dot in the name is deliberate: .kmap has to be appended. Treating ".dust" as an
    // extension to replace would give "de.kmap".
    const std::filesystem::path path = ScenarioFactsPath(folder.File(""), "de.dust");
    EXPECT_EQ(path.filename(), "de.dust.kmap");
    // Nothing has been written yet. An absent file has its own kind, so a caller can tell it from
    // a damaged one.
    const FactsRead missing = ReadScenarioFactsFile(folder.File(""), "de.dust", kHash);
    ASSERT_FALSE(missing.Ok());
    EXPECT_EQ(missing.problem().kind, FactsProblem::Kind::Missing);

    ASSERT_TRUE(WriteScenarioFactsFile(path, Facts()).Ok());
    const FactsRead read = ReadScenarioFactsFile(folder.File(""), "de.dust", kHash);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.value(), Facts());

    // Overwrites the good file with one a byte over the limit, to show that the limit also holds
    // when reading from disk.
    WriteBytes(path.string(), std::string(kMaxFactsFileBytes + 1, '\n'));
    const FactsRead large = ReadScenarioFactsFile(folder.File(""), "de.dust", kHash);
    ASSERT_FALSE(large.Ok());
    EXPECT_EQ(large.problem().kind, FactsProblem::Kind::TooLarge);

    // A folder in the file's place is refused, for reading and writing both.
    std::filesystem::remove(path);
    // The oversized file had to be removed first, as a directory cannot be created where a file of
    // that name stands.
    std::filesystem::create_directory(path);
    const FactsRead folderRead = ReadScenarioFactsFile(folder.File(""), "de.dust", kHash);
    ASSERT_FALSE(folderRead.Ok());
    EXPECT_EQ(folderRead.problem().kind, FactsProblem::Kind::NotAFile);
    const auto written = WriteScenarioFactsFile(path, Facts());
    ASSERT_FALSE(written.Ok());
    EXPECT_EQ(written.problem().kind, FactsProblem::Kind::WriteFailed);
    // The outer kind says only that writing failed; the nested write problem carries the cause.
    EXPECT_EQ(written.problem().write.kind, WriteFailure::Kind::Folder);
}

// The facts shipped beside de_dust's picture: they name that very picture, hold a scale and the
// well-known places and lineups, and are written as the writer writes them.
TEST(ScenarioFacts, DeDustShipsWithTheFactsOfItsPicture) {
    // The shipped data is read from the source tree, so KARTOPLAN_SOURCE_DIR must be set to its
    // root when the tests run.
    const std::filesystem::path folder =
        std::filesystem::path(std::getenv("KARTOPLAN_SOURCE_DIR")) / "data" / "Szenarios";
    const std::string picture = ReadBytes((folder / "de_dust.jpg").string());
    // Stops early if the picture could not be read; otherwise the hash of no bytes would show up
    // below as a puzzling OtherPicture.
    ASSERT_FALSE(picture.empty());
    // The hash covers the file's bytes, not what the picture shows. Saving de_dust.jpg again, even
    // without a visible change, calls for a new hash in its .kmap.
    const FactsRead read = ReadScenarioFactsFile(folder, "de_dust", Sha256Hex(picture));
    ASSERT_TRUE(read.Ok()) << read.problem().line << ": " << read.problem().detail;
    const ScenarioFacts& facts = read.value();
    EXPECT_EQ(facts.scale, 4.4);
    // A lower bound, as for the lineups below, so places can be added to the shipped file without
    // touching this test.
    EXPECT_GE(facts.callouts.size(), 12u);
    for (const std::string name :
         {"A-Platz", "B-Platz", "Mitte", "Tunnel", "CT-Spawn", "T-Spawn"}) {
        EXPECT_TRUE(std::any_of(facts.callouts.begin(), facts.callouts.end(),
                                [&](const Callout& c) { return c.name == name; }))
            << name;
    }
    EXPECT_GE(facts.lineups.size(), 2u);
    // After an edit by hand the file must still match the writer's output exactly. LF line ends or
    // a scale of "4.40" would parse, yet fail here.
    EXPECT_EQ(FormatScenarioFacts(facts), ReadBytes(ScenarioFactsPath(folder, "de_dust").string()));
    // Another picture of the name does not get them.
    const FactsRead other = ReadScenarioFactsFile(folder, "de_dust", Sha256Hex("other"));
    ASSERT_FALSE(other.Ok());
    EXPECT_EQ(other.problem().kind, FactsProblem::Kind::OtherPicture);
}

}  // namespace
}  // namespace kartoplan
