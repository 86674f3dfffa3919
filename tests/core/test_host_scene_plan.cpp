// The host's scene as a plan and back: what the scene holds comes back from its plan file, the
// positions with fresh ids; what a plan file cannot hold is left out, so the file always reads
// back.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "map/plan_file.h"
#include "protocol/field_limits.h"
#include "protocol/message_catalogue.h"
#include "session/host_scene_plan.h"

namespace kartoplan {
namespace {

// The cases spell out position ids derived from this time: 21:05:09 makes the first position
// 210509, the next 210510 and the third 210511. Another time here would break their MovePosition
// and RemovePosition calls.
constexpr LocalDateTime kNow{2003, 3, 7, 21, 5, 9};

// A position added as the host adds one at kNow.
void Add(HostScene& scene, std::string_view fields) {
    // Every position is added at the same moment, so from the second one on the id of kNow is
    // already taken and FreePositionId has to step on to one that is free.
    scene.AddPosition(scene.FreePositionId(PositionIdValue(kNow.hour, kNow.minute, kNow.second)),
                      fields);
}

// Each case draws a scene, turns it into a plan, writes and parses the file, loads a second scene
// from it and turns that into a plan again, so a loss at one step shows up there.
TEST(HostScenePlan, TheSceneComesBackFromItsFile) {
    struct Case {
        const char* what;
        std::function<void(HostScene&)> draw;
        Plan plan;
        bool asStored;  // the loaded scene holds the same bytes as the drawn one
    };
    const Case cases[] = {
        {"nothing", [](HostScene&) {}, {}, true},
        {"the whole board",
         [](HostScene& s) {
             s.SetScenario("de_dust");
             Add(s, "120&340&Alpha&CT&");
             // The name holds the single byte 0xFC, which has to pass through the file unchanged.
             Add(s, "-5&700&J\xFCrgen&TT&");
             // Moves Alpha from 120, 340 to 130, 350; the name and team stay as they were added.
             s.MovePosition("210509", "130", "350");
             s.AddLine("10&20&300&400&3&");
             s.AddLine("300&400&320&420&4&");
             s.AddText(" Smoke B &500&100&560&120&6&");
             s.SetPointer("400", "300");
         },
         {"de_dust",
          {{0, 130, 350, "Alpha", "CT"}, {0, -5, 700, "J\xFCrgen", "TT"}},
          {{10, 20, 300, 400, "3"}, {300, 400, 320, 420, "4"}},
          {{" Smoke B ", 500, 100, 560, 120, "6"}},
          PointerPoint{400, 300}},
         true},
        {"after removals",
         [](HostScene& s) {
             Add(s, "1&1&A&CT&");
             Add(s, "2&2&B&CT&");
             Add(s, "3&3&C&TT&");
             // Removes C, the last one added. The ids left, 210509 and 210510, are the ones a load
             // at kNow hands out again; removing B instead would leave a gap and the stored bytes
             // would differ.
             s.RemovePosition("210511");
             s.AddLine("1&1&1&1&1&");
             s.AddLine("2&2&2&2&2&");
             s.RemoveLastLine();
             s.AddText("a&1&1&1&1&1&");
             s.RemoveTexts();
         },
         {"", {{0, 1, 1, "A", "CT"}, {0, 2, 2, "B", "CT"}}, {{1, 1, 1, 1, "1"}}, {}, {}},
         true},
        {"a new scenario empties the lists, the pointer stays",
         [](HostScene& s) {
             s.SetScenario("de_dust");
             s.AddLine("1&1&1&1&1&");
             s.SetPointer("-5", "7");
             s.SetScenario("de_aztec");
         },
         {"de_aztec", {}, {}, {}, PointerPoint{-5, 7}},
         true},
        {"what a plan file cannot hold",
         [](HostScene& s) {
             s.SetScenario("../../etc/passwd");
             // The empty second coordinate drops the whole position.
             Add(s, "1&&NoY&CT&");
             // A control byte in the name drops the position as well.
             Add(s, "1&2&Bell\x07&CT&");
             // An unknown team does not drop the position: it comes out as TT.
             Add(s, "1&2&Other&XX&");
             s.AddLine("1&x&3&4&1&");
             // All four coordinates are good here; the last field, 9, is what drops the line.
             s.AddLine("1&2&3&4&9&");
             // Numbers are normalised instead of refused: 007 becomes 7, +5 becomes 5 and -0
             // becomes 0. The loaded scene therefore holds other bytes than the drawn one.
             s.AddLine("007&+5&-0&4&1&");
             s.AddText("two\r\nlines&1&2&3&4&1&");
             s.AddText("&&&&&&");
             s.AddText("kept&1&2&3&4&2&");
             s.SetPointer("x", "1");
         },
         {"", {{0, 1, 2, "Other", "TT"}}, {{7, 5, 0, 4, "1"}}, {{"kept", 1, 2, 3, 4, "2"}}, {}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostScene drawn;
        c.draw(drawn);
        const Plan plan = PlanOfHostScene(drawn);
        // The 0 that opens each expected position shows that the host's id does not go into the
        // plan.
        EXPECT_EQ(plan, c.plan);

        const std::string bytes = FormatPlan(plan);
        const PlanRead read = ParsePlan(bytes);
        ASSERT_TRUE(read.Ok()) << read.problem().detail;
        // Loading at the same kNow the scene was drawn at is what lets the ids match in the
        // comparison of stored bytes below.
        const HostScene loaded = HostSceneOfPlan(read.value(), kNow);
        EXPECT_EQ(PlanOfHostScene(loaded), c.plan);
        EXPECT_EQ(FormatPlan(PlanOfHostScene(loaded)), bytes);
        if (c.asStored) {
            EXPECT_EQ(loaded.ServerScene(), drawn.ServerScene());
            EXPECT_EQ(loaded.SceneObjects().Text(), drawn.SceneObjects().Text());
            EXPECT_EQ(loaded.SceneLines().Text(), drawn.SceneLines().Text());
            EXPECT_EQ(loaded.SceneTexts().Text(), drawn.SceneTexts().Text());
            EXPECT_EQ(loaded.PointerX(), drawn.PointerX());
            EXPECT_EQ(loaded.PointerY(), drawn.PointerY());
        }
    }
}

TEST(HostScenePlan, LoadedPositionsGetFreshIdsSecondBySecond) {
    Plan plan;
    plan.positions = {{0, 1, 1, "A", "CT"}, {0, 2, 2, "B", "TT"}, {0, 3, 3, "C", "CT"}};
    const HostScene scene = HostSceneOfPlan(plan, {2003, 3, 7, 23, 59, 58});
    // The second after 23:59:59 wraps to midnight, whose id is written as a plain 0, not as six
    // digits.
    EXPECT_EQ(scene.SceneObjects().Text(), "235958&1&1&A&CT&235959&2&2&B&TT&0&3&3&C&CT&");
}

// Every entry of the largest plan a file holds is stored as the host stores a request's fields
// (none longer than its limit), and the lists are then full: a kept scene always loads whole.
TEST(HostScenePlan, TheLargestPlanAFileHoldsLoadsWhole) {
    // The smallest int has the longest decimal form, 11 characters with its sign. It is written as
    // a subtraction because 2147483648 does not fit an int.
    const int n = -2147483647 - 1;
    Plan plan;
    plan.scenario = std::string(kMaxScenarioNameBytes, 's');
    plan.positions.assign(HostScene::kMaxPositions,
                          {0, n, n, std::string(kMaxPositionNameBytes, 'p'), "CT"});
    plan.lines.assign(HostScene::kMaxLines, {n, n, n, n, "6"});
    plan.texts.assign(HostScene::kMaxTexts,
                      {std::string(kMaxTextMarkerBytes, 't'), n, n, n, n, "1"});
    plan.pointer = PointerPoint{n, n};
    const PlanRead read = ParsePlan(FormatPlan(plan));
    ASSERT_TRUE(read.Ok()) << read.problem().detail;
    ASSERT_EQ(read.value(), plan);

    const HostScene scene = HostSceneOfPlan(plan, kNow);
    EXPECT_TRUE(scene.PositionsFull());
    EXPECT_TRUE(scene.LinesFull());
    EXPECT_TRUE(scene.TextsFull());
    EXPECT_EQ(PlanOfHostScene(scene), plan);

    // Cuts the entry to the command's field limits; if the result equals the entry, no field was
    // over its limit.
    const auto storedAsRelayed = [](std::string_view entry, Command command) {
        std::string cut;
        AppendExactFields(cut, entry, FieldLimitsOf(command));
        return cut == entry;
    };
    std::string_view position = scene.SceneObjects().Entry(0);
    // Takes the id off the front of the view, so that what remains lines up with the fields
    // AddObject has limits for.
    NextField(position);  // the id, the host's own
    EXPECT_TRUE(storedAsRelayed(position, Command::AddObject));
    EXPECT_TRUE(storedAsRelayed(scene.SceneLines().Entry(0), Command::Drawline));
    EXPECT_TRUE(storedAsRelayed(scene.SceneTexts().Entry(0), Command::Drawtext));
    // The scene keeps the two pointer coordinates apart, so they are joined here with a closing &
    // after each, the form the entries of the lists have.
    EXPECT_TRUE(
        storedAsRelayed(scene.PointerX() + "&" + scene.PointerY() + "&", Command::SetPointer));
    EXPECT_EQ(scene.ServerScene().size(), kMaxScenarioNameBytes);
}

}  // namespace
}  // namespace kartoplan
