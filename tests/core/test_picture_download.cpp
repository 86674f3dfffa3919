#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "map/scenario_pool.h"
#include "pictures/picture_transfer.h"
#include "protocol/greeting.h"
#include "session/server_message_dispatcher.h"
#include "support/fake_client_view.h"
#include "support/fake_clock.h"
#include "support/jpeg_writer.h"
#include "support/problem_of.h"
#include "support/progressive_jpeg.h"

namespace kartoplan {
namespace {

using Events = std::vector<std::string>;
using test::FakeClientView;
using test::FakeClock;
using test::ProblemOf;

// A fresh folder for the user's pool and picture cache, removed again.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kp-pool-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    // Every file in it, as "pool/NAME" or "cache/NAME".
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
            if (!entry.is_directory())
                names.push_back(entry.path().lexically_relative(path).string());
        }
        return names;
    }
};

// The width of 16 is checked again once the picture has been stored and decoded.
std::string SmallJpeg() {
    const auto bytes = test::EncodeJpeg(16, 12, [](int x, int y) { return x * 0x100 + y; });
    return {bytes.begin(), bytes.end()};
}

// Hash and Base64 come from the same bytes, so the answer always agrees with itself. Tests that
// need a mismatch call SendPictureMessage directly.
std::string Answer(std::string_view name, std::string_view file) {
    return SendPictureMessage(name, Sha256Hex(file), EncodeBase64(file));
}

// A valid picture beyond what a picture may cost to decode.
std::string Bomb(int width, int height, int scans) {
    const auto bytes = test::ProgressiveJpeg(width, height, scans);
    return {bytes.begin(), bytes.end()};
}

// A joined client showing nothing yet, over a pool whose user folder ("pool") and picture
// cache ("cache") are not made yet; or, for a rejoin, over the folders of another client.
struct Client {
    TempFolder folder;
    std::filesystem::path root = folder.path;
    ClientState state;
    FakeClientView view{state};
    FakeClock clock;
    ScenarioPool pool{root / "pool", root / "installed", root / "cache"};
    ServerMessageDispatcher dispatcher{state, view, pool, view, clock};

    Client() { Join(); }
    explicit Client(std::filesystem::path folders) : root(std::move(folders)) { Join(); }
    void Join() {
        clock.ms = 10000;
        state.myName = "Anna";
        Receive("send_userlist&@Anna&");
        view.Take();
    }
    void Receive(std::string_view text) { dispatcher.HandleServerMessage(text); }
    // set_scene of a picture the pool lacks: asked for at once.
    void AwaitAztec() {
        Receive("set_scene&de_aztec");
        ASSERT_EQ(view.Take(), (Events{"blue:** Lade Szenario \"de_aztec\" ...",
                                       "send:get_picture&de_aztec&", "picture:arriving,de_aztec"}));
    }
};

TEST(PictureDownload, AsksOnceForAMissingPictureWithAGoodName) {
    Client c;
    c.AwaitAztec();
    c.clock.ms += 1000;
    c.dispatcher.CheckPictureWait(0);
    EXPECT_EQ(c.view.Take(), Events{}) << "asked once";

    // A name that may not travel, a replay: missing at once, nothing asked.
    for (const bool replaying : {false, true}) {
        // Two reasons for the same outcome: a name of 256 characters is not asked for, and a
        // replay asks for nothing. Only the live client then sends its greeting, as a replay has
        // no host to greet.
        Client d;
        d.state.replay.replaying = replaying;
        const std::string name = replaying ? "de_aztec" : std::string(256, 'n');
        d.Receive("set_scene&" + name);
        Events expected{"blue:** Lade Szenario \"" + name + "\" ...",
                        "red:*** Szenario-Datei nicht gefunden."};
        if (!replaying)
            expected.push_back("send:" + GreetingMessage());
        EXPECT_EQ(d.view.Take(), expected);
        EXPECT_EQ(d.dispatcher.PictureDeadlineMs(), -1);
    }
}

// Like the greeting, the request keeps clear of an open tail sent just before.
TEST(PictureDownload, TheRequestWaitsForAnOpenTailToSettle) {
    Client c;
    c.dispatcher.NoteSent("chat&hallo");
    c.clock.ms += 100;
    c.Receive("set_scene&de_aztec");
    EXPECT_EQ(c.view.Take(), Events{"blue:** Lade Szenario \"de_aztec\" ..."});
    // The wait counts from the chat at 10000, not from the set_scene at 10100. The clock then
    // moves to exactly 10000 + kAfterOpenTailMs, where the request has to go out.
    EXPECT_EQ(c.dispatcher.PictureDeadlineMs(),
              c.clock.ms - 100 + ServerMessageDispatcher::kAfterOpenTailMs);
    c.clock.ms += ServerMessageDispatcher::kAfterOpenTailMs - 100;
    c.dispatcher.CheckPictureWait(0);
    EXPECT_EQ(c.view.Take(), (Events{"send:get_picture&de_aztec&", "picture:arriving,de_aztec"}));
}

// The wait ends kPictureAnswerMs after the request or the last bytes of the answer; then the
// scenario is missing and the greeting, held back meanwhile, goes out.
TEST(PictureDownload, ArrivingBytesKeepTheWaitOpen) {
    Client c;
    c.AwaitAztec();
    const int64_t asked = c.clock.ms;
    EXPECT_EQ(c.dispatcher.PictureDeadlineMs(), asked + ServerMessageDispatcher::kPictureAnswerMs);
    // The argument is the number of bytes of the answer that have arrived so far. Its rise from 0
    // to 1200000 restarts the wait at asked + 4000. The same number at 8000 is no progress, so the
    // wait still counts from 4000 and is over at 9000. These steps need kPictureAnswerMs to be
    // above 4000 and at most 5000.
    c.clock.ms = asked + 4000;
    c.dispatcher.CheckPictureWait(1200000);
    EXPECT_EQ(c.view.Take(), Events{"picture:arriving,de_aztec,1200000"});
    c.clock.ms = asked + 8000;
    c.dispatcher.CheckPictureWait(1200000);
    c.dispatcher.CheckGreeting();
    EXPECT_EQ(c.view.Take(), Events{}) << "no greeting while the picture is awaited";
    c.clock.ms = asked + 9000;
    c.dispatcher.CheckPictureWait(1200000);
    EXPECT_EQ(c.view.Take(),
              (Events{"picture:unanswered,de_aztec", "red:*** Szenario-Datei nicht gefunden.",
                      "send:" + GreetingMessage()}));
    EXPECT_EQ(c.dispatcher.PictureDeadlineMs(), -1);
    // The answer after the wait is stale.
    c.Receive(Answer("de_aztec", SmallJpeg()));
    EXPECT_EQ(c.view.Take(), Events{});
    EXPECT_EQ(c.folder.Files(), std::vector<std::string>{});
}

TEST(PictureDownload, BadAnswersAreRefusedAndNothingIsStored) {
    const std::string jpeg = SmallJpeg();
    const std::string tooLarge(kMaxPictureBytes + 1, 'x');  // one byte over
    // The chain ends with the missing scenario: the greeting follows.
    const std::string missing = "red:*** Szenario-Datei nicht gefunden.";
    const std::string greeting = "send:" + GreetingMessage();
    struct Case {
        const char* what;
        std::string answer;
        Events events;
        bool stillWaiting = false;
    };
    const std::vector<Case> cases = {
        {"hash mismatch",
         SendPictureMessage("de_aztec", Sha256Hex("other"), EncodeBase64(jpeg)),
         {"picture:refused,de_aztec,hash-mismatch", missing, greeting}},
        {"not Base64",
         SendPictureMessage("de_aztec", Sha256Hex(jpeg), "%%%%"),
         {"picture:refused,de_aztec,bad-encoding", missing, greeting}},
        {"over 4 MiB",
         Answer("de_aztec", tooLarge),
         {"picture:refused,de_aztec,too-large", missing, greeting}},
        {"not a JPEG",
         Answer("de_aztec", "GIF89a"),
         {"picture:refused,de_aztec,not-a-jpeg", missing, greeting}},
        {"4096 x 4096 pixels in 500 scans",
         Answer("de_aztec", Bomb(4096, 4096, 500)),
         {"picture:refused,de_aztec,not-a-jpeg", missing, greeting}},
        {"the largest size in 33 scans",
         Answer("de_aztec", Bomb(1792, 1344, 33)),
         {"picture:refused,de_aztec,not-a-jpeg", missing, greeting}},
        {"the host has none",
         "send_picture&de_aztec&&&",
         {"picture:not-on-host,de_aztec", missing, greeting}},
        {"another name", Answer("de_dust", jpeg), {}, true},
        {"another letter case", Answer("DE_AZTEC", jpeg), {}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Client c;
        c.AwaitAztec();
        c.Receive(test.answer);
        EXPECT_EQ(c.view.Take(), test.events);
        EXPECT_EQ(c.dispatcher.PictureDeadlineMs() >= 0, test.stillWaiting);
        EXPECT_EQ(c.folder.Files(), std::vector<std::string>{});
        EXPECT_EQ(c.state.scene.Scenario(), "");
    }
    // Unasked: nothing awaited, or another scenario named since.
    Client c;
    c.Receive(Answer("de_aztec", jpeg));
    c.AwaitAztec();
    c.Receive("set_scene&de_inferno");
    c.view.Take();
    c.Receive(Answer("de_aztec", jpeg));
    EXPECT_EQ(c.view.Take(), Events{});
    EXPECT_EQ(c.folder.Files(), std::vector<std::string>{});
}

TEST(PictureDownload, AGoodPictureIsStoredShownAndTheChainGoesOn) {
    const std::string jpeg = SmallJpeg();
    Client c;
    c.AwaitAztec();
    c.Receive(Answer("de_aztec", jpeg));
    EXPECT_EQ(c.view.Take(), (Events{"picture:stored,de_aztec," + std::to_string(jpeg.size()),
                                     "show-new-map", "update", "send:get_objectlist&"}));
    EXPECT_EQ(c.state.scene.Scenario(), "de_aztec");
    EXPECT_EQ(c.state.scene.Picture().width, 16);
    // Written whole under its name into the cache, not the pool, no temporary file beside it.
    EXPECT_EQ(c.folder.Files(), std::vector<std::string>{"cache/de_aztec.jpg"});
    std::string stored(jpeg.size() + 1, '\0');
    std::FILE* file = std::fopen((c.folder.path / "cache" / "de_aztec.jpg").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    stored.resize(std::fread(stored.data(), 1, stored.size(), file));
    std::fclose(file);
    EXPECT_EQ(stored, jpeg);
    // From now on the cache has it, also for a rejoin: shown without asking again.
    c.Receive("set_scene&de_dust");
    c.Receive("set_scene&de_aztec");
    EXPECT_EQ(c.state.scene.Scenario(), "de_aztec");
    Client rejoined(c.folder.path);
    rejoined.Receive("set_scene&de_aztec");
    EXPECT_EQ(rejoined.view.Take(), (Events{"blue:** Lade Szenario \"de_aztec\" ...",
                                            "show-new-map", "update", "send:get_objectlist&"}));
    EXPECT_EQ(rejoined.state.scene.Picture().width, 16);
    EXPECT_EQ(rejoined.dispatcher.PictureDeadlineMs(), -1);
}

TEST(PictureDownload, AReplayShowsTheRecordedPictureWithoutStoringIt) {
    const std::string jpeg = SmallJpeg();
    Client c;
    c.state.replay.replaying = true;
    c.Receive("set_scene&de_aztec");
    c.view.Take();
    // Only for the scenario just named, and only once.
    c.Receive(Answer("de_dust", jpeg));
    EXPECT_EQ(c.view.Take(), Events{});
    // A recorded picture beyond the limits is not decoded; the next recorded one is shown.
    c.dispatcher.HandleServerMessage(Answer("de_aztec", Bomb(4096, 4096, 500)));
    EXPECT_EQ(c.view.Take(), Events{});
    c.Receive("set_scene&de_aztec");
    c.view.Take();
    c.dispatcher.HandleServerMessage(Answer("de_aztec", jpeg));
    EXPECT_EQ(c.view.Take(),
              (Events{"picture:shown,de_aztec," + std::to_string(jpeg.size()), "show-new-map"}));
    EXPECT_EQ(c.state.scene.Scenario(), "de_aztec");
    EXPECT_EQ(c.folder.Files(), std::vector<std::string>{});
}

// The recording keeps the picture a replay shows, and leaves the greeting out.
TEST(PictureDownload, RecordingKeepsThePictureAndLeavesTheGreetingOut) {
    Client c;
    Events recorded;
    // Set after the constructor has fed the user list, so that message is not among the expected
    // ones. The texts are copied because the hook only receives views.
    c.dispatcher.SetRecordHook([&](std::string_view text) { recorded.emplace_back(text); });
    c.AwaitAztec();
    const std::string answer = Answer("de_aztec", SmallJpeg());
    c.Receive(answer);
    c.Receive("hello&plans,pictures&");
    EXPECT_EQ(recorded, (Events{"set_scene&de_aztec", answer}));
}

TEST(ScenarioPool, StoresOnlyInsideTheCache) {
    TempFolder folder;
    ScenarioPool pool(folder.path / "pool", folder.path / "installed", folder.path / "cache");
    const WriteFailure refused{WriteFailure::Kind::Failed, EINVAL};
    EXPECT_EQ(ProblemOf(pool.Store("../de_aztec", "x")), refused);
    EXPECT_EQ(ProblemOf(pool.Store("a&b", "x")), refused);
    EXPECT_EQ(ProblemOf(pool.Store("", "x")), refused);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{});
    EXPECT_TRUE(pool.Store("de_aztec", "new").Ok());
    EXPECT_EQ(pool.Find("de_aztec"), folder.path / "cache" / "de_aztec.jpg");
    // A pipe under the picture's name stays, as every writer leaves one.
    const std::filesystem::path pipe = folder.path / "cache" / "de_pipe.jpg";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(ProblemOf(pool.Store("de_pipe", "x")), (WriteFailure{WriteFailure::Kind::Pipe, 0}));
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    // A picture received by an earlier version into the pool stays there and comes first.
    std::filesystem::create_directories(folder.path / "pool");
    std::FILE* old = std::fopen((folder.path / "pool" / "de_aztec.jpg").c_str(), "wb");
    ASSERT_NE(old, nullptr);
    std::fclose(old);
    EXPECT_TRUE(pool.Store("de_aztec", "newer").Ok());
    EXPECT_EQ(pool.Find("de_aztec"), folder.path / "pool" / "de_aztec.jpg");
}

}  // namespace
}  // namespace kartoplan
