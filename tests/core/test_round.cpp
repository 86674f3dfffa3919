/*
 * Checks the round clock's text form, the round made from one plan, the glide between two plans,
 * and ClientRound. The last works on a ClientScene shared with the test: the phase shown is edited
 * and read on the scene, while the kept ones are read through BoardOf().
 */
#include <gtest/gtest.h>

#include "map/client_round.h"
#include "map/phase_glide.h"
#include "map/round.h"

namespace kartoplan {
namespace {

TEST(RoundTime, FormatsAndParsesTheRoundClock) {
    struct Case {
        std::string_view text;
        std::optional<int> seconds;
    };
    // One digit of minutes and two of seconds below 60, so 9:59 is the largest time that fits: 9 *
    // 60 + 59 = 599.
    const Case cases[] = {
        {"1:40", 100},
        {"0:00", 0},
        {"9:59", 599},
        {"1:60", std::nullopt},
        {"140", {}},
        {"10:00", {}},
        {"1:4", {}},
        {"a:bc", {}},
        {"", {}},
        {" 1:40", {}},
        {"-1:40", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseRoundTime(c.text), c.seconds) << c.text;
        if (c.seconds) {
            EXPECT_EQ(FormatRoundTime(*c.seconds), c.text);
        }
    }
}

TEST(Round, OneBoardIsOnePhase) {
    Plan board;
    board.scenario = "de_dust";
    board.positions = {{0, 10, 20, "Alpha", "CT"}, {0, 30, 40, "Bravo", "TT"}};
    Round round = RoundOfPlan(board);
    EXPECT_TRUE(IsSingleBoard(round));
    EXPECT_EQ(PhaseTitle(round.phases[0], 0), "Phase 1");

    round.phases[0].name = "Setup";
    // A name alone ends the single-board state, though there is still just one phase.
    EXPECT_FALSE(IsSingleBoard(round));
    EXPECT_EQ(PhaseTitle(round.phases[0], 0), "Setup");
}

TEST(PhaseGlide, PositionsGlideByNameAndTeamAndTheRestFades) {
    Plan from;
    from.positions = {
        {1, 0, 0, "Alpha", "CT"}, {2, 100, 100, "Alpha", "TT"}, {3, 50, 50, "Gone", "CT"}};
    from.pointer = PointerPoint{0, 0};
    Plan to;
    to.positions = {{7, 100, 200, "Alpha", "CT"}, {8, 1, 1, "New", "TT"}};
    to.pointer = PointerPoint{100, 0};

    const PhaseGlide glide(from, to);

    const GlideFrame middle = glide.FrameAt(0.5);
    ASSERT_EQ(middle.positions.size(), 4u);
    // Ids 1 and 7 differ, yet the two entries pair up. Halfway from (0, 0) to (100, 200) is (50,
    // 100).
    EXPECT_EQ(middle.positions[0].entry.x, 50);  // Alpha CT glides
    EXPECT_EQ(middle.positions[0].entry.y, 100);
    EXPECT_DOUBLE_EQ(middle.positions[0].opacity, 1);
    EXPECT_DOUBLE_EQ(middle.positions[1].opacity, 0.5);  // Alpha TT has no partner: fades
    // Entries of the old plan come first, at 0 to 2; one found only in the new plan follows at 3.
    EXPECT_EQ(middle.positions[3].entry.name, "New");
    EXPECT_DOUBLE_EQ(middle.positions[3].opacity, 0.5);
    EXPECT_EQ(middle.pointer->entry, (PointerPoint{50, 0}));

    const GlideFrame end = glide.FrameAt(1);
    EXPECT_EQ(end.positions[0].entry, to.positions[0]);
    EXPECT_DOUBLE_EQ(end.positions[2].opacity, 0);
    EXPECT_LT(EasedGlide(0.25), 0.25);  // eased in
    EXPECT_DOUBLE_EQ(EasedGlide(2), 1);
}

TEST(ClientRound, ThePhaseShownLivesOnTheSceneAndTheOthersAreKept) {
    ClientScene scene;
    scene.ShowScenario("de_dust", DecodedPicture{});
    ClientRound round(scene);
    scene.AddPosition({1, 10, 10, "Alpha", "CT"});
    scene.SetPointer({5, 5});

    ASSERT_TRUE(round.InsertCopyOfCurrent());
    // The copy goes in behind the phase shown and becomes the one shown, so the edits below reach
    // phase 1 and leave phase 0 at x 10.
    EXPECT_EQ(round.Current(), 1u);
    scene.MovePosition(0, 99, 99);
    scene.AppendLine({"1&1&2&2&1&", LineEntry{1, 1, 2, 2, "1"}});
    EXPECT_EQ(round.BoardOf(0).positions[0].x, 10);

    ASSERT_TRUE(round.Show(0));
    EXPECT_EQ(scene.Positions()[0].x, 10);
    EXPECT_TRUE(scene.Lines().empty());
    // Leaving phase 1 stored what the scene held, the moved position and the line.
    EXPECT_EQ(round.BoardOf(1).positions[0].x, 99);
    EXPECT_EQ(round.BoardOf(1).lines.size(), 1u);

    // Reordering follows the phase shown; removing it shows its neighbour.
    ASSERT_TRUE(round.Move(0, 1));
    EXPECT_EQ(round.Current(), 1u);
    EXPECT_FALSE(round.Move(1, 1));
    ASSERT_TRUE(round.Remove(1));
    EXPECT_EQ(round.Current(), 0u);
    // x 99 shows that the edited copy survived, not the phase that was removed.
    EXPECT_EQ(scene.Positions()[0].x, 99);
    EXPECT_FALSE(round.Remove(0));  // the last phase stays

    Round whole = round.Whole();
    whole.phases[0].board.pointer.reset();
    // Reset replaces the scene's content too: the pointer is gone from it.
    round.Reset(whole, 0);
    EXPECT_FALSE(scene.Pointer());
    EXPECT_EQ(round.Whole().scenario, "de_dust");
    EXPECT_FALSE(round.Rename(0, std::string(kMaxPhaseNameChars + 1, 'x')));
    EXPECT_FALSE(round.SetTime(0, kMaxRoundSeconds + 1));

    while (round.Count() < kMaxPhases)
        ASSERT_TRUE(round.InsertCopyOfCurrent());
    EXPECT_FALSE(round.InsertCopyOfCurrent());
}

}  // namespace
}  // namespace kartoplan
