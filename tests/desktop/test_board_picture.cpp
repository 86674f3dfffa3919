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
    for (const ShowSettings show : {ShowSettings{}, ShowSettings{false, false, true}}) {
        ClientScene scene;
        MapView shown;
        ScenePresenter presenter(scene, shown, [] { return true; });
        // The listener has to be in place before ShowPlan fills the scene, as the presenter
        // carries the scene's changes to the map area.
        scene.SetListener(&presenter);
        shown.SetShowPositions(show.positions);
        presenter.SetShowItems(show.lines, show.texts);
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        ShowPlan(Board(), Pattern(), scene);
        // Events already posted are delivered before the grab, so nothing queued by showing the
        // plan is still outstanding when the pixels are compared.
        QCoreApplication::sendPostedEvents();

        const QImage picture = BoardPicture(Board(), Pattern(), show);
        EXPECT_EQ(picture.size(), QSize(kMapWidth, kMapHeight));
        // An exact comparison without tolerance: one differing pixel fails the round.
        EXPECT_EQ(picture, shown.grab().toImage());
    }
}

}  // namespace
}  // namespace kartoplan
