/*
 * Runs the replay loop against a fake window and clock and compares what was applied, and at which
 * millisecond. Lines feeds the loop, SplitAtBars cuts a line into messages, and the window logs
 * each message with its time and answers with the outcome set for that text. Keys, stops and
 * AutoPlay switches are scheduled with At and change the shared flags or window while the loop
 * handles events. The expected times follow from three rules: an AutoPlay pause lasts 2000 ms, a
 * pointer move holds 25 ms, and a run of chat pauses once before the next other message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "logtrace/replay_loop.h"
#include "trace_test_support.h"

namespace kartoplan {
namespace {

using test::Failure;
using test::FakeTraceWindow;
using test::PauseRequested;
using test::PointerMoved;
using Log = std::vector<std::string>;

// A line source in memory. With a problem given, it delivers all its lines first and then reports
// Failed instead of End.
class Lines final : public LineSource {
  public:
    Lines(std::vector<std::string> lines, std::optional<TraceProblem> failAtEnd = std::nullopt)
        : lines_(std::move(lines)), failAtEnd_(std::move(failAtEnd)) {}
    ReadStatus Next(std::string& line) override {
        if (next_ < lines_.size()) {
            line = lines_[next_++];
            return ReadStatus::Line;
        }
        return failAtEnd_ ? ReadStatus::Failed : ReadStatus::End;
    }
    // Returns the problem from the start, even before the lines are used up; it is the status from
    // Next that says when the failure is reached.
    std::optional<TraceProblem> Problem() const override { return failAtEnd_; }
    // Offsets are line numbers here, not bytes, and SeekTo takes the same unit.
    uint64_t Offset() const override { return next_; }
    // An offset past the end is cut to the end, so Next then reports End or Failed and does not
    // index outside the list.
    void SeekTo(uint64_t offset) override { next_ = std::min<std::size_t>(offset, lines_.size()); }

  private:
    std::vector<std::string> lines_;
    std::optional<TraceProblem> failAtEnd_;
    std::size_t next_ = 0;
};

// Lines of other recorders hold joined messages; here "|" marks where the framing cuts.
void SplitAtBars(std::string_view line, const EachMessage& each) {
    // "a|b" gives "a" and "b", and an empty line gives one empty message, so each line yields at
    // least one.
    for (;;) {
        const auto bar = line.find('|');
        each(line.substr(0, bar));
        // The return has to come before the cut: npos + 1 wraps to 0, nothing would be removed,
        // and the loop would not end.
        if (bar == std::string_view::npos)
            return;
        line.remove_prefix(bar + 1);
    }
}

class ReplayLoopTest : public ::testing::Test {
  protected:
    // The loop stops as soon as this flag is false, so it must be set before Run.
    ReplayLoopTest() { flags.replaying = true; }

    ReplayResult Run(std::vector<std::string> lines) {
        Lines source(std::move(lines));
        // Each run gets a new loop, but window and flags belong to the fixture, so the log, the
        // clock and an unused key carry over to a second run in the same test.
        ReplayLoop loop(window, flags, window.clock, SplitAtBars);
        return loop.Run(source);
    }
    void TypeKeyAt(int64_t ms) {
        // The key counts when the loop next handles events, which may be later than `ms` if a
        // message is being applied then.
        window.At(ms, [this] { flags.KeyTyped(); });
    }

    Log Handled() const {
        Log handled;
        for (const auto& entry : window.log) {
            if (entry.starts_with("handle "))
                handled.push_back(entry);
        }
        return handled;
    }

    // Drops the blinking key picture, which long pauses add to the log, and keeps cues and all
    // else in order.
    Log WithoutKeyPicture() const {
        Log rest;
        for (const auto& entry : window.log) {
            if (!entry.starts_with("key "))
                rest.push_back(entry);
        }
        return rest;
    }

    FakeTraceWindow window;
    ReplayState flags;
};

TEST_F(ReplayLoopTest, AnAutoPlayPauseLastsTwoSecondsAndShowsTheKeyTwice) {
    window.outcomes["drawline&1&2&3&4&1&"] = PauseRequested();
    EXPECT_EQ(Run({"drawline&1&2&3&4&1&", "msg&x"}).end, ReplayEnd::Finished);
    // The picture changes every 600 ms, and the end of the pause at 2000 hides it before its next
    // change would be due at 2400.
    EXPECT_EQ(window.log,
              (Log{"handle drawline&1&2&3&4&1& @0", "key shown @600", "key hidden @1200",
                   "key shown @1800", "key hidden @2000", "handle msg&x @2000"}));
    EXPECT_FALSE(flags.replayWait);
}

TEST_F(ReplayLoopTest, ARunOfChatPausesOnceBeforeTheNextOtherMessage) {
    window.autoPlay = false;
    window.outcomes["drawline&"] = PauseRequested();
    TypeKeyAt(500);
    TypeKeyAt(900);
    Run({"chat&a", "chat&b", "chat&c", "drawline&", "chat&d"});
    // With AutoPlay off each pause lasts until a key: the one after the chat run until 500, the
    // one of the drawing until 900. The last chat line has no message after it and so no pause.
    EXPECT_EQ(window.log, (Log{"handle chat&a @0", "handle chat&b @0", "handle chat&c @0",
                               "cue _talk @0", "handle drawline& @500", "handle chat&d @900"}));
}

TEST_F(ReplayLoopTest, OnlyTheExactChatWordCountsAndAnyOtherLineEndsTheRun) {
    Run({"chat&a", "", "Chat&b", "chat&c", "unknown"});
    // The empty line and "Chat&b" count as other messages. The first ends the run of "chat&a"
    // after its pause at 2000; "chat&c" starts a new run, which pauses until 4000.
    EXPECT_EQ(WithoutKeyPicture(),
              (Log{"handle chat&a @0", "cue _talk @0", "handle  @2000", "handle Chat&b @2000",
                   "handle chat&c @2000", "cue _talk @2000", "handle unknown @4000"}));
}

TEST_F(ReplayLoopTest, ChatAtTheEndGetsNoPause) {
    EXPECT_EQ(Run({"msg&hi", "chat&a", "chat&b"}).end, ReplayEnd::Finished);
    EXPECT_EQ(window.log, (Log{"handle msg&hi @0", "handle chat&a @0", "handle chat&b @0"}));
}

TEST_F(ReplayLoopTest, AutoPlaySwitchedDuringAPauseTakesEffectInThatPause) {
    window.outcomes["add_object&"] = PauseRequested();
    // Switched off: the first pause waits for the key at 5000.
    window.At(1000, [this] { window.autoPlay = false; });
    TypeKeyAt(5000);
    // Switched on 1000 ms into a manual pause, off, on again after 2200 ms: it ends then.
    window.At(6000, [this] { window.autoPlay = true; });
    // The second pause starts at 5000. At 6500 only 1500 ms have passed, so it goes on; at 7200 it
    // is 2200 ms old and ends at once, because its age counts from its start and not from the last
    // switch.
    window.At(6500, [this] { window.autoPlay = false; });
    window.At(7200, [this] { window.autoPlay = true; });
    Run({"add_object&", "add_object&", "msg&end"});
    EXPECT_EQ(Handled(),
              (Log{"handle add_object& @0", "handle add_object& @5000", "handle msg&end @7200"}));
}

TEST_F(ReplayLoopTest, APointerMoveHoldsTwentyFiveMillisecondsWhateverTheKeys) {
    window.outcomes["set_pointer&5&5&"] = PointerMoved();
    // The key falls inside the hold and does not shorten it.
    TypeKeyAt(5);
    Run({"set_pointer&5&5&", "set_pointer&6&6&"});
    EXPECT_EQ(window.log, (Log{"handle set_pointer&5&5& @0", "handle set_pointer&6&6& @25"}));
}

TEST_F(ReplayLoopTest, AKeyTypedBeforeAPauseEndsItAsItBegins) {
    window.outcomes["remove_all&"] = PauseRequested();
    window.handleCostMs = 40;  // the key waits in the queue while the message is applied
    TypeKeyAt(0);
    Run({"remove_all&", "msg&next"});
    EXPECT_EQ(window.log, (Log{"handle remove_all& @0", "handle msg&next @40"}));
}

TEST_F(ReplayLoopTest, AKeyTypedBetweenPausesEndsTheNextPauseUnlessAPointerHoldTakesIt) {
    window.outcomes["drawline&"] = PauseRequested();
    window.outcomes["set_pointer&1&1&"] = PointerMoved();
    window.handleCostMs = 10;  // events are handled between the msg lines, the key with them
    TypeKeyAt(15);
    Run({"msg&1", "msg&2", "msg&3", "msg&4", "drawline&", "msg&5"});
    // Five messages at 10 ms each bring the clock to 50. The key from 15 was kept until the
    // drawing's pause, which therefore takes no time.
    EXPECT_EQ(WithoutKeyPicture().back(), "handle msg&5 @50") << "the pause ended as it began";

    window.log.clear();
    window.clock.ms = 0;
    TypeKeyAt(15);
    Run({"msg&1", "msg&2", "msg&3", "msg&4", "set_pointer&1&1&", "drawline&", "msg&5"});
    // The pointer move ends at 50 and holds until 75, the drawing takes until 85, and its pause
    // now runs the full 2000 ms.
    EXPECT_EQ(WithoutKeyPicture().back(), "handle msg&5 @2085") << "the hold used the key up";
}

TEST_F(ReplayLoopTest, StoppingDuringAPauseEndsTheLoopThere) {
    window.outcomes["drawtext&"] = PauseRequested();
    window.At(700, [this] { flags.replaying = false; });
    EXPECT_EQ(Run({"drawtext&", "msg&never"}).end, ReplayEnd::Stopped);
    // Stopping hides the picture at once, at 700, so it does not stay on the screen after the
    // replay.
    EXPECT_EQ(window.log, (Log{"handle drawtext& @0", "key shown @600", "key hidden @700"}));
    EXPECT_FALSE(flags.replayWait);
}

TEST_F(ReplayLoopTest, StoppingDuringTheChatPauseAppliesNoFurtherLine) {
    window.At(300, [this] { flags.replaying = false; });
    EXPECT_EQ(Run({"chat&a", "drawline&"}).end, ReplayEnd::Stopped);
    EXPECT_EQ(window.log, (Log{"handle chat&a @0", "cue _talk @0"}));
}

TEST_F(ReplayLoopTest, AFloodWithoutPausesStillHandlesEventsAndCanBeStopped) {
    // Without a cost per message the clock would stand still, and the stop at 5000 would not come
    // before the last line.
    window.handleCostMs = 1;
    window.At(5000, [this] { flags.replaying = false; });
    EXPECT_EQ(Run(std::vector<std::string>(100'000, "chat&x")).end, ReplayEnd::Stopped);
    EXPECT_GE(window.eventHandlings, 5000 / static_cast<int>(ReplayLoop::kEventsEveryMs));
    // The stop may be noticed late, but by less than two event intervals.
    EXPECT_LT(window.clock.ms, 5000 + 2 * ReplayLoop::kEventsEveryMs);
}

TEST_F(ReplayLoopTest, AFailingMessageEndsTheLoopAtThatMessage) {
    window.outcomes["move_object&x&1&2&"] = Failure("Ungültige Zahl: x");
    // The failure also drops the rest of its own line: "msg&b" stands behind the bar and is not
    // applied.
    const ReplayResult result = Run({"msg&a", "move_object&x&1&2&|msg&b", "msg&c"});
    EXPECT_EQ(result.end, ReplayEnd::Failed);
    ASSERT_TRUE(result.problem);
    EXPECT_EQ(result.problem->kind, TraceProblem::Kind::MessageFailed);
    EXPECT_EQ(result.problem->detail, "Ungültige Zahl: x");
    EXPECT_EQ(Handled(), (Log{"handle msg&a @0", "handle move_object&x&1&2& @0"}));
}

TEST_F(ReplayLoopTest, AFileThatFailsPartWayEndsTheLoopWithItsProblem) {
    TraceProblem tooLong;
    tooLong.kind = TraceProblem::Kind::LineTooLong;
    Lines source({"msg&a"}, tooLong);
    ReplayLoop loop(window, flags, window.clock, SplitAtBars);
    const ReplayResult result = loop.Run(source);
    EXPECT_EQ(result.end, ReplayEnd::Failed);
    ASSERT_TRUE(result.problem);
    EXPECT_EQ(result.problem->kind, TraceProblem::Kind::LineTooLong);
    // The line read before the failure has been applied; the problem does not undo it.
    EXPECT_EQ(Handled(), Log{"handle msg&a @0"});
}

TEST_F(ReplayLoopTest, AnEmptyFileAppliesNothing) {
    EXPECT_EQ(Run({}).end, ReplayEnd::Finished);
    EXPECT_TRUE(window.log.empty());
}

TEST_F(ReplayLoopTest, JoinedMessagesInOneLineFollowThePauseRulesOneByOne) {
    window.outcomes["drawline&"] = PauseRequested();
    window.outcomes["set_pointer&1&1&"] = PointerMoved();
    Run({"chat&a|chat&b|drawline&|set_pointer&1&1&|msg&x"});
    // The chat run pauses until 2000, the drawing until 4000, and the pointer holds 25 ms more,
    // just as if each message had its own line.
    EXPECT_EQ(Handled(), (Log{"handle chat&a @0", "handle chat&b @0", "handle drawline& @2000",
                              "handle set_pointer&1&1& @4000", "handle msg&x @4025"}));
    EXPECT_EQ(std::count(window.log.begin(), window.log.end(), "cue _talk @0"), 1);
}

}  // namespace
}  // namespace kartoplan

namespace kartoplan {
namespace {

// The player's speed divides the AutoPlay wait; keepAtEnd holds the board after the last line
// until the replay is ended, and a seek from there rebuilds quietly and waits at its chapter.
TEST_F(ReplayLoopTest, ThePlayerScalesWaitsAndKeepsTheBoardAtTheEnd) {
    window.outcomes["remove_all&"] = PauseRequested();
    struct Case {
        double speed;
        int64_t secondLineAtMs;
    };
    // The wait is 2000 ms divided by the speed: 500 at speed 4, 4000 at 0.5.
    for (const Case& c : {Case{1, 2000}, Case{4, 500}, Case{0.5, 4000}}) {
        SCOPED_TRACE(c.speed);
        window.log.clear();
        window.clock.ms = 0;
        // A fresh state for each speed, so that nothing left over from the run before can shorten
        // the pause.
        flags = {.replaying = true};
        PlayerControls controls;
        controls.speed = c.speed;
        Lines source({"remove_all&", "msg&b"});
        ReplayLoop loop(window, flags, window.clock, SplitAtBars);
        loop.AttachPlayer(controls, {});
        EXPECT_EQ(loop.Run(source).end, ReplayEnd::Finished);
        EXPECT_EQ(Handled(), (Log{"handle remove_all& @0",
                                  "handle msg&b @" + std::to_string(c.secondLineAtMs)}));
    }

    window.log.clear();
    window.steps.clear();
    window.clock.ms = 0;
    flags = {.replaying = true};
    const std::vector<Chapter> chapters = {{{1, 0}, {}}};
    PlayerControls controls;
    controls.keepAtEnd = true;
    Lines source({"remove_all&", "msg&b"});
    ReplayLoop loop(window, flags, window.clock, SplitAtBars);
    loop.AttachPlayer(controls, chapters);
    // By then the loop has been holding the board since 2000, so the seek has to be noticed during
    // that hold.
    window.At(10'000, [&] { controls.seekStep = 1; });
    // With keepAtEnd the last line does not end the run; it takes this stop, and the result is
    // Stopped instead of Finished.
    window.At(20'000, [&] { flags.replaying = false; });
    EXPECT_EQ(loop.Run(source).end, ReplayEnd::Stopped);
    EXPECT_EQ(window.steps, (std::vector<std::size_t>{1, 1, 1, 1}));
    // After the seek "remove_all&" is applied as a rebuild and not handled again, yet its pause is
    // kept: from 10000 to 12000, when "msg&b" follows and the board is held once more.
    const Log expected = {"handle remove_all& @0", "handle msg&b @2000",  "at end @2000", "rebuild",
                          "rebuild remove_all&",   "handle msg&b @12000", "at end @12000"};
    EXPECT_EQ(WithoutKeyPicture(), expected);
}

}  // namespace
}  // namespace kartoplan
