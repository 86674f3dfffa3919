// Finding and loading a scenario's picture: only names inside the scenario folder, a missing
// file told apart from one that is there but cannot be shown.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "map/scenario_file.h"
#include "session/server_message_dispatcher.h"
#include "support/jpeg_writer.h"

namespace kartoplan {
namespace {

namespace fs = std::filesystem;

class ScenarioFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        app_ = fs::temp_directory_path() / (std::string("kartoplan-scenarios-") + info->name());
        fs::remove_all(app_);
        fs::create_directories(app_ / "Szenarios" / "sub");
        fs::create_directories(app_ / "Szenarios" / "folder.jpg");
        const auto jpeg = test::EncodeJpeg(40, 30, [](int, int) { return 0x336699u; });
        for (const char* file : {"de_dust.jpg", "Map.JPG", "sub/inner.jpg", "D\xC3\xBCne.jpg"}) {
            Write(app_ / "Szenarios" / file, std::string(jpeg.begin(), jpeg.end()));
        }
        Write(app_ / "Szenarios" / "broken.jpg", "this is no picture");
        Write(app_ / "Szenarios" / "empty.jpg", "");
        Write(app_ / "outside.jpg", std::string(jpeg.begin(), jpeg.end()));
    }
    void TearDown() override { fs::remove_all(app_); }

    static void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path app_;
};

TEST_F(ScenarioFileTest, NamesThePictureInTheScenarioFolder) {
    EXPECT_EQ(ScenarioPath("/opt/kartoplan/", "de_dust"), "/opt/kartoplan/Szenarios/de_dust.jpg");
    EXPECT_EQ(ScenarioPath("/opt/kartoplan", "de_dust"), "/opt/kartoplan/Szenarios/de_dust.jpg");
    // Windows-1252 names reach the file system in its own encoding.
    EXPECT_EQ(ScenarioPath("/a/", "D\xFCne").string(), "/a/Szenarios/D\xC3\xBCne.jpg");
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
        const ScenarioPicture result = LoadScenarioPicture(app_, c.name);
        EXPECT_EQ(result.status, c.status);
        if (c.status == ScenarioStatus::Loaded) {
            EXPECT_EQ(result.picture.width, 40);
            EXPECT_EQ(result.picture.height, 30);
        } else if (c.status == ScenarioStatus::Undecodable) {
            EXPECT_EQ(ScenarioUndecodableLine(c.name, result.picture.error), c.line);
        }
    }
    const std::string withNul("de_dust\0x", 9);
    EXPECT_EQ(LoadScenarioPicture(app_, withNul).status, ScenarioStatus::Missing);
}

}  // namespace
}  // namespace kartoplan
