// The board as a picture without a window: the same pixels as the map area shows on the screen
// for the same plan, the show settings applied.

#include <gtest/gtest.h>

#include <QTest>

#include "map/ui/board_picture.h"
#include "map/ui/map_view.h"
#include "map/ui/scene_presenter.h"
#include "platform/ui/ui_fonts.h"

namespace kartoplan {
namespace {

// Fills the picture row by row, pixel (x, y) at index y * kMapWidth + x. Red changes with the
// column and green with the row, so a picture shifted by a few pixels or mirrored would not
// compare equal.
DecodedPicture Pattern() {
    DecodedPicture picture;
    picture.width = kMapWidth;
    picture.height = kMapHeight;
    picture.pixels.resize(static_cast<std::size_t>(kMapWidth) * kMapHeight);
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x)
            picture.pixels[static_cast<std::size_t>(y * kMapWidth + x)] =
                qRgb(x % 200, y % 180, 90);
    return picture;
}

Plan Board() {
    Plan plan;
    plan.scenario = "muster";
    plan.positions = {{0, 120, 340, "Alpha", "CT"}, {0, 700, 500, "Bravo", "TT"}};
    plan.lines = {{10, 20, 300, 400, "3"}, {300, 400, 820, 420, "4"}};
    plan.texts = {{"Smoke B", 500, 100, 560, 120, "6"}};
    plan.pointer = PointerPoint{400, 300};
    return plan;
}

TEST(BoardPicture, ShowsWhatTheMapAreaShows) {
    InstallUiFonts();
    for (const ShowSettings& show : {ShowSettings{}, ShowSettings{false, false, true}}) {
        ClientScene scene;
        MapView shown;
        ScenePresenter presenter(scene, shown, [] { return true; });
        scene.SetListener(&presenter);
        shown.SetShowPositions(show.positions);
        presenter.SetShowItems(show.lines, show.texts);
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        ShowPlan(Board(), Pattern(), scene);
        QCoreApplication::sendPostedEvents();

        const QImage picture = BoardPicture(Board(), Pattern(), show);
        EXPECT_EQ(picture.size(), QSize(kMapWidth, kMapHeight));
        EXPECT_EQ(picture, shown.grab().toImage());
    }
}

// "Ortsnamen": a polygon and a spot change the pixels where they are and leave the rest; without
// callouts the picture is the one before.
TEST(BoardPicture, DrawsTheCalloutsShown) {
    InstallUiFonts();
    const QImage plain = BoardPicture(Board(), Pattern(), {});
    ShowSettings show;
    show.callouts = {{"Mitte", {{600, 500}, {700, 500}, {700, 600}, {600, 600}}},
                     {"Tor", {{100, 600}}}};
    const QImage named = BoardPicture(Board(), Pattern(), show);
    EXPECT_NE(named.pixel(650, 550), plain.pixel(650, 550));  // the name at the centroid
    EXPECT_NE(named.pixel(620, 520), plain.pixel(620, 520));  // the translucent fill
    EXPECT_NE(named.pixel(100, 600), plain.pixel(100, 600));  // the spot's dot
    EXPECT_EQ(named.copy(0, 0, 500, 400), plain.copy(0, 0, 500, 400));
    EXPECT_EQ(BoardPicture(Board(), Pattern(), ShowSettings{}), plain);
}

}  // namespace
}  // namespace kartoplan
