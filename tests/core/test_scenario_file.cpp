// Finding and loading a scenario's picture: only names inside the scenario folders, the user's
// pool before the installed folder and both before the picture cache, a missing file told apart
// from one that is there but cannot be shown; and the rules for the name of a new scenario
// picture.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "map/scenario_pool.h"
#include "session/server_message_dispatcher.h"
#include "support/jpeg_writer.h"

namespace kartoplan {
namespace {

namespace fs = std::filesystem;

class ScenarioFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(root_);
        fs::create_directories(install_ / "sub");
        fs::create_directories(install_ / "folder.jpg");
        for (const char* file : {"de_dust.jpg", "Map.JPG", "sub/inner.jpg", "D\xC3\xBCne.jpg"})
            Write(install_ / file, Jpeg(40, 30));
        Write(install_ / "broken.jpg", "this is no picture");
        Write(install_ / "empty.jpg", "");
        Write(root_ / "outside.jpg", Jpeg(40, 30));
    }
    void TearDown() override { fs::remove_all(root_); }

    static std::string Jpeg(int width, int height) {
        const auto jpeg = test::EncodeJpeg(width, height, [](int, int) { return 0x336699u; });
        return std::string(jpeg.begin(), jpeg.end());
    }
    static void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static fs::path FolderOfTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return fs::temp_directory_path() / (std::string("kartoplan-scenarios-") + info->name());
    }

    const fs::path root_ = FolderOfTest();
    const fs::path user_ = root_ / "user";  // not there until a test makes it
    const fs::path install_ = root_ / "install";
    const fs::path cache_ = root_ / "cache";  // not there until a test makes it
    ScenarioPool pool_{user_, install_, cache_};
};

TEST_F(ScenarioFileTest, NamesThePictureInAScenarioFolder) {
    EXPECT_EQ(ScenarioPath("/opt/kartoplan/Szenarios", "de_dust"),
              "/opt/kartoplan/Szenarios/de_dust.jpg");
    // Windows-1252 names reach the file system in its own encoding.
    EXPECT_EQ(ScenarioPath("/a", "D\xFCne").string(), "/a/D\xC3\xBCne.jpg");
}

TEST_F(ScenarioFileTest, LoadsOrTellsWhyNot) {
    struct Case {
        const char* name;
        ScenarioStatus status;
        const char* line;  // the chat line the client shows for an undecodable file
    };
    const Case cases[] = {
        {"de_dust", ScenarioStatus::Loaded, ""},
        {"D\xFCne", ScenarioStatus::Loaded, ""},
        {"nothing_here", ScenarioStatus::Missing, ""},
        {"Map.JPG", ScenarioStatus::Missing, ""},
        {"Map", ScenarioStatus::Missing, ""},
        {"folder", ScenarioStatus::Missing, ""},
        // Path characters are refused even where the file exists.
        {"sub/inner", ScenarioStatus::Missing, ""},
        {"../outside", ScenarioStatus::Missing, ""},
        {"sub\\inner", ScenarioStatus::Missing, ""},
        {"C:de_dust", ScenarioStatus::Missing, ""},
        {"broken", ScenarioStatus::Undecodable,
         "*** Szenario-Datei \"broken.jpg\" ist kein lesbares Bild: keine JPEG-Datei"},
        {"empty", ScenarioStatus::Undecodable,
         "*** Szenario-Datei \"empty.jpg\" ist kein lesbares Bild: Datei ist leer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScenarioPicture result = pool_.Load(c.name);
        EXPECT_EQ(result.status, c.status);
        if (c.status == ScenarioStatus::Loaded) {
            EXPECT_EQ(result.picture.width, 40);
            EXPECT_EQ(result.picture.height, 30);
        } else if (c.status == ScenarioStatus::Undecodable) {
            EXPECT_EQ(ScenarioUndecodableLine(c.name, result.problem), c.line);
        }
    }
    const std::string withNul("de_dust\0x", 9);
    EXPECT_EQ(pool_.Load(withNul).status, ScenarioStatus::Missing);
    EXPECT_FALSE(pool_.Find(withNul));
}

TEST_F(ScenarioFileTest, TheUsersPoolComesBeforeTheInstalledFolder) {
    fs::create_directories(user_);
    Write(user_ / "de_dust.jpg", Jpeg(20, 10));  // the user's own picture of an installed name
    Write(user_ / "eigene.jpg", Jpeg(30, 20));   // a name only the user has
    Write(user_ / "broken.jpg", Jpeg(10, 10));   // the user's good one hides a broken one

    EXPECT_EQ(pool_.Find("de_dust"), user_ / "de_dust.jpg");
    EXPECT_EQ(pool_.Find("eigene"), user_ / "eigene.jpg");
    EXPECT_EQ(pool_.Find("D\xFCne"), install_ / "D\xC3\xBCne.jpg");
    EXPECT_FALSE(pool_.Find("nothing_here"));
    EXPECT_EQ(pool_.Load("de_dust").picture.width, 20);
    EXPECT_EQ(pool_.Load("eigene").picture.width, 30);
    EXPECT_EQ(pool_.Load("broken").status, ScenarioStatus::Loaded);
    EXPECT_EQ(pool_.Load("D\xFCne").picture.width, 40);

    // A chosen file is a scenario of the pool when its name finds it in either folder.
    struct Case {
        const char* name;
        fs::path file;
        bool held;
    };
    const Case cases[] = {
        {"de_dust", user_ / "de_dust.jpg", true},
        {"de_dust", install_ / "de_dust.jpg", true},  // hidden by the user's, still in a folder
        {"de_dust", install_ / ".." / "install" / "de_dust.jpg", true},
        {"eigene", user_ / "eigene.jpg", true},
        {"outside", root_ / "outside.jpg", false},
        {"inner", install_ / "sub" / "inner.jpg", false},
        {"sub/inner", install_ / "sub" / "inner.jpg", false},
        {"eigene", user_ / "de_dust.jpg", false},
        {"folder", install_ / "folder.jpg", false},  // a directory
        {"missing", user_ / "missing.jpg", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pool_.Holds(c.name, c.file), c.held) << c.name << " " << c.file;
}

// A received picture is found only where neither the user nor the program has one of that name,
// and showing it from the cache marks it as used; a hidden one stays as it was. A received one
// that does not decode is missing, to be asked for again.
TEST_F(ScenarioFileTest, TheCacheComesAfterThePoolAndTheInstalledFolder) {
    fs::create_directories(user_);
    fs::create_directories(cache_);
    Write(user_ / "eigene.jpg", Jpeg(30, 20));
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* file : {"de_dust.jpg", "eigene.jpg", "empfangen.jpg"}) {
        Write(cache_ / file, Jpeg(12, 8));
        fs::last_write_time(cache_ / file, longAgo);
    }

    EXPECT_EQ(pool_.Find("eigene"), user_ / "eigene.jpg");
    EXPECT_EQ(pool_.Find("de_dust"), install_ / "de_dust.jpg");
    EXPECT_EQ(pool_.Find("empfangen"), cache_ / "empfangen.jpg");
    EXPECT_TRUE(pool_.Holds("empfangen", cache_ / "empfangen.jpg"));
    EXPECT_EQ(pool_.Load("eigene").picture.width, 30);
    EXPECT_EQ(pool_.Load("de_dust").picture.width, 40);
    EXPECT_EQ(pool_.Load("empfangen").picture.width, 12);
    EXPECT_GT(fs::last_write_time(cache_ / "empfangen.jpg"), longAgo);
    EXPECT_EQ(fs::last_write_time(cache_ / "de_dust.jpg"), longAgo);
    EXPECT_EQ(fs::last_write_time(cache_ / "eigene.jpg"), longAgo);
    Write(cache_ / "kaputt.jpg", "this is no picture");
    EXPECT_EQ(pool_.Find("kaputt"), cache_ / "kaputt.jpg");
    EXPECT_EQ(pool_.Load("kaputt").status, ScenarioStatus::Missing);
}

TEST(NewScenarioNames, FollowTheRules) {
    struct Case {
        std::string name;
        ScenarioNameProblem problem;
    };
    const Case cases[] = {
        {"de_dust", ScenarioNameProblem::None},
        {"Kellerb\xFC"
         "ro 2",
         ScenarioNameProblem::None},
        {"a.b", ScenarioNameProblem::None},
        {"x", ScenarioNameProblem::None},
        {std::string(64, 'n'), ScenarioNameProblem::None},
        {"", ScenarioNameProblem::Empty},
        {std::string(65, 'n'), ScenarioNameProblem::TooLong},
        {"a\\b", ScenarioNameProblem::RefusedCharacter},
        {"a/b", ScenarioNameProblem::RefusedCharacter},
        {"../x", ScenarioNameProblem::RefusedCharacter},
        {"C:x", ScenarioNameProblem::RefusedCharacter},
        {"Rush&B", ScenarioNameProblem::RefusedCharacter},
        {"tab\there", ScenarioNameProblem::RefusedCharacter},
        {std::string("nul\0x", 5), ScenarioNameProblem::RefusedCharacter},
        {"undefined\x81", ScenarioNameProblem::RefusedCharacter},
        {"del\x7F", ScenarioNameProblem::RefusedCharacter},
        {".versteckt", ScenarioNameProblem::LeadingDot},
        {"..", ScenarioNameProblem::LeadingDot},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckNewScenarioName(c.name), c.problem) << c.name;
    // A name of others may be longer and hold "&"; a new one may not.
    EXPECT_TRUE(IsScenarioNameSafe(std::string(200, 'n') + "&"));
}

}  // namespace
}  // namespace kartoplan
