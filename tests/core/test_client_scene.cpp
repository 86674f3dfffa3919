/*
 * Checks the scene a client draws and the cutting of wire text into its entries. The Cut functions
 * take one entry at a time off the front of a view, and ClientScene keeps the lists of positions,
 * lines and texts together with the scenario and the pointer. Each change that took effect is
 * reported to a SceneListener, here a log of short words, so the tests can compare the order of
 * the reports as well as the resulting lists.
 */
#include <gtest/gtest.h>

#include "map/client_scene.h"

namespace kartoplan {
namespace {

TEST(LineColor, SixKindsAndOneFallback) {
    // The kind is compared as a whole text: "11" is not taken for "1", and like an empty or
    // unknown kind it gets the fallback colour.
    const std::pair<std::string_view, uint32_t> cases[] = {
        {"1", 0x00FF0000},         {"2", 0x0000FF00},        {"3", 0x00FF00FF},
        {"4", 0x000000FF},         {"5", 0x00FFFFFF},        {"6", 0x0000FFFF},
        {"7", kFallbackLineColor}, {"", kFallbackLineColor}, {"11", kFallbackLineColor},
    };
    for (const auto& [kind, colour] : cases)
        EXPECT_EQ(LineColor(kind), colour) << kind;
}

TEST(Entries, CutOneAtATimeAndStopAtANonNumber) {
    // Two entries of five fields each. Leading zeros in a number are dropped, so "093015" is read
    // as 93015; the second entry has "x" where a coordinate belongs.
    std::string_view rest = "093015&120&-340&Alpha&CT&7&x&1&B&TT&";
    auto first = CutPositionEntry(rest);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.entry->id, 93015);
    EXPECT_EQ(first.entry->y, -340);
    EXPECT_TRUE(first.entry->IsCT());
    auto second = CutPositionEntry(rest);
    // The first call moved rest on to "7&x&...". This one yields no entry and names the field it
    // stopped at.
    EXPECT_FALSE(second);
    EXPECT_EQ(second.badField, "x");

    rest = " zwei Worte &1&2&3&4&6&";
    auto text = CutTextEntry(rest);
    ASSERT_TRUE(text);
    EXPECT_EQ(text.entry->text, " zwei Worte ");
    // fields is the piece of wire text as received, while the entry holds the parsed values. The
    // blanks around the text belong to it and are kept.
    EXPECT_EQ(text.fields, " zwei Worte &1&2&3&4&6&");
    EXPECT_TRUE(rest.empty());

    std::string_view line = "007&1&2&3&4&";
    // Format writes the numbers anew, so "007" comes back as "7" and the result need not equal the
    // text received.
    EXPECT_EQ(CutLineEntry(line).entry->Format(), "7&1&2&3&4&");
    line = "1&2&3&";
    // Fails for having too few fields; the text entry below has enough, but one of its coordinates
    // is no number.
    EXPECT_FALSE(CutLineEntry(line));
    std::string_view textRest = "T&1&2&3&x&1&";
    EXPECT_FALSE(CutTextEntry(textRest));
}

// Writes down every change it is told of.
class ChangeLog : public SceneListener {
  public:
    void SceneChanged(const SceneChange& change) override {
        // Both tables are indexed by the enumerators' values, so their words must stand in the
        // order of the enums. A new enumerator needs its word here, or a wrong one is logged or
        // the read runs past the table.
        static constexpr const char* kItems[] = {"scenario", "position", "line", "text", "pointer"};
        static constexpr const char* kKinds[] = {"appended", "moved", "removed", "replaced",
                                                 "cleared",  "shown", "changed", "inserted"};
        told.push_back(std::string(kItems[static_cast<int>(change.item)]) + " " +
                       kKinds[static_cast<int>(change.kind)] + " " + std::to_string(change.index));
    }
    std::vector<std::string> told;
};

using Told = std::vector<std::string>;

TEST(ClientScene, TellsEveryChangeOnceAndOnlyWhenSomethingChanged) {
    ClientScene scene;
    ChangeLog log;
    scene.SetListener(&log);
    scene.ShowScenario("de_dust", {});
    scene.AddPosition({5, 0, 0, "A", "CT"});
    scene.AddPosition({0, 0, 0, "B", "TT"});
    // The id 5 appears twice: ids need not be unique, and changes address a position by its index.
    scene.AddPosition({5, 0, 0, "C", "TT"});
    scene.MovePosition(2, 4, 4);
    scene.RemovePosition(0);
    scene.AppendLine({"1&2&3&4&1&", LineEntry{1, 2, 3, 4, "1"}});
    // An entry that could not be parsed still takes index 1. RemoveLastLine therefore removes this
    // one and leaves the drawn line in place.
    scene.AppendLine({"x&2&3&4&1&", std::nullopt});  // counts, shows nothing
    EXPECT_TRUE(scene.RemoveLastLine());
    scene.ReplaceTexts({{"T&1&2&3&4&1&", TextEntry{"T", 1, 2, 3, 4, "1"}}});
    EXPECT_TRUE(scene.ClearTexts());
    // The list is already empty, so the call returns false and the log below shows just one "text
    // cleared".
    EXPECT_FALSE(scene.ClearTexts());
    EXPECT_FALSE(scene.RemoveLastText());
    scene.SetPointer({7, 8});
    EXPECT_EQ(log.told, (Told{"scenario replaced 0", "position appended 0", "position appended 1",
                              "position appended 2", "position moved 2", "position removed 0",
                              "line appended 0", "line appended 1", "line removed 1",
                              "text replaced 0", "text cleared 0", "pointer moved 0"}));
    // Removing index 0 moved the others up: B with id 0 is now at 0 and C with id 5 at 1.
    EXPECT_EQ(scene.FirstPositionWithId(5), 1U);
    EXPECT_EQ(scene.FirstPositionWithId(0), 0U);
    EXPECT_FALSE(scene.FirstPositionWithId(6));
    ASSERT_EQ(scene.Lines().size(), 1U);
    EXPECT_EQ(scene.Lines()[0].wire, "1&2&3&4&1&");

    // Another scenario: picture hidden, entries gone, the name and the pointer stay until a
    // picture shows.
    log.told.clear();
    scene.LeaveScenario();
    // The texts were cleared before, so no report comes for them; only lists that held something
    // are told.
    EXPECT_EQ(log.told, (Told{"scenario cleared 0", "position cleared 0", "line cleared 0"}));
    EXPECT_EQ(scene.Scenario(), "de_dust");
    EXPECT_FALSE(scene.PictureShown());
    scene.ShowScenarioAgain();
    EXPECT_TRUE(scene.PictureShown());

    log.told.clear();
    scene.Clear();
    // Positions and lines went with LeaveScenario, which leaves the picture and the pointer to
    // report. Unlike LeaveScenario, Clear also forgets the scenario's name.
    EXPECT_EQ(log.told, (Told{"scenario cleared 0", "pointer cleared 0"}));
    EXPECT_EQ(scene.Scenario(), "");
    EXPECT_FALSE(scene.Pointer());
    scene.ShowScenarioAgain();  // nothing loaded: nothing to show
    EXPECT_FALSE(scene.PictureShown());
}

// An edit names its place; one outside the list changes nothing and tells nothing.
TEST(ClientScene, EditsActAtTheirPlace) {
    ClientScene scene;
    ChangeLog log;
    scene.SetListener(&log);
    // Puts n into x1 as well, so the order of the lines can be read off their entries at the end.
    const auto line = [](int n) {
        return SceneLine{std::to_string(n) + "&0&0&0&1&", LineEntry{n, 0, 0, 0, "1"}};
    };
    scene.AppendLine(line(0));
    scene.AppendLine(line(1));
    log.told.clear();
    // Starting from 0, 1 the list becomes 7, 0, 1, then 7, 0, 1, 8, then 7, 9, 1, 8 and at last 7,
    // 9, 8.
    EXPECT_TRUE(scene.InsertLineAt(0, line(7)));
    EXPECT_TRUE(scene.InsertLineAt(3, line(8)));  // after the last: an addition
    EXPECT_TRUE(scene.ChangeLineAt(1, line(9)));
    EXPECT_TRUE(scene.RemoveLineAt(2));
    // With three lines left, an insertion may go up to index 3, right behind the last, but a
    // change or a removal only up to 2.
    EXPECT_FALSE(scene.InsertLineAt(4, line(5)));
    EXPECT_FALSE(scene.ChangeLineAt(3, line(5)));
    EXPECT_FALSE(scene.RemoveLineAt(3));
    EXPECT_FALSE(scene.RemoveTextAt(0));
    // Index 0 of an empty list is also the place behind the last, so this is told as "appended",
    // not "inserted".
    EXPECT_TRUE(scene.InsertTextAt(0, {"T&1&2&3&4&1&", TextEntry{"T", 1, 2, 3, 4, "1"}}));
    EXPECT_TRUE(scene.ChangeTextAt(0, {"U&1&2&3&4&1&", TextEntry{"U", 1, 2, 3, 4, "1"}}));
    EXPECT_EQ(log.told, (Told{"line inserted 0", "line appended 3", "line changed 1",
                              "line removed 2", "text appended 0", "text changed 0"}));
    std::vector<int> starts;
    for (const SceneLine& l : scene.Lines())
        starts.push_back(l.entry->x1);
    EXPECT_EQ(starts, (std::vector<int>{7, 9, 8}));
    EXPECT_EQ(scene.Texts()[0].entry->text, "U");
}

TEST(ClientScene, HoldsAtMostSixteenPositions) {
    ClientScene scene;
    for (int id = 0; id < 16; ++id) {
        // Asked before each addition: with 15 positions there is still room for one, and the
        // sixteenth fills the scene.
        EXPECT_FALSE(scene.PositionsFull());
        scene.AddPosition({id, 0, 0, "P", "CT"});
    }
    EXPECT_TRUE(scene.PositionsFull());
}

}  // namespace
}  // namespace kartoplan
