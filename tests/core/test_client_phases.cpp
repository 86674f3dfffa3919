#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/greeting.h"
#include "session/own_phase_view.h"
#include "session/phase_messages.h"
#include "session/server_message_dispatcher.h"
#include "support/fake_client_view.h"
#include "support/fake_clock.h"

namespace kartoplan {
namespace {

using Texts = std::vector<std::string>;

// A copy of ours in a session whose host greeted with "phases": the scene shows de_dust with
// the host's position 210509 and a line, the board of the current phase.
struct Client {
    ClientState state;
    test::FakeClientView view{state};
    test::FakeClock clock;
    ServerMessageDispatcher dispatcher{state, view, view, view, clock};
    Texts recorded;

    Client() {
        clock.ms = 10000;
        view.scenarios["de_dust"] = {ScenarioStatus::Loaded, {}};
        state.scene.ShowScenario("de_dust", {});
        state.scene.AddPosition({210509, 10, 20, "Erik", "CT"});
        state.scene.AppendLine({"1&2&3&4&1&", LineEntry{1, 2, 3, 4, "1"}});
        state.host = {HostFeatures::Kind::Ours, {"edit", "phases"}};
        dispatcher.SetRecordHook([this](std::string_view text) { recorded.emplace_back(text); });
    }
    void Receive(std::string_view text) { dispatcher.HandleServerMessage(text); }
    Texts Sent() {
        Texts sent;
        for (const std::string& e : view.Take()) {
            if (e.starts_with("send:"))
                sent.push_back(e.substr(5));
        }
        return sent;
    }
};

// Phase 0 "Setup" 1:40 with a position of its own and the pointer, phase 1 current.
constexpr std::string_view kRound =
    "phase_round&0&phase&Setup&1:40&go\nslow&&&&0&object&210510&50&60&Anna&TT&&"
    "0&line&5&6&7&8&3&&0&pointer&7&8&&&&&1&current&Execute&1:25&&&&&";

TEST(ClientPhases, TheRoundOfTheHostFillsTheStripAroundTheBoardTheJoinBrought) {
    Client c;
    c.Receive(kRound);
    const ClientRound& round = c.state.round;
    ASSERT_EQ(round.Count(), 2u);
    EXPECT_EQ(round.Current(), 1u);
    EXPECT_EQ(round.At(0).name, "Setup");
    EXPECT_EQ(round.At(0).roundSeconds, 100);
    EXPECT_EQ(round.At(0).note, "go\nslow");
    EXPECT_EQ(round.At(1).roundSeconds, 85);
    EXPECT_EQ(c.state.scene.Positions().at(0).id, 210509);
    EXPECT_EQ(c.state.scene.Lines().size(), 1u);
    // Another phase shown keeps the host's ids, which its requests name.
    c.Receive("phase_show&0&");
    EXPECT_EQ(round.Current(), 0u);
    ASSERT_EQ(c.state.scene.Positions().size(), 1u);
    EXPECT_EQ(c.state.scene.Positions()[0].id, 210510);
    EXPECT_EQ(c.state.scene.Pointer(), (PointerPoint{7, 8}));
    c.Receive("phase_show&1&");
    EXPECT_EQ(c.state.scene.Positions().at(0).id, 210509);
    EXPECT_FALSE(c.state.scene.Pointer());
}

TEST(ClientPhases, ABadRoundChangesNothing) {
    const std::string ok = "0&current&&&&&&&";
    const std::pair<const char*, std::string> cases[] = {
        {"no current phase", "0&phase&&&&&&&"},
        {"two current phases", ok + "1&current&&&&&&&"},
        {"a phase out of order", ok + "2&phase&&&&&&&"},
        {"an item before its phase", "0&line&1&2&3&4&1&&" + ok},
        {"an item of the current phase", ok + "0&line&1&2&3&4&1&&"},
        {"an item of an earlier phase", "0&phase&&&&&&&1&current&&&&&&&0&line&1&2&3&4&1&&"},
        {"a number that is none", "0&phase&&&&&&&0&line&1&x&3&4&1&&" + ok},
        {"a time of another form", "0&current&&1:60&&&&&"},
        {"an unknown item", "0&phase&&&&&&&0&circle&1&2&3&4&1&&" + ok},
        {"two pointers", "0&phase&&&&&&&0&pointer&1&2&&&&&0&pointer&1&2&&&&&" + ok},
    };
    for (const auto& [why, entries] : cases) {
        Client c;
        c.Receive(kRound);
        c.Receive("phase_round&" + entries);
        EXPECT_EQ(c.state.round.Count(), 2u) << why;
        EXPECT_EQ(c.state.round.At(0).name, "Setup") << why;
    }
    // Seventeen positions in a phase are more than a board holds.
    std::string crowded = "0&phase&&&&&&&";
    for (int i = 0; i < 17; ++i)
        crowded += "0&object&" + std::to_string(i) + "&1&1&P&CT&&";
    EXPECT_FALSE(ParsePhaseSnapshot(crowded + "1&current&&&&&&&"));
}

TEST(ClientPhases, TheHostsPhaseMessagesChangeTheRound) {
    Client c;
    c.Receive(kRound);
    c.Receive("phase_add&");
    EXPECT_EQ(c.state.round.Count(), 3u);
    EXPECT_EQ(c.state.round.Current(), 2u);
    c.Receive("phase_name&2&Retake&");
    c.Receive("phase_time&2&0:30&");
    c.Receive("phase_note&2&plant\nB&");
    c.Receive("phase_order&2,0,1&");
    EXPECT_EQ(c.state.round.Current(), 0u);
    EXPECT_EQ(c.state.round.At(0).name, "Retake");
    EXPECT_EQ(c.state.round.At(0).roundSeconds, 30);
    EXPECT_EQ(c.state.round.At(0).note, "plant\nB");
    EXPECT_EQ(c.state.round.At(1).name, "Setup");
    c.Receive("phase_time&0&&");
    EXPECT_FALSE(c.state.round.At(0).roundSeconds);
    c.Receive("phase_delete&0&");
    EXPECT_EQ(c.state.round.Count(), 2u);
    EXPECT_EQ(c.state.round.Current(), 0u);
    EXPECT_EQ(c.state.scene.Positions().at(0).name, "Anna");
    // The scenario shown again, as the join chain asks for it, leaves the phases; another
    // one is one phase again.
    c.Receive("set_scene&de_dust");
    EXPECT_EQ(c.state.round.Count(), 2u);
    c.view.scenarios["de_aztec"] = {ScenarioStatus::Loaded, {}};
    c.Receive("set_scene&de_aztec");
    EXPECT_EQ(c.state.round.Count(), 1u);
}

TEST(ClientPhases, WithoutTheHostsWordOrInAReplayPhaseMessagesMeanNothing) {
    for (const bool replaying : {false, true}) {
        Client c;
        c.Receive(kRound);
        if (replaying)
            c.state.replay.replaying = true;
        else
            c.state.host.words = {"edit"};
        c.Receive("phase_show&0&");
        c.Receive("phase_add&");
        EXPECT_EQ(c.state.round.Current(), 1u);
        EXPECT_EQ(c.state.round.Count(), 2u);
    }
}

TEST(ClientPhases, ARecordingHoldsAPhaseChangeAsItsHeadingAndBoardInOriginalMessages) {
    Client c;
    c.Receive(kRound);
    c.recorded.clear();
    c.Receive("phase_show&0&");
    EXPECT_EQ(c.recorded, (Texts{
                              "msg&[07.03.2003 21:05:09] ** Phase 1 \"Setup\" 1:40",
                              "set_pointer&7&8&",
                              "remove_all&",
                              "send_objectlist&210510&50&60&Anna&TT&",
                              "send_lineslist&5&6&7&8&3&",
                              "send_textlist&",
                          }));
    c.recorded.clear();
    c.Receive("phase_add&");
    EXPECT_EQ(c.recorded.at(0), "msg&[07.03.2003 21:05:09] ** Phase 2");
    // Names, times and the order change no board: nothing of them is recorded.
    c.recorded.clear();
    c.Receive("phase_name&0&A&");
    c.Receive("phase_order&1,0,2&");
    EXPECT_TRUE(c.recorded.empty());
}

TEST(ClientPhases, AReplayedPhaseChangeIsOneStepEndingWithItsBoard) {
    Client recorder;
    recorder.Receive(kRound);
    recorder.recorded.clear();
    recorder.Receive("phase_show&0&");

    Client replay;
    replay.state.replay.replaying = true;
    std::vector<bool> pauses;
    for (const std::string& message : recorder.recorded)
        pauses.push_back(replay.dispatcher.HandleServerMessage(message).replayPause);
    EXPECT_EQ(pauses, (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_EQ(replay.state.scene.Positions().at(0).name, "Anna");
    EXPECT_EQ(replay.state.scene.Lines().size(), 1u);
    // After it, a line pauses as ever.
    EXPECT_TRUE(replay.dispatcher.HandleServerMessage("drawline&1&1&2&2&1&").replayPause);
}

TEST(ClientPhases, RequestsGoOneAtATimeClearOfAnswersAndOpenTails) {
    Client c;
    c.Receive(kRound);
    c.view.Take();
    // An answer awaited holds them back; its arrival lets them go, each in its own write.
    c.dispatcher.NoteSent("get_lineslist&");
    EXPECT_TRUE(c.dispatcher.QueuePhaseRequest(PhaseShowRequest(0)));
    EXPECT_TRUE(c.dispatcher.QueuePhaseRequest(PhaseNameRequest(0, "Exec")));
    EXPECT_EQ(c.dispatcher.PhaseRequestDeadlineMs(), -1);
    EXPECT_TRUE(c.Sent().empty());
    c.Receive("send_lineslist&1&2&3&4&1&");
    EXPECT_EQ(c.Sent(), Texts{"get_textlist&"});
    // The pointer's answer may never come: it holds nothing back.
    c.Receive("send_textlist&");
    EXPECT_EQ(c.Sent(), (Texts{"get_pointer&", "phase_show&0&", "phase_name&0&Exec&"}));
    // 500 ms clear of an open tail of ours.
    c.dispatcher.NoteSent("chat&Anna&hallo");
    c.dispatcher.QueuePhaseRequest(PhaseTimeRequest(0, 85));
    EXPECT_EQ(c.dispatcher.PhaseRequestDeadlineMs(), 10500);
    c.clock.ms = 10499;
    c.dispatcher.CheckPhaseRequests();
    EXPECT_TRUE(c.Sent().empty());
    c.clock.ms = 10500;
    c.dispatcher.CheckPhaseRequests();
    EXPECT_EQ(c.Sent(), Texts{"phase_time&0&1:25&"});
    // At most ten in any second, with a margin for the host's reading.
    constexpr int64_t margin = ServerMessageDispatcher::kPhaseRateMarginMs;
    for (int i = 0; i < 12; ++i)
        c.dispatcher.QueuePhaseRequest(PhaseAddRequest());
    EXPECT_EQ(c.Sent().size(), 7u);
    EXPECT_EQ(c.dispatcher.PhaseRequestDeadlineMs(), 11000 + margin);
    c.clock.ms = 10999 + margin;
    c.dispatcher.CheckPhaseRequests();
    EXPECT_TRUE(c.Sent().empty());
    c.clock.ms = 11000 + margin;
    c.dispatcher.CheckPhaseRequests();
    EXPECT_EQ(c.Sent().size(), 2u);
    EXPECT_EQ(c.dispatcher.PhaseRequestDeadlineMs(), 11500 + margin);
    // A host without the word gets none.
    c.state.host.words.clear();
    EXPECT_FALSE(c.dispatcher.QueuePhaseRequest(PhaseAddRequest()));
}

TEST(ClientPhases, AnOwnViewShowsAnotherPhaseWhileTheSceneStaysLive) {
    Client c;
    c.Receive(kRound);
    OwnPhaseView view;
    EXPECT_FALSE(view.LookAt(c.state.round, 1));  // the current phase is the live view
    EXPECT_FALSE(view.LookAt(c.state.round, 2));
    ASSERT_TRUE(view.LookAt(c.state.round, 0));
    EXPECT_FALSE(view.EditsAllowed());
    EXPECT_EQ(view.Board(c.state.round)->positions.at(0).name, "Anna");
    // The session goes on in the scene meanwhile.
    c.Receive("drawline&9&9&9&9&2&");
    EXPECT_EQ(c.state.scene.Lines().size(), 2u);
    EXPECT_EQ(view.Board(c.state.round)->lines.size(), 1u);
    view.BackToLive();
    EXPECT_TRUE(view.EditsAllowed());
    EXPECT_FALSE(view.Board(c.state.round));
    // The phase looked at becoming current, or going, ends the view.
    ASSERT_TRUE(view.LookAt(c.state.round, 0));
    c.Receive("phase_show&0&");
    view.Follow(c.state.round);
    EXPECT_FALSE(view.Looked());
    ASSERT_TRUE(view.LookAt(c.state.round, 1));
    c.Receive("phase_delete&1&");
    view.Follow(c.state.round);
    EXPECT_FALSE(view.Looked());
}

}  // namespace
}  // namespace kartoplan
