// The map at other zooms and resolutions: the fitted view for a few sizes of the map area, the
// picture composed at twice the resolution with hard-edged lines, and the arrow towards a
// pointer outside the visible part.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "map/ui/edge_arrow.h"
#include "map/ui/map_area.h"
#include "map/ui/map_canvas.h"
#include "map/ui/map_view.h"
#include "map/ui/map_zoom.h"

namespace kartoplan {
namespace {

DecodedPicture Grey() {
    DecodedPicture picture;
    picture.width = kMapWidth;
    picture.height = kMapHeight;
    picture.pixels.assign(static_cast<std::size_t>(kMapWidth) * kMapHeight, qRgb(90, 90, 90));
    return picture;
}

TEST(MapArea, FitsTheWholeMapWhenItGrowsUnlessZoomedByHand) {
    struct Case {
        QSize area;
        QSize view;
    };
    const Case cases[] = {
        {{896, 672}, {896, 672}},      // exactly the map: stays at 100 %
        {{1792, 1344}, {1792, 1344}},  // twice the map
        {{1344, 1344}, {1344, 1008}},  // the width decides
        {{2000, 1008}, {1344, 1008}},  // the height decides
        {{1000, 500}, {666, 500}},     // wider only: the whole map, smaller
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width() << " x " << c.area.height());
        MapArea area;
        area.setFrameShape(QFrame::NoFrame);
        auto* view = new MapView;
        area.SetMapWidget(view);
        view->ShowPicture();
        area.resize(600, 400);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        EXPECT_EQ(view->size(), QSize(896, 672)) << "smaller areas keep 100 %";
        area.resize(c.area);
        EXPECT_EQ(view->size(), c.view);

        area.SetZoomByHand(MapZoom(1.0));
        area.resize(c.area + QSize(300, 300));
        EXPECT_EQ(view->size(), QSize(896, 672)) << "a zoom by hand stays";
        area.Fit();
        EXPECT_EQ(view->size(), MapZoom::Fitting(c.area + QSize(300, 300)).ViewSize());
    }
}

TEST(MapArea, ShowsNoScrollBarsWithoutAPicture) {
    MapArea area;
    auto* view = new MapView;
    area.SetMapWidget(view);
    area.resize(300, 200);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    EXPECT_FALSE(area.horizontalScrollBar()->isVisible());
    view->ShowPicture();
    EXPECT_EQ(area.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    view->HidePicture();
    EXPECT_EQ(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// At twice the resolution every device pixel of a line is the line's colour or the backdrop's:
// no grey, interpolated edge, and each map pixel of the line is a whole 2 x 2 square.
TEST(MapCanvas, LinesComposedAtTwiceTheResolutionHaveHardEdges) {
    const QRgb yellow = qRgb(255, 255, 0);
    const MapLine lines[] = {{{10, 10}, {500, 333}, yellow},
                             {{700, 40}, {120, 600}, yellow},
                             {{3, 660}, {890, 660}, yellow}};
    for (const double scale : {2.0, 3.0}) {
        SCOPED_TRACE(scale);
        MapCanvas canvas;
        canvas.LoadBackdrop(Grey());
        canvas.Redraw(lines, {});
        canvas.Rescale(scale, lines, {});
        const QImage& shown = canvas.Shown();
        ASSERT_EQ(shown.size(), QSize(kMapWidth, kMapHeight) * scale);
        const QImage& board = canvas.Picture();
        int lineDevicePixels = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb pixel = shown.pixel(x, y) | 0xFF000000u;
                const QRgb expected =
                    board.pixel(static_cast<int>(x / scale), static_cast<int>(y / scale)) |
                    0xFF000000u;
                ASSERT_EQ(pixel, expected) << x << ", " << y;
                lineDevicePixels += pixel == (yellow | 0xFF000000u) ? 1 : 0;
            }
        }
        int lineMapPixels = 0;
        for (int y = 0; y < board.height(); ++y)
            for (int x = 0; x < board.width(); ++x)
                lineMapPixels += (board.pixel(x, y) | 0xFF000000u) == (yellow | 0xFF000000u);
        EXPECT_EQ(lineDevicePixels, static_cast<int>(lineMapPixels * scale * scale));
    }
}

// The view paints the composed picture one device pixel to one: rendered as it is on the
// screen, the picture at 200 % shows the same hard-edged squares.
TEST(MapView, PaintsTheComposedPictureWithoutSmoothingItsLines) {
    const QRgb red = qRgb(255, 0, 0);
    MapView view;
    view.LoadBackdrop(Grey());
    const MapLine lines[] = {{{100, 100}, {300, 177}, red}};
    view.RedrawItems(lines, {});
    view.SetZoom(MapZoom(2.0));
    view.RescaleItems(lines, {});
    view.ShowPicture();
    QImage grab(view.size(), QImage::Format_RGB32);
    view.render(&grab);
    for (int y = 180; y < 380; ++y) {
        for (int x = 180; x < 620; ++x) {
            const QRgb pixel = grab.pixel(x, y) & 0xFFFFFFu;
            ASSERT_TRUE(pixel == (red & 0xFFFFFFu) || pixel == (qRgb(90, 90, 90) & 0xFFFFFFu))
                << x << ", " << y << ": " << std::hex << pixel;
        }
    }
}

// What the picture repaints after a redraw from Backdrop (a line or text marker removed,
// edited): all of it, also where the map is shown smaller than its pixels.
TEST(MapView, ARedrawRepaintsTheWholePictureAtEveryZoom) {
    class PaintedArea final : public QObject {
      public:
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
        QRegion painted;
    };
    for (const double zoom : {0.25, 0.56, 1.0, 2.5}) {
        SCOPED_TRACE(zoom);
        MapView view;
        view.SetZoom(MapZoom(zoom));
        view.LoadBackdrop(Grey());
        view.ShowPicture();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QWidget* picture = view.findChild<QWidget*>(QStringLiteral("img"));
        PaintedArea area;
        picture->installEventFilter(&area);
        QCoreApplication::processEvents();
        area.painted = {};
        view.RedrawItems({}, {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !area.painted.isEmpty(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(area.painted.boundingRect(), picture->rect());
    }
}

TEST(EdgeArrow, PointsFromTheEdgeTowardsThePointer) {
    const QRect visible(0, 0, 400, 300);  // the last pixels are 399 and 299
    struct Case {
        const char* name;
        QPoint target;
        QPoint at;
        double angle;
    };
    const Case cases[] = {
        {"right", {900, 150}, {387, 150}, 0},          {"below", {200, 1000}, {200, 287}, 90},
        {"left", {-50, 100}, {12, 100}, 180},          {"above", {120, -400}, {120, 12}, -90},
        {"below right", {1387, 1287}, {387, 287}, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<EdgeArrow> arrow = ArrowTowards(visible, c.target, 12);
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow->at, c.at);
        EXPECT_NEAR(arrow->angle, c.angle, 1e-9);
    }
    EXPECT_FALSE(ArrowTowards(visible, {200, 150}, 12)) << "a visible pointer needs no arrow";
}

TEST(MapArea, ShowsTheArrowWhileThePointerIsOutOfSightAndFollowsItWhenAsked) {
    MapArea area;
    area.setFrameShape(QFrame::NoFrame);
    auto* view = new MapView;
    area.SetMapWidget(view);
    view->ShowPicture();
    area.resize(400, 300);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    auto* arrow = area.findChild<QWidget*>(QStringLiteral("pointerArrow"));
    ASSERT_NE(arrow, nullptr);
    view->PlacePointer({100, 100});
    EXPECT_FALSE(arrow->isVisible());
    view->PlacePointer({800, 150});
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_GT(arrow->x(), 300) << "at the right edge";
    area.SetFollowPointer(true);
    EXPECT_TRUE(area.VisibleMapRect().contains(QPoint(800, 150)));
    EXPECT_FALSE(arrow->isVisible());
    view->HidePointer();
    EXPECT_FALSE(arrow->isVisible());
}

// Space held over the map turns a left drag into a pan that no tool sees; typed into a field
// that holds text, Space stays a space.
TEST(MapArea, SpaceAndALeftDragPanWhereSpaceTypesNothing) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* chat = new QLineEdit;
    auto* area = new MapArea;
    area->setFocusPolicy(Qt::NoFocus);  // as in the window: the chat keeps the keyboard
    layout->addWidget(chat);
    layout->addWidget(area);
    auto* view = new MapView;
    area->SetMapWidget(view);
    view->ShowPicture();
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    chat->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), chat);
    QWidget* picture = area->viewport()->childAt(50, 50);
    ASSERT_NE(picture, nullptr);
    QSignalSpy pressed(view, &MapView::PictureMousePressed);
    QTest::mouseMove(picture, {100, 100});
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->viewport()->underMouse(); }));

    QTest::keyPress(chat, Qt::Key_Space);
    QTest::mousePress(picture, Qt::LeftButton, {}, {100, 100});
    QTest::mouseMove(picture, {60, 70});
    QTest::mouseRelease(picture, Qt::LeftButton, {}, {60, 70});
    QTest::keyRelease(chat, Qt::Key_Space);
    EXPECT_EQ(area->horizontalScrollBar()->value(), 40);
    EXPECT_EQ(area->verticalScrollBar()->value(), 30);
    EXPECT_EQ(pressed.count(), 0) << "no tool saw the drag";
    EXPECT_EQ(chat->text(), "") << "the empty chat line got no space";

    QTest::mousePress(picture, Qt::LeftButton, {}, {100, 100});
    QTest::mouseRelease(picture, Qt::LeftButton, {}, {100, 100});
    EXPECT_EQ(pressed.count(), 1) << "without Space the tools have the mouse";

    chat->setText(QStringLiteral("rauch"));
    QTest::keyClick(chat, ' ');
    EXPECT_EQ(chat->text(), "rauch ");

    // A dialog's field keeps its spaces, even one that is no line field, with the mouse last
    // over the map.
    QDialog dialog(&window);
    auto* note = new QPlainTextEdit(&dialog);
    dialog.show();
    note->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == note; }));
    ASSERT_TRUE(area->viewport()->underMouse());
    QTest::keyClick(note, ' ');
    EXPECT_EQ(note->toPlainText(), " ");
}

}  // namespace
}  // namespace kartoplan
