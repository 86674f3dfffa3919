// The map area as the client's scene shows it through the presenter: position markers placed to
// the pixel at creation and after a move, the pointer with its tip on the point, lines and text
// markers painted on top or redrawn after a removal, the show settings, the local reset, and
// which widget a press reaches when markers and the pointer let it through.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "map/client_scene.h"
#include "map/ui/kind_colors.h"
#include "map/ui/map_view.h"
#include "map/ui/marker_pictures.h"
#include "map/ui/position_marker.h"
#include "map/ui/scene_presenter.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

// Opaque grey that no line, marker or pointer in these tests uses, so a pixel equal to it proves
// that nothing is painted there.
constexpr QRgb kGround = 0xFF404040;

// Builds a picture of exactly the map's size with one colour throughout, so pixel positions in a
// grab match map coordinates without scaling. The cast comes before the multiplication so that the
// product is computed in std::size_t.
DecodedPicture Flat(QRgb color) {
    DecodedPicture picture;
    picture.width = kMapWidth;
    picture.height = kMapHeight;
    picture.pixels.assign(static_cast<std::size_t>(kMapWidth) * kMapHeight, color);
    return picture;
}

// The raw string is derived from the entry by Format(), so the two halves of the SceneLine cannot
// disagree.
SceneLine Line(int x1, int y1, int x2, int y2, const char* kind) {
    LineEntry entry{x1, y1, x2, y2, kind};
    return {entry.Format(), entry};
}

// The raw half is just the text with a filler tail, unlike in Line(). Tests that use it must look
// at what is painted from the TextEntry, not at the raw form.
SceneText Text(const char* text, int x1, int y1, int x2, int y2, const char* kind) {
    return {std::string(text) + "&...", TextEntry{text, x1, y1, x2, y2, kind}};
}

// The declaration order matters: the presenter is built from references to the scene and the view
// and from a callback that reads takesMouse_, so those members stand before it and are destroyed
// after it.
class ScenePresenterTest : public ::testing::Test {
  protected:
    // The listener has to be set before the scenario is shown, otherwise the presenter would not
    // hear of the picture. The window must be exposed because some tests send clicks to its window
    // handle. The final flush means that a test starts with the ground already painted.
    void SetUp() override {
        scene_.SetListener(&presenter_);
        scene_.ShowScenario("flach", Flat(kGround));
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
        Flush();
    }
    // What the presenter gathered is painted once control is back in the event loop.
    static void Flush() { QCoreApplication::sendPostedEvents(); }
    // Grabbing the view renders its child widgets too, so markers and the pointer appear in the
    // image together with the map picture.
    QImage Shown() { return view_.grab().toImage(); }
    // The child is found by object name and dereferenced unchecked, so renaming the widget in the
    // view makes the tests crash rather than fail.
    QWidget& Picture() { return *view_.findChild<QWidget*>("img"); }
    QWidget& Pointer() { return *view_.findChild<QWidget*>("img_pointer"); }
    // The index is the current place in the view's list and shifts down after a removal. A bad
    // index throws from at().
    PositionMarker& Marker(std::size_t index) { return *view_.Markers().at(index); }

    ClientScene scene_;
    MapView view_;
    // The callback reads this at the time it is called, so a test can change it before adding a
    // position.
    bool takesMouse_ = true;
    ScenePresenter presenter_{scene_, view_, [this] { return takesMouse_; }};
};

// For a point (x, y) a new marker's corner is (x - 23, y - 5), while a moved one's is (x - 24, y -
// 5). The point (120, 340) therefore gives (97, 335) at creation and (96, 335) after a move to the
// very same point.
TEST_F(ScenePresenterTest, MarkersSitOnePixelFurtherRightAtCreationThanAfterAMove) {
    scene_.AddPosition({93015, 120, 340, "Alpha", "CT"});
    EXPECT_EQ(Marker(0).geometry(), QRect(120 - 24 + 1, 340 - 9 + 4, 48, 19));
    EXPECT_EQ(Marker(0).Id(), 93015);
    EXPECT_EQ(Marker(0).toolTip(), "Alpha");
    const struct {
        QPoint to;
        QPoint corner;
    } moves[] = {
        {{120, 340}, {120 - 24, 340 - 9 + 4}},
        {{-5, 700}, {-5 - 24, 700 - 5}},
        {{INT32_MIN, INT32_MAX}, {-100'000 - 24, 100'000 - 5}},  // far away, no overflow
    };
    // The last case shows the limit: coordinates are clamped to 100'000 either way before the
    // offset is applied, giving (-100024, 99995). Subtracting 24 from INT32_MIN directly would
    // overflow.
    for (const auto& m : moves) {
        scene_.MovePosition(0, m.to.x(), m.to.y());
        EXPECT_EQ(Marker(0).pos(), m.corner);
    }
    // PlaceMarker returns false when the clamped target equals the marker's present place, so a
    // repeated position causes no move.
    EXPECT_FALSE(view_.PlaceMarker(&Marker(0), {INT32_MIN, INT32_MAX})) << "already there";
}

// The layout being checked is a dot in the 8 by 8 square at x 20 to 27, y 0 to 7, centred in the
// 48 pixel width, with the name below it. Everything else must be fully transparent.
TEST_F(ScenePresenterTest, SidePicturesCarryTheDotAndTheOutlinedName) {
    for (const bool isCT : {true, false}) {
        SCOPED_TRACE(isCT ? "CT" : "TT");
        const QImage picture = MarkerPicture("Bravo", isCT, 1.0);
        ASSERT_EQ(picture.size(), QSize(48, 19));
        const QRgb dot = isCT ? kCtDotColor : kTtDotColor;
        EXPECT_EQ(picture.pixel(23, 3), dot);
        EXPECT_EQ(picture.pixel(24, 4), dot);
        EXPECT_EQ(picture.pixel(20, 3), 0xFF000000) << "rim";
        EXPECT_EQ(picture.pixel(27, 4), 0xFF000000) << "rim";
        EXPECT_EQ(qAlpha(picture.pixel(19, 3)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(20, 0)), 0) << "round corner";
        int named = 0;
        int outline = 0;
        for (int y = 0; y < 19; ++y) {
            for (int x = 0; x < 48; ++x) {
                const QRgb pixel = picture.pixel(x, y);
                // The dot's square is left out because its pixels were sampled above and its black
                // rim would otherwise be counted as name outline.
                if (y < 8 && x >= 20 && x < 28)
                    continue;
                if (pixel == (isCT ? kCtNameColor : kTtNameColor)) {
                    ++named;
                    EXPECT_GE(y, 8);
                } else if (pixel == 0xFF000000) {
                    ++outline;
                    // The outline may start one row above the name's own pixels, hence 7 here and
                    // 8 for the fill.
                    EXPECT_GE(y, 7);
                } else {
                    EXPECT_EQ(qAlpha(pixel), 0) << x << "," << y;
                }
            }
        }
        EXPECT_GT(named, 10);
        // A one-colour fill of thin letters has fewer pixels than the black border around them, so
        // this fails if the outline is missing on some sides.
        EXPECT_GT(outline, named);
    }
    // A name wider than the picture is cut at both edges, centred.
    const QImage wide = MarkerPicture("WWWWWWWW", true, 1.0);
    EXPECT_EQ(wide.size(), QSize(48, 19));
    // Row 12 runs through the letters. Adding the two alpha values accepts ink at either edge, as
    // the exact glyph shapes depend on the font.
    EXPECT_NE(qAlpha(wide.pixel(0, 12)) + qAlpha(wide.pixel(47, 12)), 0);
}

// The first two positions share the id 100, so a lookup by id could pick the wrong marker. Moving
// index 0 to (50, 60) must give (26, 55) and leave the second at its creation place, 300 - 23 =
// 277.
TEST_F(ScenePresenterTest, MarkersFollowTheirPositionsByIndex) {
    scene_.AddPosition({100, 100, 100, "Eins", "CT"});
    scene_.AddPosition({100, 300, 300, "Zwei", "TT"});
    scene_.AddPosition({200, 500, 500, "Drei", "TT"});
    PositionMarker* first = &Marker(0);
    PositionMarker* second = &Marker(1);
    scene_.MovePosition(0, 50, 60);
    EXPECT_EQ(first->pos(), QPoint(26, 55));
    EXPECT_EQ(second->pos(), QPoint(277, 295));
    scene_.RemovePosition(0);
    EXPECT_EQ(view_.Markers().size(), 2u);
    EXPECT_EQ(&Marker(0), second);
    // The removed marker is still dereferenced here. The view must hide it at once but may not
    // delete it inside the removal call.
    EXPECT_FALSE(first->isVisible());
    scene_.ClearPositions();
    EXPECT_TRUE(view_.Markers().empty());
}

// Hiding affects visibility alone: the marker for a position added meanwhile is created hidden,
// and a move to (250, 250) still places it at (226, 245). Skipping hidden markers would leave the
// indexes of scene and view out of step.
TEST_F(ScenePresenterTest, HiddenPositionsAreStillMovedAndDestroyed) {
    scene_.AddPosition({1, 100, 100, "A", "CT"});
    view_.SetShowPositions(false);
    EXPECT_FALSE(Marker(0).isVisible());
    scene_.AddPosition({2, 200, 200, "B", "CT"});
    EXPECT_FALSE(Marker(1).isVisible());
    scene_.MovePosition(1, 250, 250);
    EXPECT_EQ(Marker(1).pos(), QPoint(226, 245));
    view_.SetShowPositions(true);
    EXPECT_TRUE(Marker(0).isVisible());
    EXPECT_TRUE(Marker(1).isVisible());
    scene_.RemovePosition(1);
    EXPECT_EQ(view_.Markers().size(), 1u);
}

TEST_F(ScenePresenterTest, PointerTipStandsOnThePointAndFloodsAreCoalesced) {
    EXPECT_FALSE(Pointer().isVisible());
    // The first point is applied at once, without a flush. Later points are held back, as the loop
    // below shows.
    scene_.SetPointer({300, 400});
    EXPECT_TRUE(Pointer().isVisible());
    EXPECT_EQ(Pointer().pos(), QPoint(300, 400));
    // A flood within one frame: the last point wins once the frame is over.
    for (int i = 0; i < 200; ++i)
        scene_.SetPointer({i, 2 * i});
    // No event has been processed since the loop, so the pointer still stands at the first point.
    // Afterwards it must reach the last one, i = 199, which is (199, 398).
    EXPECT_EQ(Pointer().pos(), QPoint(300, 400));
    // One pixel right and three down from the tip lies inside the yellow arrow, so this checks the
    // painted result and not just the widget's position.
    const auto arrowAt = [this](QPoint tip) {
        return Shown().pixelColor(tip + QPoint(1, 3)) == QColor(0xFF, 0xFF, 0x00);
    };
    EXPECT_TRUE(test::WaitFor([&] { return arrowAt({199, 398}); }));
    // Extreme coordinates must leave the pointer beyond the right edge. A wrapped sum would bring
    // it back to the left.
    scene_.SetPointer({INT32_MAX, INT32_MIN});
    EXPECT_TRUE(test::WaitFor([&] { return Pointer().pos().x() > kMapWidth; }));
}

TEST_F(ScenePresenterTest, PressesGoThroughMarkersThatTakeNoMouse) {
    QSignalSpy onPicture(&view_, &MapView::PictureMousePressed);
    std::vector<std::pair<PositionMarker*, Qt::MouseButton>> onMarker;
    QObject::connect(&view_, &MapView::MarkerMousePressed,
                     [&](PositionMarker* pressed, Qt::MouseButton button) {
                         onMarker.emplace_back(pressed, button);
                     });
    // Set before the position is added, so that the new marker is created letting presses through.
    // The marker already present is switched later through the view.
    takesMouse_ = false;  // as during a replay
    scene_.AddPosition({7, 400, 300, "Replay", "TT"});
    scene_.SetPointer({395, 295});
    // The click goes to the window, not to a widget, so Qt does the hit test itself. Sending it to
    // a widget would bypass the very thing being tested.
    QTest::mouseClick(view_.windowHandle(), Qt::LeftButton, {}, QPoint(400, 300));
    ASSERT_EQ(onPicture.count(), 1);
    EXPECT_EQ(onPicture.at(0).at(1).toPoint(), QPoint(400, 300));
    EXPECT_TRUE(onMarker.empty()) << "neither marker nor pointer took the press";
    EXPECT_TRUE(Marker(0).isEnabled()) << "not greyed";

    // The pointer has not moved and its tip is still just beside the clicked point, so the marker
    // beneath must get the press although the pointer lies above it.
    view_.SetMarkersTakeMouse(true);
    QTest::mouseClick(view_.windowHandle(), Qt::RightButton, {}, QPoint(400, 300));
    ASSERT_EQ(onMarker.size(), 1u);
    EXPECT_EQ(onMarker[0].first, &Marker(0));
    EXPECT_EQ(onMarker[0].second, Qt::RightButton);
    EXPECT_EQ(onPicture.count(), 1);
}

// The markers span x 377 to 424 and 387 to 434, so (410, 300) lies in both and childAt has to
// return the later one. The pointer tip at (380, 290) puts its yellow pixel at (381, 293), clear
// of the second marker.
TEST_F(ScenePresenterTest, MarkersAndPointerLieAboveThePictureLaterMarkersOnTop) {
    scene_.AppendLine(Line(0, 300, 895, 300, "5"));
    scene_.AddPosition({1, 400, 300, "Unten", "CT"});
    scene_.AddPosition({2, 410, 300, "Oben", "TT"});
    scene_.SetPointer({380, 290});
    Flush();
    EXPECT_EQ(view_.childAt(410, 300), &Marker(1));
    // The name sits on the line, the line shows beside the marker.
    const QImage shown = Shown();
    EXPECT_EQ(shown.pixel(100, 300), 0xFFFFFFFF);
    EXPECT_EQ(shown.pixelColor(410 - 24 + 1 + 24, 300 - 5 + 3), QColor::fromRgb(kTtDotColor));
    EXPECT_EQ(shown.pixelColor(381, 293), QColor(0xFF, 0xFF, 0x00));
}

// Additions are painted on top at the next turn of the event loop; a removal redraws from
// Backdrop; either way the picture is the one a fresh redraw of the scene gives.
TEST_F(ScenePresenterTest, ItemsPaintOnTopAndRemovalsRedraw) {
    scene_.AppendLine(Line(10, 10, 200, 10, "1"));
    EXPECT_EQ(Shown().pixel(100, 10), kGround) << "not before the event loop";
    Flush();
    EXPECT_EQ(Shown().pixel(100, 10), KindColor("1"));
    const QImage withFirst = Shown();
    // The same coordinates as the first line, so its colour is visible only while it lies on top.
    scene_.AppendLine(Line(10, 10, 200, 10, "4"));
    scene_.AppendText(Text("HE", 50, 100, 80, 90, "3"));
    scene_.AppendLine({"1&x&3&4&1&", std::nullopt});  // counts, shows nothing
    Flush();
    EXPECT_EQ(Shown().pixel(100, 10), KindColor("4"));
    EXPECT_EQ(Shown().pixel(50, 100), KindColor("3"));

    // The last entry is the one without a parsed line. It must be counted in the list, or this
    // call would take the line of kind 4 away.
    scene_.RemoveLastLine();
    Flush();
    EXPECT_EQ(Shown().pixel(100, 10), KindColor("4")) << "the unshown entry went first";
    scene_.RemoveLastText();
    scene_.RemoveLastLine();
    Flush();
    // Comparing whole images also catches leftovers of the removed text away from the sampled
    // pixels.
    EXPECT_EQ(Shown(), withFirst);
    scene_.ClearLines();
    Flush();
    EXPECT_EQ(Shown().pixel(100, 10), kGround);

    // A snapshot replaces the lists in one redraw.
    scene_.ReplaceLines({Line(0, 50, 895, 50, "2"), Line(0, 60, 895, 60, "6")});
    Flush();
    EXPECT_EQ(Shown().pixel(400, 50), KindColor("2"));
    EXPECT_EQ(Shown().pixel(400, 60), KindColor("6"));
}

// A join's snapshots land over nothing painted and are painted on top; the layers still come
// out as a redraw gives them: text markers above lines, a replaced list's old entries gone.
TEST_F(ScenePresenterTest, SnapshotsKeepTextsAboveLinesAndDropWhatTheyReplace) {
    // The text arrives before the line that crosses its start point (50, 100). Painting in order
    // of arrival would put the line on top, so the presenter has to restore the layers.
    scene_.ReplaceTexts({Text("HE", 50, 100, 80, 90, "3")});
    Flush();
    scene_.ReplaceLines({Line(0, 100, 895, 100, "2")});
    Flush();
    EXPECT_EQ(Shown().pixel(50, 100), KindColor("3")) << "the line went over the marker";
    EXPECT_EQ(Shown().pixel(400, 100), KindColor("2"));

    scene_.ReplaceTexts({});
    Flush();
    // The line's colour is expected here, not the ground: removing the marker must bring back what
    // lay beneath it.
    EXPECT_EQ(Shown().pixel(50, 100), KindColor("2")) << "the replaced marker is still shown";
    scene_.ReplaceTexts({Text("HE", 50, 200, 80, 190, "5")});
    Flush();
    EXPECT_EQ(Shown().pixel(50, 200), KindColor("5"));
    EXPECT_EQ(Shown().pixel(400, 100), KindColor("2")) << "the lines were lost";
}

TEST_F(ScenePresenterTest, ShowSettingsHideWhatTheyGovernAndKeepAdditions) {
    scene_.AppendLine(Line(10, 20, 100, 20, "2"));
    scene_.AppendText(Text("Sicht", 300, 300, 350, 300, "6"));
    Flush();
    const QImage both = Shown();

    // The first flag governs lines, the second text markers. The change shows without a flush,
    // unlike additions and removals.
    presenter_.SetShowItems(false, true);
    EXPECT_EQ(Shown().pixel(50, 20), kGround);
    EXPECT_EQ(Shown().pixel(300, 300), KindColor("6"));
    presenter_.SetShowItems(false, false);
    EXPECT_EQ(Shown().pixel(300, 300), kGround);

    // Added while hidden: kept, not painted, painted by the redraw once shown again.
    scene_.AppendLine(Line(10, 40, 100, 40, "1"));
    Flush();
    EXPECT_EQ(Shown().pixel(50, 40), kGround);
    presenter_.SetShowItems(true, true);
    EXPECT_EQ(Shown().pixel(50, 40), KindColor("1"));
    EXPECT_EQ(Shown().pixel(50, 20), KindColor("2"));
    scene_.RemoveLastLine();
    Flush();
    // Taking away the line that was added while hidden must lead back to the exact earlier image.
    EXPECT_EQ(Shown(), both);
}

TEST_F(ScenePresenterTest, LeavingAScenarioHidesItsPictureAndTheResetEmptiesTheView) {
    scene_.AppendLine(Line(0, 0, 100, 100, "5"));
    scene_.AppendText(Text("Text", 10, 10, 50, 50, "5"));
    scene_.AddPosition({1, 100, 100, "A", "CT"});
    scene_.SetPointer({20, 20});
    Flush();
    // Markers and the picture go at once, before any flush. The pointer belongs to no scenario and
    // remains until Clear().
    scene_.LeaveScenario();
    EXPECT_FALSE(Picture().isVisible());
    EXPECT_TRUE(view_.Markers().empty());
    EXPECT_TRUE(Pointer().isVisible()) << "the pointer stays";
    scene_.ShowScenarioAgain();
    Flush();
    EXPECT_TRUE(Picture().isVisible());
    // The diagonal from (0, 0) to (100, 100) ran through (50, 50), so the ground colour there
    // shows that the line is gone.
    EXPECT_EQ(Shown().pixel(50, 50), kGround) << "the lines went with the scenario";

    scene_.Clear();
    Flush();
    EXPECT_FALSE(Picture().isVisible());
    EXPECT_FALSE(Pointer().isVisible());
    EXPECT_EQ(Shown().pixel(50, 50), 0xFF000000) << "black map area";
    scene_.ShowScenario("neu", Flat(0xFF102030));
    Flush();
    EXPECT_TRUE(Picture().isVisible());
    EXPECT_EQ(Shown().pixel(50, 50), 0xFF102030);
}

}  // namespace
}  // namespace kartoplan
