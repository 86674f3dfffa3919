// The headless host's log: lines a peer causes are rate-limited together, the count of the
// left-out ones told once their interval is over; --quiet keeps problems only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/host_event.h"
#include "session/host_log.h"
#include "support/fake_clock.h"

namespace kartoplan {
namespace {

struct Step {
    int64_t atMs;
    int events;  // per-connection events recorded at that time
    std::vector<std::string> written;
};

class HostLogTest : public ::testing::Test {
  protected:
    HostLog MakeLog(bool quiet = false) {
        return HostLog(clock_, {.quiet = quiet, .perConnection = {.lines = 2, .intervalMs = 1000}},
                       [this](std::string_view line) { written_.emplace_back(line); });
    }
    std::vector<std::string> Take() { return std::exchange(written_, {}); }

    test::FakeClock clock_;
    std::vector<std::string> written_;
};

const std::string kThreeLeftOut = "3 more connection lines left out (at most 2 in 1 s)";
const std::string kTwoLeftOut = "2 more connection lines left out (at most 2 in 1 s)";

TEST_F(HostLogTest, PerConnectionLinesAreCountedPastTheLimit) {
    const Step steps[] = {
        {0, 1, {"e0"}},
        {10, 3, {"e0"}},  // the third and fourth of the interval are left out
        {999, 1, {}},
        {1000, 0, {kThreeLeftOut}},  // the interval is over: Tick() tells the count
        {1500, 1, {"e0"}},
        {5000, 0, {}},  // nothing was left out: nothing to tell
        {6000, 4, {"e0", "e1"}},
        {8000, 1, {kTwoLeftOut, "e0"}},  // a new line tells the count before it
    };
    HostLog log = MakeLog();
    for (const Step& step : steps) {
        clock_.ms = step.atMs;
        for (int i = 0; i < step.events; ++i)
            log.Record({.problem = false, .perConnection = true, .text = "e" + std::to_string(i)});
        if (step.events == 0)
            log.Tick();
        EXPECT_EQ(Take(), step.written) << "at " << step.atMs;
    }
}

TEST_F(HostLogTest, TheDeadlineIsTheEndOfTheIntervalWithLinesLeftOut) {
    HostLog log = MakeLog();
    EXPECT_EQ(log.NextDeadlineMs(), -1);
    clock_.ms = 100;
    for (int i = 0; i < 2; ++i)
        log.Record({.problem = false, .perConnection = true, .text = "e"});
    EXPECT_EQ(log.NextDeadlineMs(), -1);
    log.Record({.problem = false, .perConnection = true, .text = "e"});
    EXPECT_EQ(log.NextDeadlineMs(), 1100);
    clock_.ms = 1100;
    log.Tick();
    EXPECT_EQ(log.NextDeadlineMs(), -1);
}

TEST_F(HostLogTest, HostLinesAreNeverLimitedAndQuietKeepsProblems) {
    struct Case {
        bool quiet;
        HostEvent event;
        bool written;
    };
    const Case cases[] = {
        {false, {.problem = false, .perConnection = false, .text = "listening"}, true},
        {false, {.problem = false, .perConnection = true, .text = "login"}, true},
        {true, {.problem = false, .perConnection = false, .text = "listening"}, false},
        {true, {.problem = false, .perConnection = true, .text = "login"}, false},
        {true, {.problem = true, .perConnection = true, .text = "wrong password"}, true},
        {true, {.problem = true, .perConnection = false, .text = "scene file"}, true},
    };
    for (const Case& c : cases) {
        HostLog log = MakeLog(c.quiet);
        // Host lines do not use up the limit of peers' lines, nor are they held by it.
        for (int i = 0; i < 5; ++i)
            log.Record({.problem = true, .perConnection = false, .text = "host"});
        Take();
        log.Record(c.event);
        EXPECT_EQ(Take(),
                  c.written ? std::vector<std::string>{c.event.text} : std::vector<std::string>{})
            << c.event.text << (c.quiet ? " quiet" : "");
    }
}

TEST(LogText, NamesBecomeUtf8WithControlBytesShown) {
    const struct {
        std::string_view wire;
        std::string_view logged;
    } cases[] = {
        {"Anna", "Anna"},
        {"B\xE4r \x80", "B\xC3\xA4r \xE2\x82\xAC"},
        {"a\nkartoplan-host: forged", "a\\x0Akartoplan-host: forged"},
        {"x\\x0A\x1B\x7F\x81", "x\\x5Cx0A\\x1B\\x7F\\x81"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogText(c.wire), c.logged) << c.wire;
}

}  // namespace
}  // namespace kartoplan
