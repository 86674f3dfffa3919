// A recording opened as a plan: the board at its end, built offline, or the problem.

#include <gtest/gtest.h>
#include <unistd.h>

#include "logtrace/trace_plan.h"
#include "trace_test_support.h"

namespace kartoplan {
namespace {

using test::TempFolder;
using test::WriteBytes;

// The messages are applied in file order and the plan shows only what is left after the last one.
// Object 201531 is placed and later removed, and 201530 is placed at 100,200 and later moved, so a
// plan taken from the object list alone would fail here.
TEST(TracePlan, TheBoardAtTheEndOfTheRecording) {
    TempFolder folder;
    const std::string path = folder.File("abend.ltr");
    WriteBytes(path,
               "auth_beta4&\r\n"
               "session&Abend&Bert&\r\n"
               "set_scene&de_inferno\r\n"  // no picture here; the name is kept all the same
               "send_objectlist&201530&100&200&Alpha&CT&201531&700&500&Bravo&TT&\r\n"
               "send_lineslist&10&20&300&400&2&\r\n"
               "send_textlist&Bombe A&500&100&560&120&6&\r\n"
               "chat&[04.05.2024 20:15:30]&Anna&los&\r\n"
               "drawline&300&400&320&420&4&drawline&1&1&2&2&1&\r\n"  // joined in one line
               "remove_last_line&\r\n"
               "move_object&201530&150&250&\r\n"
               "remove_object&201531&\r\n"
               "set_pointer&400&300&\r\n");
    const TracePlan read = PlanOfTrace(path);
    ASSERT_TRUE(read.Ok()) << static_cast<int>(read.problem().kind);
    const Plan& plan = read.value();
    EXPECT_EQ(plan.scenario, "de_inferno");
    ASSERT_EQ(plan.positions.size(), 1u);
    EXPECT_EQ(plan.positions[0].name, "Alpha");
    // The object list put Alpha at x 100; the later move_object sets 150.
    EXPECT_EQ(plan.positions[0].x, 150);
    // The joined drawline text adds two lines, one of width 4 and one from 1,1 to 2,2. The
    // following remove_last_line takes back only the second of them, so the line of the list and
    // the width 4 line remain, in the order they were drawn.
    EXPECT_EQ(plan.lines,
              (std::vector<LineEntry>{{10, 20, 300, 400, "2"}, {300, 400, 320, 420, "4"}}));
    EXPECT_EQ(plan.texts.size(), 1u);
    EXPECT_EQ(plan.pointer, (PointerPoint{400, 300}));
}

TEST(TracePlan, ProblemsInsteadOfAPlan) {
    TempFolder folder;
    EXPECT_EQ(PlanOfTrace(folder.File("missing.ltr")).problem().kind,
              TraceProblem::Kind::OpenFailed);

    const std::string bad = folder.File("bad.ltr");
    // The messages before and after the bad one are valid, yet no partial plan comes back: the
    // object id "x" is not a number and fails the whole recording.
    WriteBytes(bad, "set_scene&de_dust\r\nmove_object&x&1&2&\r\nset_pointer&1&1&\r\n");
    const TracePlan failed = PlanOfTrace(bad);
    ASSERT_FALSE(failed.Ok());
    EXPECT_EQ(failed.problem().kind, TraceProblem::Kind::MessageFailed);
    // The detail quotes the refused field, so the user can find it in the recording.
    EXPECT_NE(failed.problem().detail.find("\"x\""), std::string::npos);

    const std::string huge = folder.File("huge.ltr");
    // The file has to exist first, as truncate does not create one.
    WriteBytes(huge, "");
    ASSERT_EQ(::truncate(huge.c_str(), kMaxTracePlanBytes + 1), 0);  // sparse, nothing written
    EXPECT_EQ(PlanOfTrace(huge).problem().kind, TraceProblem::Kind::TooLargeForPlan);
}

}  // namespace
}  // namespace kartoplan
