// Which line or text marker a press of the tool "Zeigen" takes, at a few zooms: near is a few
// pixels of the screen, so many map pixels when the map is shown small and few when it is large.
#include <gtest/gtest.h>

#include <cmath>

#include "map/ui/item_hit_test.h"
#include "map/ui/map_items.h"
#include "map/ui/map_painter.h"
#include "platform/ui/ui_fonts.h"

namespace kartoplan {
namespace {

class ItemHitTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InstallUiFonts(); }

    void SetUp() override {
        // Two crossing lines, the second on top; a short one; one that shows nothing; and a
        // text marker whose label lies right of its end.
        AddLine({100, 300, 700, 300, "1"});
        AddLine({400, 100, 400, 500, "2"});
        AddLine({600, 500, 604, 500, "3"});
        scene.AppendLine({"x&1&1&1&1&", std::nullopt});
        AddLine({50, 50, 50, 50, "4"});
        scene.AppendText({"Rauch&200&400&260&420&3&", TextEntry{"Rauch", 200, 400, 260, 420, "3"}});
    }
    void AddLine(LineEntry line) { scene.AppendLine({line.Format(), line}); }
    static std::optional<ItemHit> Line(std::size_t index, Grip grip = Grip::Whole) {
        return ItemHit{SceneItem::Line, index, grip};
    }
    static std::optional<ItemHit> Text(Grip grip) { return ItemHit{SceneItem::Text, 0, grip}; }

    ClientScene scene;
};

TEST_F(ItemHitTest, NearIsAFewScreenPixelsAtEveryZoom) {
    for (const double zoom : {0.25, 0.5, 1.0, 2.0, 4.0}) {
        SCOPED_TRACE(zoom);
        const MapZoom z(zoom);
        // Screen pixels turned into map pixels at this zoom, rounded toward the line.
        const auto off = [zoom](double screen) { return static_cast<int>(screen / zoom); };
        EXPECT_EQ(HitItem(scene, {200, 300}, z), Line(0));
        EXPECT_EQ(HitItem(scene, {200, 300 + off(4)}, z), Line(0));
        EXPECT_EQ(HitItem(scene, {200, 300 - off(4)}, z), Line(0));
        EXPECT_EQ(HitItem(scene, {200, 300 + off(9) + 1}, z), std::nullopt);
        // The ends grip at the ends, the middle takes it whole.
        EXPECT_EQ(HitItem(scene, {100 + off(3), 300}, z), Line(0, Grip::Start));
        EXPECT_EQ(HitItem(scene, {700 - off(3), 300 + off(2)}, z), Line(0, Grip::End));
        EXPECT_EQ(HitItem(scene, {400, 300 - off(30) - 1}, z), Line(1));
    }
}

TEST_F(ItemHitTest, TheTopmostItemWins) {
    const MapZoom z(1.0);
    // Where the lines cross, the later one lies on top.
    EXPECT_EQ(HitItem(scene, {400, 300}, z), Line(1));
    // Of two lines near, the nearer.
    EXPECT_EQ(HitItem(scene, {402, 297}, z), Line(1));
    EXPECT_EQ(HitItem(scene, {410, 301}, z), Line(0));
    // A line too short to take by its middle is taken whole; one of length zero shows nothing
    // and is never hit, and neither is one whose numbers did not convert.
    EXPECT_EQ(HitItem(scene, {604, 500}, z), Line(2));
    EXPECT_EQ(HitItem(scene, {50, 50}, z), std::nullopt);
    EXPECT_EQ(HitItem(scene, {1, 1}, z), std::nullopt);
}

TEST_F(ItemHitTest, ATextMarkerByItsSpotOrItsLabel) {
    const MapZoom z(1.0);
    const QRect label = TextLabels().Of({QStringLiteral("Rauch"), {200, 400}, {260, 420}, 0});
    ASSERT_FALSE(label.isEmpty());
    EXPECT_GT(label.left(), 260);  // right of the leader's end
    EXPECT_EQ(HitItem(scene, {201, 401}, z), Text(Grip::Start));
    EXPECT_EQ(HitItem(scene, label.center(), z), Text(Grip::End));
    EXPECT_EQ(HitItem(scene, {230, 410}, z), Text(Grip::End));  // on its leader
    EXPECT_EQ(HitItem(scene, {label.right() + 20, label.center().y()}, z), std::nullopt);
    // Above the line beneath it.
    AddLine({150, 410, 350, 410, "6"});
    EXPECT_EQ(HitItem(scene, {230, 410}, z), Text(Grip::End));
    // A hidden layer cannot be hit.
    EXPECT_EQ(HitItem(scene, {230, 410}, z, {.lines = true, .texts = false}), Line(5));
    EXPECT_EQ(HitItem(scene, {200, 300}, z, {.lines = false, .texts = true}), std::nullopt);
}

}  // namespace
}  // namespace kartoplan
