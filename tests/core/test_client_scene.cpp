#include <gtest/gtest.h>

#include "map/client_scene.h"

namespace kartoplan {
namespace {

TEST(LineColor, SixKindsAndOneFallback) {
    const std::pair<std::string_view, uint32_t> cases[] = {
        {"1", 0x00FF0000},         {"2", 0x0000FF00},        {"3", 0x00FF00FF},
        {"4", 0x000000FF},         {"5", 0x00FFFFFF},        {"6", 0x0000FFFF},
        {"7", kFallbackLineColor}, {"", kFallbackLineColor}, {"11", kFallbackLineColor},
    };
    for (const auto& [kind, colour] : cases)
        EXPECT_EQ(LineColor(kind), colour) << kind;
}

TEST(Entries, CutOneAtATimeAndStopAtANonNumber) {
    std::string_view rest = "093015&120&-340&Alpha&CT&7&x&1&B&TT&";
    auto first = CutPositionEntry(rest);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.entry->id, 93015);
    EXPECT_EQ(first.entry->y, -340);
    EXPECT_TRUE(first.entry->IsCT());
    auto second = CutPositionEntry(rest);
    EXPECT_FALSE(second);
    EXPECT_EQ(second.badField, "x");

    rest = " zwei Worte &1&2&3&4&6&";
    auto text = CutTextEntry(rest);
    ASSERT_TRUE(text);
    EXPECT_EQ(text.entry->text, " zwei Worte ");
    EXPECT_EQ(text.fields, " zwei Worte &1&2&3&4&6&");
    EXPECT_TRUE(rest.empty());

    EXPECT_EQ(ParseLineEntry("007&1&2&3&4&")->Format(), "7&1&2&3&4&");
    EXPECT_FALSE(ParseLineEntry("1&2&3&"));
    EXPECT_FALSE(ParseTextEntry("T&1&2&3&x&1&"));
}

TEST(ClientScene, MarkersInCreationOrderAndTheReset) {
    ClientScene scene;
    scene.AddMarker({5, 0, 0, "A", "CT"});
    scene.AddMarker({0, 0, 0, "B", "TT"});
    scene.AddMarker({5, 0, 0, "C", "TT"});
    EXPECT_EQ(scene.FirstMarkerWithId(5), 0U);
    EXPECT_EQ(scene.FirstMarkerWithId(0), 1U);
    EXPECT_FALSE(scene.FirstMarkerWithId(6));
    scene.RemoveMarker(0);
    EXPECT_EQ(scene.FirstMarkerWithId(5), 1U);

    scene.SetScenario("de_dust");
    scene.ShownLines().push_back("1&2&3&4&1&");
    scene.SetPointer({1, 2});
    scene.Clear();
    EXPECT_EQ(scene.Scenario(), "");
    EXPECT_TRUE(scene.Markers().empty());
    EXPECT_TRUE(scene.ShownLines().empty());
    EXPECT_FALSE(scene.Pointer());
}

}  // namespace
}  // namespace kartoplan
