#include <gtest/gtest.h>

#include "pictures/picture_transfer.h"
#include "session/server_message_dispatcher.h"
#include "support/fake_client_view.h"
#include "support/fake_clock.h"

namespace kartoplan {
namespace {

using Events = std::vector<std::string>;
using test::FakeClientView;
using test::FakeClock;

// Seven parts: six whole ones and a short last one.
const std::string& File() {
    static const std::string file = [] {
        // Four Base64 characters carry three bytes, so kPicturePartChars / 4 * 3 is what a whole
        // part holds: 24576 bytes. The file has 6 * 24576 + 100 = 147556.
        std::string bytes(6 * (kPicturePartChars / 4 * 3) + 100, '\0');
        // 251 is prime and does not divide the part size, so all seven parts start at different
        // places in the pattern, and parts sent in the wrong order would change the joined Base64.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7 % 251);
        return bytes;
    }();
    return file;
}

// The host's answer about this very file. The last field is either a word such as "send" or the
// number of bytes received so far.
std::string State(std::string_view state) {
    return "picture_state&de_aztec&" + Sha256Hex(File()) + "&" + std::string(state) + "&";
}

// An operator joined to a host that greeted with pictures.
struct Operator {
    // The order of these members matters: the dispatcher is built from the state, view and clock
    // above it and is destroyed before them.
    ClientState state;
    FakeClientView view{state};
    FakeClock clock;
    ServerMessageDispatcher dispatcher{state, view, view, view, clock};

    Operator() {
        clock.ms = 10000;
        state.host = {HostFeatures::Kind::Ours, {"plans", "pictures"}};
    }
    void Receive(std::string_view text) { dispatcher.HandleServerMessage(text); }
    // The sends, parts shortened to their number.
    Events Sent() {
        // Take hands over what was recorded since the last call, so each check sees only the new
        // events. Other view events are dropped.
        Events sent;
        for (const auto& e : view.Take()) {
            if (e.starts_with("send:picture_part&de_aztec&"))
                sent.push_back("part");
            else if (e.starts_with("send:") || e.starts_with("picture:"))
                sent.push_back(e);
        }
        return sent;
    }
};

const std::string kOffer =
    "send:put_picture&de_aztec&" + Sha256Hex(File()) + "&" + std::to_string(File().size()) + "&";
// Shown as soon as the scenario is loaded, even while the offer itself still has to wait.
const std::string kOffered = "picture:offered,de_aztec," + std::to_string(File().size());

TEST(PictureUpload, TheHostsAnswersLeadToTheScenario) {
    struct Case {
        const char* what;
        Events answers;
        Events sent;  // after the offer
    };
    // Every ending in the table, refusal and damage included, leads to this request; a failed
    // upload must not keep the scenario from loading.
    const std::string load = "send:set_scene&de_aztec";
    const std::vector<Case> cases = {
        {"the host has it", {"have"}, {"picture:host-has,de_aztec", load}},
        {"refused", {"refused"}, {"picture:upload-refused,de_aztec", load}},
        {"busy", {"busy"}, {"picture:upload-busy,de_aztec", load}},
        {"bad after some parts",
         {"send", "24576", "bad"},
         {"part", "part", "part", "part", "picture:sending,de_aztec,24576,147556", "part",
          "picture:upload-bad,de_aztec", load}},
        {"an answer of another hash or word changes nothing", {"maybe"}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Operator o;
        o.dispatcher.LoadScenario("de_aztec", File());
        EXPECT_EQ(o.Sent(), (Events{kOffered, kOffer}));
        for (const auto& answer : test.answers)
            o.Receive(State(answer));
        // "stored" would end an upload, but the hash belongs to another file, so nothing may
        // follow, neither while the offer is open nor after it has ended.
        o.Receive("picture_state&de_aztec&" + std::string(64, '0') + "&stored&");
        EXPECT_EQ(o.Sent(), test.sent);
    }
}

// At most four parts unanswered, the next with each numeric answer; together they are the
// file's Base64; stored loads the scenario.
TEST(PictureUpload, PartsGoOutFourInFlightUntilStored) {
    Operator o;
    o.dispatcher.LoadScenario("de_aztec", File());
    o.view.Take();
    std::string base64;
    std::size_t unanswered = 0;
    // Collects the new parts. The data lies between the prefix and the closing "&", hence the 1
    // taken off its length.
    const auto takeParts = [&] {
        for (const auto& e : o.view.Take()) {
            const std::string prefix = "send:picture_part&de_aztec&";
            if (!e.starts_with(prefix))
                continue;
            const std::string data = e.substr(prefix.size(), e.size() - prefix.size() - 1);
            EXPECT_LE(data.size(), kPicturePartChars);
            base64 += data;
            ++unanswered;
        }
        EXPECT_LE(unanswered, PictureUpload::kPartsInFlight);
    };
    o.Receive(State("send"));
    takeParts();
    EXPECT_EQ(unanswered, 4U);
    // The answers count bytes: 24576, 49152 and so on. The first three bring out parts five to
    // seven, the other three bring none, and one part is left that only "stored" answers.
    for (std::size_t part = 1; part <= 6; ++part) {
        o.Receive(State(std::to_string(part * (kPicturePartChars / 4 * 3))));
        --unanswered;
        takeParts();
    }
    // Joined parts equal the Base64 of the whole file only because a whole part holds a multiple
    // of three bytes, so no padding falls between parts.
    EXPECT_EQ(base64, EncodeBase64(File()));
    o.Receive(State("stored"));
    EXPECT_EQ(o.Sent(), (Events{"picture:uploaded,de_aztec", "send:set_scene&de_aztec"}));
}

// To a host not greeted with pictures, or without a picture file, set_scene goes out alone.
TEST(PictureUpload, OnlyToAHostThatServesPictures) {
    const std::vector<HostFeatures> hosts = {
        {}, {HostFeatures::Kind::Original, {}}, {HostFeatures::Kind::Ours, {"plans"}}};
    for (const HostFeatures& host : hosts) {
        Operator o;
        o.state.host = host;
        o.dispatcher.LoadScenario("de_aztec", File());
        EXPECT_EQ(o.Sent(), Events{"send:set_scene&de_aztec"});
        // -1 means that no picture wait is running.
        EXPECT_EQ(o.dispatcher.PictureDeadlineMs(), -1);
    }
    Operator o;
    o.dispatcher.LoadScenario("de_aztec", std::nullopt);
    EXPECT_EQ(o.Sent(), Events{"send:set_scene&de_aztec"});
}

// The offer keeps clear of an open tail sent just before; a host that stops answering gets
// the scenario all the same.
TEST(PictureUpload, WaitsForAnOpenTailAndNotForASilentHost) {
    Operator o;
    // The message has no closing "&", so its tail is open.
    o.dispatcher.NoteSent("chat&hallo");
    o.dispatcher.LoadScenario("de_aztec", File());
    EXPECT_EQ(o.Sent(), Events{kOffered});
    o.clock.ms += ServerMessageDispatcher::kAfterOpenTailMs;
    // The deadline counts from the open tail, noted at the same clock time as the load.
    EXPECT_EQ(o.dispatcher.PictureDeadlineMs(), o.clock.ms);
    o.dispatcher.CheckPictureWait(0);
    EXPECT_EQ(o.Sent(), Events{kOffer});
    // The wait for an answer starts when the offer goes out, not when the scenario was loaded.
    o.clock.ms += ServerMessageDispatcher::kPictureAnswerMs;
    o.dispatcher.CheckPictureWait(0);
    EXPECT_EQ(o.Sent(), (Events{"picture:upload-unanswered,de_aztec", "send:set_scene&de_aztec"}));
    EXPECT_EQ(o.dispatcher.PictureDeadlineMs(), -1);
}

// What the user changes on the board while the upload runs is meant for the scenario being
// loaded: it goes out after set_scene, clear of that open tail. The pointer, and anything with
// no upload running, goes at once; past the bound, so does the rest.
TEST(PictureUpload, BoardChangesMeanwhileFollowTheScenario) {
    Operator o;
    EXPECT_FALSE(o.dispatcher.HoldWhileLoading("drawline&1&2&3&4&3&"));
    o.dispatcher.LoadScenario("de_aztec", File());
    o.view.Take();
    const std::string held[] = {"drawline&1&2&3&4&3&", "add_object&5&6&Rush&CT&",
                                "remove_last_text&"};
    for (const std::string& change : held)
        EXPECT_TRUE(o.dispatcher.HoldWhileLoading(change)) << change;
    EXPECT_FALSE(o.dispatcher.HoldWhileLoading("set_pointer&7&8&"));
    EXPECT_FALSE(o.dispatcher.HoldWhileLoading("chat&hallo"));
    o.Receive(State("have"));
    EXPECT_EQ(o.Sent(), (Events{"picture:host-has,de_aztec", "send:set_scene&de_aztec"}));
    EXPECT_EQ(o.dispatcher.PictureDeadlineMs(),
              o.clock.ms + ServerMessageDispatcher::kAfterOpenTailMs);
    o.clock.ms += ServerMessageDispatcher::kAfterOpenTailMs;
    o.dispatcher.CheckPictureWait(0);
    EXPECT_EQ(o.Sent(), (Events{"send:" + held[0], "send:" + held[1], "send:" + held[2]}));
    EXPECT_EQ(o.dispatcher.PictureDeadlineMs(), -1);
    EXPECT_FALSE(o.dispatcher.HoldWhileLoading("drawline&1&2&3&4&3&"));

    o.dispatcher.LoadScenario("de_aztec", File());
    for (std::size_t i = 0; i < ServerMessageDispatcher::kMostHeldChanges; ++i)
        ASSERT_TRUE(o.dispatcher.HoldWhileLoading("remove_last_line&"));
    EXPECT_FALSE(o.dispatcher.HoldWhileLoading("remove_last_line&"));
}

}  // namespace
}  // namespace kartoplan
