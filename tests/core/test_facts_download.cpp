// The client's side of the facts' travel: a scenario shown without facts is asked for once of a
// host that greeted with "facts", what comes is checked against the picture shown and kept in
// the picture cache, and an operator's picture upload offers the facts beside it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "files/regular_file.h"
#include "map/scenario_facts.h"
#include "map/scenario_pool.h"
#include "pictures/transfer_encoding.h"
#include "protocol/greeting.h"
#include "session/server_message_dispatcher.h"
#include "support/fake_client_view.h"
#include "support/fake_clock.h"
#include "support/jpeg_writer.h"

namespace kartoplan {
namespace {

using Events = std::vector<std::string>;

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
    const auto read = ReadFileBeneath(path.parent_path(), path.filename(), kMaxFactsFileBytes);
    return read.Ok() ? read.value().bytes : std::string();
}

// A joined client whose pool holds the picture de_aztec; its host greets with `features` once
// the join chain is done.
struct Client {
    std::filesystem::path root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kp-facts-XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()));
    }();
    std::string picture = [] {
        const auto bytes = test::EncodeJpeg(16, 12, [](int x, int y) { return x * 0x100 + y; });
        return std::string(bytes.begin(), bytes.end());
    }();
    std::string sha = Sha256Hex(picture);
    ScenarioFacts facts{sha, 4.4, {{"Mitte", {{10, 20}}}}, {}, {}};
    ClientState state;
    test::FakeClientView view{state};
    test::FakeClock clock;
    ScenarioPool pool{root / "pool", root / "installed", root / "cache"};
    ServerMessageDispatcher dispatcher{state, view, pool, view, clock};

    Client() { WriteFile(root / "pool" / "de_aztec.jpg", picture); }
    ~Client() { std::filesystem::remove_all(root); }

    void Receive(std::string_view text) { dispatcher.HandleServerMessage(text); }
    // Joins, shows de_aztec and lets the greeting go and come back.
    void JoinAndGreet(std::string_view features = kOwnFeatures) {
        clock.ms = 10000;
        state.myName = "Anna";
        for (const char* message :
             {"send_userlist&@Anna&", "set_scene&de_aztec", "send_objectlist&", "send_lineslist&",
              "send_textlist&", "set_pointer&1&2&"})
            Receive(message);
        clock.ms += ServerMessageDispatcher::kPointerAnswerWaitMs;
        dispatcher.CheckGreeting();
        Receive("hello&" + std::string(features) + "&");
        view.Take();
    }
    // What the request's due time brings.
    Events Check() {
        dispatcher.CheckPictureWait(0);
        return view.Take();
    }
    std::string Request() const { return "send:get_facts&de_aztec&" + sha + "&"; }
    std::string Answer(std::string_view file, std::string_view answeredSha = {}) const {
        return "send_facts&de_aztec&" + std::string(answeredSha.empty() ? sha : answeredSha) + "&" +
               EncodeBase64(file) + "&";
    }
};

TEST(FactsDownload, AsksOnceAndKeepsWhatCameBesideTheReceivedPictures) {
    Client c;
    c.JoinAndGreet();
    EXPECT_GE(c.dispatcher.PictureDeadlineMs(), 0) << "the request is due";
    EXPECT_EQ(c.Check(), Events{c.Request()});
    EXPECT_EQ(c.Check(), Events{}) << "asked once";

    c.Receive(c.Answer(FormatScenarioFacts(c.facts)));
    EXPECT_EQ(c.view.Take(), Events{});
    EXPECT_EQ(c.state.facts, c.facts);
    EXPECT_EQ(ReadFile(c.root / "cache" / "de_aztec.kmap"), FormatScenarioFacts(c.facts));
    EXPECT_EQ(c.dispatcher.PictureDeadlineMs(), -1);

    // Another scenario has none of these facts; the host has none for it.
    WriteFile(c.root / "pool" / "de_dust.jpg", c.picture);
    c.Receive("set_scene&de_dust");
    EXPECT_EQ(c.state.facts, std::nullopt);
    c.Receive("send_objectlist&");
    c.Receive("send_lineslist&");
    c.Receive("send_textlist&");
    c.view.Take();
    EXPECT_EQ(c.Check(), Events{"send:get_facts&de_dust&" + c.sha + "&"});
    c.Receive("send_facts&de_dust&" + c.sha + "&&");
    EXPECT_EQ(c.view.Take(), Events{});
    EXPECT_EQ(c.state.facts, std::nullopt);
    EXPECT_EQ(c.Check(), Events{}) << "none is an answer too";
}

TEST(FactsDownload, AsksNeitherAHostWithoutTheWordNorForFactsAlreadyThere) {
    Client older;
    older.JoinAndGreet("plans,pictures,edit,phases");
    EXPECT_EQ(older.Check(), Events{});
    EXPECT_EQ(older.dispatcher.PictureDeadlineMs(), -1);

    // The window found facts beside the picture before the request was due.
    Client local;
    local.JoinAndGreet();
    local.state.facts = local.facts;
    EXPECT_EQ(local.Check(), Events{});
    EXPECT_EQ(local.dispatcher.PictureDeadlineMs(), -1);
}

// What fails its checks leaves one red line, nothing stored and the picture shown.
TEST(FactsDownload, RefusesFactsThatAreNotThoseOfThePictureShown) {
    ScenarioFacts otherPicture;
    otherPicture.pictureSha256 = Sha256Hex("another picture");
    struct Case {
        const char* what;
        std::string answer;  // empty: the case's own
        std::string line;
    };
    Client probe;
    const Case cases[] = {
        {"facts of another picture", probe.Answer(FormatScenarioFacts(otherPicture)),
         "*** Die Szenario-Angaben zu \"de_aztec\" vom Host sind unbrauchbar: sie geh\xF6ren zu "
         "einem anderen Bild"},
        {"damaged", probe.Answer("KARTOPLAN-MAP 1\r\npicture " + probe.sha + "&\r\nscale x&\r\n"),
         ""},
        {"too large", probe.Answer(std::string(kMaxFactsFileBytes + 1, 'x')),
         "*** Die Szenario-Angaben zu \"de_aztec\" vom Host sind unbrauchbar: zu gro\xDF oder "
         "nicht "
         "in Base64"},
        {"no Base64", "send_facts&de_aztec&" + probe.sha + "&###&",
         "*** Die Szenario-Angaben zu \"de_aztec\" vom Host sind unbrauchbar: zu gro\xDF oder "
         "nicht "
         "in Base64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Client client;
        client.JoinAndGreet();
        ASSERT_EQ(client.Check(), Events{client.Request()});
        std::string answer = c.answer;
        answer.replace(answer.find(probe.sha), probe.sha.size(), client.sha);
        client.Receive(answer);
        const Events events = client.view.Take();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_TRUE(events[0].starts_with("red:*** Die Szenario-Angaben zu \"de_aztec\""));
        if (!c.line.empty()) {
            EXPECT_EQ(events[0], "red:" + c.line);
        }
        EXPECT_EQ(client.state.facts, std::nullopt);
        EXPECT_FALSE(std::filesystem::exists(client.root / "cache" / "de_aztec.kmap"));
        EXPECT_EQ(client.state.scene.Scenario(), "de_aztec");
    }

    // An answer for another hash or scenario than the one asked answers nothing.
    Client c;
    c.JoinAndGreet();
    ASSERT_EQ(c.Check(), Events{c.Request()});
    c.Receive(c.Answer(FormatScenarioFacts(otherPicture), otherPicture.pictureSha256));
    c.Receive("send_facts&de_dust&" + c.sha + "&" + EncodeBase64(FormatScenarioFacts(c.facts)) +
              "&");
    EXPECT_EQ(c.view.Take(), Events{});
    EXPECT_EQ(c.state.facts, std::nullopt);
    c.Receive(c.Answer(FormatScenarioFacts(c.facts)));
    EXPECT_EQ(c.state.facts, c.facts) << "the awaited answer still counts";
}

// The operator's upload of a picture offers the facts beside it first, when they are its own.
TEST(FactsDownload, AnOperatorsUploadOffersTheFactsBesideThePicture) {
    Client c;
    c.JoinAndGreet();
    c.Check();
    const std::string file = FormatScenarioFacts(c.facts);
    WriteFile(c.root / "pool" / "de_aztec.kmap", file);
    c.dispatcher.LoadScenario("de_aztec", c.picture);
    Events sent;
    for (const std::string& event : c.view.Take())
        if (event.starts_with("send:"))
            sent.push_back(event.substr(0, event.find('&', event.find('&') + 1)));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "send:put_facts&de_aztec");
    EXPECT_EQ(sent[1], "send:put_picture&de_aztec");

    c.Receive("facts_state&de_aztec&" + c.sha + "&bad&");
    EXPECT_EQ(c.view.Take(),
              Events{"red:*** Der Host hat die Szenario-Angaben zu \"de_aztec\" abgelehnt."});
    c.Receive("facts_state&de_aztec&" + c.sha + "&bad&");
    EXPECT_EQ(c.view.Take(), Events{}) << "answered once";

    // Facts of another picture beside it stay home.
    ScenarioFacts other = c.facts;
    other.pictureSha256 = Sha256Hex("another picture");
    WriteFile(c.root / "pool" / "de_aztec.kmap", FormatScenarioFacts(other));
    c.dispatcher.LoadScenario("de_aztec", c.picture);
    for (const std::string& event : c.view.Take())
        EXPECT_FALSE(event.starts_with("send:put_facts&")) << event;
}

}  // namespace
}  // namespace kartoplan
