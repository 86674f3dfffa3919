// A plan rebuilt in a session: the requests in their order, each after the relay of the one
// before, positions spaced towards a host that may be original, a silent host noticed, and what
// the host would not store left out and counted.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/plan_rebuild.h"

namespace kartoplan {
namespace {

using Texts = std::vector<std::string>;

Plan SmallPlan() {
    Plan plan;
    plan.scenario = "de_dust";
    plan.positions = {{0, 100, 200, "Alpha", "CT"}, {0, 300, 400, "Bravo", "TT"}};
    plan.lines = {{1, 2, 3, 4, "3"}};
    plan.texts = {{"Smoke B", 500, 100, 560, 120, "6"}};
    plan.pointer = PointerPoint{400, 300};
    return plan;
}

// The host's relay of a request: itself, a position with an id in front.
std::string RelayOf(const std::string& request) {
    if (request.starts_with("add_object&"))
        return "add_object&93015&" + request.substr(11);
    return request;
}

// Sends what is due and relays it at once, until nothing more comes at `nowMs`.
Texts RunAt(PlanRebuild& rebuild, int64_t nowMs) {
    Texts sent;
    while (const auto request = rebuild.Next(nowMs)) {
        sent.push_back(*request);
        rebuild.Received(RelayOf(*request));
    }
    return sent;
}

TEST(PlanRebuild, RequestsGoOutInOrderEachAfterTheRelayOfTheOneBefore) {
    PlanRebuild rebuild(SmallPlan(), {.setScenario = true, .spacePositions = false});
    EXPECT_EQ(rebuild.Next(0), "set_scene&de_dust");
    EXPECT_EQ(rebuild.Next(0), std::nullopt) << "sent before the relay";
    rebuild.Received("chat&[s]&Bob&set_scene&de_dust");
    rebuild.Received("set_scene&de_aztec");
    EXPECT_EQ(rebuild.Next(0), std::nullopt) << "another message is no relay";
    rebuild.Received("set_scene&de_dust");
    EXPECT_EQ(RunAt(rebuild, 0),
              (Texts{"remove_all&", "add_object&100&200&Alpha&CT&", "add_object&300&400&Bravo&TT&",
                     "drawline&1&2&3&4&3&", "drawtext&Smoke B&500&100&560&120&6&",
                     "set_pointer&400&300&"}));
    EXPECT_TRUE(rebuild.Done());
    EXPECT_EQ(rebuild.LeftOut(), 0u);

    PlanRebuild sameScenario(SmallPlan(), {});
    EXPECT_EQ(sameScenario.Next(0), "remove_all&");
}

TEST(PlanRebuild, APositionRelayCountsOnlyWithTheFieldsSent) {
    PlanRebuild waiting(SmallPlan(), {});
    waiting.Next(0);
    waiting.Received("remove_all&");
    EXPECT_EQ(waiting.Next(0), "add_object&100&200&Alpha&CT&");
    waiting.Received("add_object&7&100&200&Alpha&TT&");
    EXPECT_EQ(waiting.Next(0), std::nullopt);
    waiting.Received("add_object&7&100&200&Alpha&CT&");
    EXPECT_EQ(waiting.Next(0), "add_object&300&400&Bravo&TT&");
}

TEST(PlanRebuild, PositionsAreSpacedTowardsAHostNotKnownToBeOurs) {
    PlanRebuild rebuild(SmallPlan(), {.setScenario = false, .spacePositions = true});
    EXPECT_EQ(RunAt(rebuild, 5000), (Texts{"remove_all&", "add_object&100&200&Alpha&CT&"}));
    EXPECT_EQ(rebuild.WakeAtMs(), 6000);
    EXPECT_TRUE(RunAt(rebuild, 5999).empty());
    EXPECT_EQ(RunAt(rebuild, 6000).front(), "add_object&300&400&Bravo&TT&");
    EXPECT_TRUE(rebuild.Done());
    EXPECT_EQ(rebuild.WakeAtMs(), -1);
}

TEST(PlanRebuild, AHostThatNeverRelaysIsNoticed) {
    PlanRebuild rebuild(SmallPlan(), {});
    rebuild.Next(1000);
    EXPECT_EQ(rebuild.WakeAtMs(), 1000 + PlanRebuild::kRelayTimeoutMs);
    EXPECT_FALSE(rebuild.TimedOut(1000 + PlanRebuild::kRelayTimeoutMs - 1));
    EXPECT_TRUE(rebuild.TimedOut(1000 + PlanRebuild::kRelayTimeoutMs));
    EXPECT_FALSE(rebuild.Done());
}

// A plan read from a recording of an older host may hold more than a session stores.
TEST(PlanRebuild, WhatTheHostWouldNotStoreIsLeftOutAndCounted) {
    struct Case {
        const char* what;
        Plan plan;
        std::size_t leftOut;
    };
    Plan seventeen;
    seventeen.positions.assign(17, {0, 1, 2, "P", "CT"});
    Plan longName;
    longName.positions = {{0, 1, 2, std::string(65, 'n'), "CT"}, {0, 1, 2, "ok", "TT"}};
    Plan longText;
    longText.texts = {{std::string(257, 't'), 1, 2, 3, 4, "1"}, {"ok", 1, 2, 3, 4, "1"}};
    Plan tooManyLines;
    tooManyLines.lines.assign(20001, {1, 2, 3, 4, "1"});
    Plan longKind;
    longKind.lines = {{1, 2, 3, 4, std::string(12, '1')}};
    const Case cases[] = {
        {"a 17th position", seventeen, 1},        {"a position name of 65 bytes", longName, 1},
        {"a text of 257 bytes", longText, 1},     {"a 20,001st line", tooManyLines, 1},
        {"a kind of 12 characters", longKind, 1},
    };
    for (const Case& c : cases) {
        PlanRebuild rebuild(c.plan, {});
        EXPECT_EQ(rebuild.LeftOut(), c.leftOut) << c.what;
        const std::size_t entries =
            c.plan.positions.size() + c.plan.lines.size() + c.plan.texts.size();
        EXPECT_EQ(rebuild.RequestCount(), 1 + entries - c.leftOut) << c.what;
    }
}

}  // namespace
}  // namespace kartoplan
