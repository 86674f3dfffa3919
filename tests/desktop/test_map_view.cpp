// The map area's widgets: position markers placed to the pixel at creation and after a move,
// the pointer with its tip on the point, the show settings, the local reset, and which widget a
// press reaches when markers and the pointer let it through.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "map/ui/map_view.h"
#include "map/ui/marker_pictures.h"
#include "map/ui/position_marker.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

// Drives one real MapView in a shown window and compares marker geometry, signals and grabbed
// pixels with exact numbers. The fixture loads a one-coloured picture of the full map size first,
// so a grabbed pixel of another colour comes from an item, a marker or the pointer. Tests add
// those through the view and read them back from the view or from the marker pointers it returned.
// Marker positions change at once, while the pointer's arrow is polled for in the pixels.
DecodedPicture Flat(QRgb color) {
    DecodedPicture picture;
    picture.width = kMapWidth;
    picture.height = kMapHeight;
    picture.pixels.assign(static_cast<std::size_t>(kMapWidth) * kMapHeight, color);
    return picture;
}

class MapViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view_.ShowScenario(Flat(0xFF404040));
        view_.show();
        // A fatal failure in SetUp keeps the test body from running, so no test grabs or clicks an
        // unexposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }
    MapView view_;
};

TEST_F(MapViewTest, MarkersSitOnePixelFurtherRightAtCreationThanAfterAMove) {
    PositionMarker* marker = view_.AddPositionMarker(93015, {120, 340}, "Alpha", true, true);
    // The widget is 48 x 19 and centred with whole-number halves, 24 and 9, then lowered by 4. The
    // extra 1 belongs to creation: x is 120 - 24 + 1 = 97 and y is 335.
    EXPECT_EQ(marker->geometry(), QRect(120 - 24 + 1, 340 - 9 + 4, 48, 19));
    EXPECT_EQ(marker->Id(), 93015);
    EXPECT_EQ(marker->toolTip(), "Alpha");
    // Moving to the point given at creation still shifts the widget, from x 97 to 96, because a
    // move leaves out the extra pixel.
    EXPECT_TRUE(view_.MoveMarker(93015, {120, 340}));
    EXPECT_EQ(marker->pos(), QPoint(120 - 24, 340 - 9 + 4));
    EXPECT_TRUE(view_.MoveMarker(93015, {-5, 700}));
    // Positions outside the map are not clamped: x becomes -29 and y 695.
    EXPECT_EQ(marker->pos(), QPoint(-5 - 24, 700 - 5));
    EXPECT_FALSE(view_.MoveMarker(4711, {0, 0}));
    // Subtracting 24 from INT32_MIN would overflow an int, so the exact place is left open and the
    // checks ask just for one far outside the map.
    EXPECT_TRUE(view_.MoveMarker(93015, {INT32_MIN, INT32_MAX})) << "far away, no overflow";
    EXPECT_LT(marker->x(), -kMapWidth);
    EXPECT_GT(marker->y(), 2 * kMapHeight);
    EXPECT_TRUE(view_.MoveMarker(93015, {-5, 700}));
    // PlaceMarker takes the widget instead of an id and reports whether it moved. The move just
    // before put it on exactly this point.
    EXPECT_FALSE(view_.PlaceMarker(marker, {-5, 700})) << "already there";
    view_.PlacePointer({INT32_MAX, INT32_MIN});
    EXPECT_TRUE(view_.PointerShown());
}

TEST_F(MapViewTest, SidePicturesCarryTheDotAndTheOutlinedName) {
    for (const bool isCT : {true, false}) {
        SCOPED_TRACE(isCT ? "CT" : "TT");
        const QImage picture = MarkerPicture("Bravo", isCT);
        ASSERT_EQ(picture.size(), QSize(48, 19));
        const QRgb dot = isCT ? kCtDotColor : kTtDotColor;
        // The dot fills the 8 x 8 block of columns 20 to 27 and rows 0 to 7, so columns 23 and 24
        // are its middle and 20 and 27 its rim.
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
                // The dot's block is left out, or its black rim would count as outline of the
                // name.
                if (y < 8 && x >= 20 && x < 28)
                    continue;
                // Outside the dot a pixel has the name's colour, is opaque black or is fully
                // transparent. A smoothed glyph edge would land in the last branch with some alpha
                // and fail.
                if (pixel == (isCT ? kCtNameColor : kTtNameColor)) {
                    ++named;
                    EXPECT_GE(y, 8);
                } else if (pixel == 0xFF000000) {
                    ++outline;
                    // The outline may start one row above the name, at 7 instead of 8, since it
                    // surrounds the letters.
                    EXPECT_GE(y, 7);
                } else {
                    EXPECT_EQ(qAlpha(pixel), 0) << x << "," << y;
                }
            }
        }
        // Loose bounds, because the exact glyph pixels depend on the font.
        EXPECT_GT(named, 10);
        EXPECT_GT(outline, named);
    }
    // A name wider than the picture is cut at both edges, centred.
    const QImage wide = MarkerPicture("WWWWWWWW", true);
    EXPECT_EQ(wide.size(), QSize(48, 19));
    EXPECT_NE(qAlpha(wide.pixel(0, 12)) + qAlpha(wide.pixel(47, 12)), 0);
}

TEST_F(MapViewTest, MovesAndRemovalsActOnTheFirstMarkerWithTheId) {
    PositionMarker* first = view_.AddPositionMarker(100, {100, 100}, "Eins", true, true);
    PositionMarker* second = view_.AddPositionMarker(100, {300, 300}, "Zwei", false, true);
    view_.AddPositionMarker(200, {500, 500}, "Drei", false, true);
    EXPECT_EQ(view_.FindMarker(100), first);
    view_.MoveMarker(100, {50, 60});
    EXPECT_EQ(first->pos(), QPoint(26, 55));
    // The second marker keeps its place from creation, 300 - 24 + 1 = 277, although it has the
    // same id.
    EXPECT_EQ(second->pos(), QPoint(277, 295));
    EXPECT_TRUE(view_.RemoveMarker(100));
    EXPECT_EQ(view_.FindMarker(100), second);
    EXPECT_EQ(view_.Markers().size(), 2u);
    // The removed widget is still read through its pointer, so removal has to hide it at once and
    // must not delete it before control returns to the event loop.
    EXPECT_FALSE(first->isVisible());
    view_.RemoveAllMarkers();
    EXPECT_TRUE(view_.Markers().empty());
    EXPECT_FALSE(view_.RemoveMarker(200));
}

TEST_F(MapViewTest, HiddenPositionsAreStillMovedAndDestroyed) {
    PositionMarker* shown = view_.AddPositionMarker(1, {100, 100}, "A", true, true);
    view_.SetShowPositions(false);
    EXPECT_FALSE(shown->isVisible());
    // The show setting also holds for markers added while it is off, not just for those present
    // when it changed.
    PositionMarker* hidden = view_.AddPositionMarker(2, {200, 200}, "B", true, true);
    EXPECT_FALSE(hidden->isVisible());
    view_.MoveMarker(2, {250, 250});
    EXPECT_EQ(hidden->pos(), QPoint(226, 245));
    view_.SetShowPositions(true);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(hidden->isVisible());
    EXPECT_TRUE(view_.RemoveMarker(2));
}

TEST_F(MapViewTest, PointerTipStandsOnThePointAndFloodsAreCoalesced) {
    EXPECT_FALSE(view_.PointerShown());
    view_.PlacePointer({300, 400});
    EXPECT_TRUE(view_.PointerShown());
    // A flood within one frame: the last point wins once the frame is over.
    for (int i = 0; i < 200; ++i)
        view_.PlacePointer({i, 2 * i});
    // The tip is the last point at once, i = 199 giving (199, 398), while the drawn arrow may
    // follow later. The pixels are therefore polled.
    EXPECT_EQ(view_.PointerTip(), QPoint(199, 398));
    // Samples one pixel right of the tip and three below it, a place inside the yellow arrow.
    const auto arrowAt = [this](QPoint tip) {
        const QImage shown = view_.grab().toImage();
        return shown.pixelColor(tip + QPoint(1, 3)) == QColor(0xFF, 0xFF, 0x00);
    };
    EXPECT_TRUE(test::WaitFor([&] { return arrowAt({199, 398}); }));
    view_.HidePointer();
    EXPECT_FALSE(view_.PointerShown());
    view_.PlacePointer({10, 10});
    EXPECT_TRUE(test::WaitFor([&] { return view_.PointerShown() && arrowAt({10, 10}); }));
}

TEST_F(MapViewTest, PressesGoThroughMarkersThatTakeNoMouse) {
    QSignalSpy onPicture(&view_, &MapView::PictureMousePressed);
    std::vector<std::pair<PositionMarker*, Qt::MouseButton>> onMarker;
    QObject::connect(&view_, &MapView::MarkerMousePressed,
                     [&](PositionMarker* pressed, Qt::MouseButton button) {
                         onMarker.emplace_back(pressed, button);
                     });
    PositionMarker* marker = view_.AddPositionMarker(7, {400, 300}, "Replay", false, false);
    view_.PlacePointer({395, 295});
    // The click goes to the window handle, so Qt picks the widget under the point as it does for a
    // real mouse. A click sent to a widget would skip that choice.
    QTest::mouseClick(view_.windowHandle(), Qt::LeftButton, {}, QPoint(400, 300));
    ASSERT_EQ(onPicture.count(), 1);
    EXPECT_EQ(onPicture.at(0).at(1).toPoint(), QPoint(400, 300));
    EXPECT_TRUE(onMarker.empty()) << "neither marker nor pointer took the press";
    EXPECT_TRUE(marker->isEnabled()) << "not greyed";

    // The switch acts on the marker that already exists, which was created without taking the
    // mouse.
    view_.SetMarkersTakeMouse(true);
    QTest::mouseClick(view_.windowHandle(), Qt::RightButton, {}, QPoint(400, 300));
    ASSERT_EQ(onMarker.size(), 1u);
    EXPECT_EQ(onMarker[0].first, marker);
    EXPECT_EQ(onMarker[0].second, Qt::RightButton);
    EXPECT_EQ(onPicture.count(), 1);
}

TEST_F(MapViewTest, MarkersAndPointerLieAboveThePictureLaterMarkersOnTop) {
    view_.AddLine({{0, 300}, {895, 300}, 0xFFFFFFFF});
    view_.AddPositionMarker(1, {400, 300}, "Unten", true, true);
    PositionMarker* top = view_.AddPositionMarker(2, {410, 300}, "Oben", false, true);
    view_.PlacePointer({380, 290});
    // The markers span x 377 to 424 and 387 to 434, so x 410 lies in both and the hit shows which
    // one is on top.
    EXPECT_EQ(view_.childAt(410, 300), top);
    // The name sits on the line, the line shows beside the marker.
    const QImage shown = view_.grab().toImage();
    EXPECT_EQ(shown.pixel(100, 300), 0xFFFFFFFF);
    // This is pixel (24, 3) of the upper marker's picture, inside its dot: x 411 and y 298 in the
    // view.
    EXPECT_EQ(shown.pixelColor(410 - 24 + 1 + 24, 300 - 5 + 3), QColor::fromRgb(kTtDotColor));
    EXPECT_EQ(shown.pixelColor(381, 293), QColor(0xFF, 0xFF, 0x00));
}

TEST_F(MapViewTest, LocalResetEmptiesTheView) {
    view_.AddLine({{0, 0}, {100, 100}, 0xFFFFFFFF});
    view_.AddText({"Text", {10, 10}, {50, 50}, 0xFFFFFFFF});
    view_.AddPositionMarker(1, {100, 100}, "A", true, true);
    view_.PlacePointer({20, 20});
    view_.Reset();
    EXPECT_FALSE(view_.PictureShown());
    EXPECT_FALSE(view_.PointerShown());
    EXPECT_TRUE(view_.Markers().empty());
    EXPECT_TRUE(view_.Canvas().Lines().empty());
    EXPECT_TRUE(view_.Canvas().Texts().empty());
    // The removed line ran through (50, 50), so black here shows that the drawn items went
    // together with the picture.
    EXPECT_EQ(view_.grab().toImage().pixel(50, 50), 0xFF000000) << "black map area";
    view_.ShowScenario(Flat(0xFF102030));
    EXPECT_TRUE(view_.PictureShown());
    EXPECT_EQ(view_.grab().toImage().pixel(50, 50), 0xFF102030);
}

}  // namespace
}  // namespace kartoplan
