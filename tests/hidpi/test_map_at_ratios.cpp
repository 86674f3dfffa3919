// The map on a screen of the ratio ctest gives (QT_SCALE_FACTOR 1, 2 and 3): text-marker labels
// and position names cover the map pixels they cover at ratio 1, drawn with the screen's finer
// pixels; the saved and the copied map are the map's own 896 x 672 at any zoom, pixel for pixel
// what `kartoplan --export-png` makes of the same plan.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/plan_commands.h"
#include "map/plan_file.h"
#include "map/ui/map_area.h"
#include "map/ui/map_painter.h"
#include "map/ui/map_view.h"
#include "map/ui/marker_pictures.h"
#include "map/ui/position_marker.h"
#include "map/ui/scene_presenter.h"
#include "platform/ui/ui_fonts.h"
#include "support/program_copy.h"
#include "support/user_data_folder.h"

namespace kartoplan {
namespace {

constexpr QRgb kGround = 0xFF304050;

DecodedPicture Ground() {
    DecodedPicture picture;
    picture.width = kMapWidth;
    picture.height = kMapHeight;
    picture.pixels.assign(static_cast<std::size_t>(kMapWidth) * kMapHeight, kGround);
    return picture;
}

Plan Labelled() {
    Plan plan;
    plan.scenario = "training";
    plan.positions = {{0, 120, 340, "Alpha", "CT"}, {0, 600, 500, "Bravo", "TT"}};
    plan.lines = {{10, 20, 300, 400, "3"}};
    plan.texts = {{"Smoke B", 500, 100, 560, 120, "4"},
                  {"Flash Mitte", 400, 300, 330, 320, "6"},
                  {"jgpq WM", 100, 600, 160, 580, "5"}};
    plan.pointer = PointerPoint{400, 200};
    return plan;
}

// What a label leaves on the ground, measured in map pixels.
struct Ink {
    QRect box;        // the map pixels with any ink
    double area = 0;  // inked device pixels, in map pixels
    double fine = 0;  // of the map pixels with ink, the part not of one colour
};

Ink InkIn(const QImage& image, QRect mapArea, int ratio) {
    Ink ink;
    int inked = 0;
    int mixed = 0;
    for (int y = mapArea.top(); y <= mapArea.bottom(); ++y) {
        for (int x = mapArea.left(); x <= mapArea.right(); ++x) {
            int painted = 0;
            for (int dy = 0; dy < ratio; ++dy) {
                for (int dx = 0; dx < ratio; ++dx)
                    painted += image.pixel(x * ratio + dx, y * ratio + dy) != kGround;
            }
            if (painted == 0)
                continue;
            ink.box |= QRect(x, y, 1, 1);
            ink.area += static_cast<double>(painted) / (ratio * ratio);
            ++inked;
            const QRgb first = image.pixel(x * ratio, y * ratio);
            bool uniform = true;
            for (int dy = 0; dy < ratio; ++dy) {
                for (int dx = 0; dx < ratio; ++dx)
                    uniform = uniform && image.pixel(x * ratio + dx, y * ratio + dy) == first;
            }
            mixed += uniform ? 0 : 1;
        }
    }
    ink.fine = inked > 0 ? static_cast<double>(mixed) / inked : 0.0;
    return ink;
}

class MapAtRatio : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InstallUiFonts(); }
    void SetUp() override {
        const double ratio = qApp->devicePixelRatio();
        ASSERT_TRUE(ratio == 1.0 || ratio == 2.0 || ratio == 3.0) << ratio;
    }
};

// At ratio 1 the labels are the bitmap face's own pixels; above it the same places, finer. A
// bitmap face scaled by the painter drew "S m o k e  B": letters of ratio 1 at places of ratio
// 2, half the height and a quarter of the ink.
TEST_F(MapAtRatio, LabelsAndNamesCoverTheMapPixelsOfRatioOneFinely) {
    ClientScene scene;
    MapView view;
    ScenePresenter presenter(scene, view, [] { return false; });
    scene.SetListener(&presenter);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ShowPlan(Labelled(), Ground(), scene);
    QCoreApplication::sendPostedEvents();

    const auto ratio = static_cast<int>(qApp->devicePixelRatio());
    const QImage shown = view.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(kMapWidth, kMapHeight) * ratio);
    const QImage atOne = view.PictureAtMapSize();

    std::vector<std::pair<std::string, QRect>> areas;
    const TextLabels labels;
    for (const TextEntry& text : Labelled().texts) {
        const QRect label = labels.Of(
            {QString::fromStdString(text.text), {text.x1, text.y1}, {text.x2, text.y2}, 0});
        areas.emplace_back(text.text, label.adjusted(-2, -2, 2, 2));
    }
    for (const PositionMarker* marker : view.Markers()) {
        // The name, below the dot's eight rows.
        areas.emplace_back(marker->Name().toStdString(),
                           QRect(marker->Corner() + QPoint(0, 8), QSize(kMarkerWidth, 11)));
    }
    for (const auto& [what, area] : areas) {
        SCOPED_TRACE(what);
        const Ink expected = InkIn(atOne, area, 1);
        const Ink ink = InkIn(shown, area, ratio);
        ASSERT_GT(expected.area, 10);
        if (ratio == 1) {
            EXPECT_EQ(shown.copy(area), atOne.copy(area));
            continue;
        }
        // The finer face's letters differ a little ('j' reaches further left); smoothed edges
        // count as ink.
        EXPECT_LE(std::abs(ink.box.left() - expected.box.left()), 2);
        EXPECT_LE(std::abs(ink.box.right() - expected.box.right()), 2);
        EXPECT_LE(std::abs(ink.box.top() - expected.box.top()), 2);
        EXPECT_LE(std::abs(ink.box.bottom() - expected.box.bottom()), 2);
        EXPECT_GT(ink.area, expected.area / 2);
        EXPECT_LT(ink.area, expected.area * 2);
        EXPECT_GT(ink.fine, 0.3) << "enlarged pixels of ratio 1";
    }
}

// The map as a picture: its own size at any zoom and ratio, equal to the export of the plan.
TEST_F(MapAtRatio, SavedAndCopiedMapsAreTheExportOfThePlanAtAnyZoom) {
    const test::UserDataFolder data;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString planPath = folder.filePath(QStringLiteral("plan.kplan"));
    ASSERT_TRUE(WritePlanFile(planPath.toStdString(), Labelled()).Ok());
    const QString exported = folder.filePath(QStringLiteral("export.png"));
    QProcess program;
    program.start(qEnvironmentVariable("KARTOPLAN_BUILD_DIR") + QStringLiteral("/kartoplan"),
                  {QStringLiteral("--export-png"), exported, planPath});
    ASSERT_TRUE(program.waitForFinished(10000));
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QImage expected = QImage(exported).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), QSize(kMapWidth, kMapHeight));

    test::Copy copy;
    const QString saved = folder.filePath(QStringLiteral("karte.png"));
    copy.session.Plans().SetPathDialogs([&](QWidget*, const QString&) { return planPath; }, {},
                                        [&](QWidget*, const QString&) { return saved; });
    copy.window.Command(CommandId::OpenPlan)->trigger();
    ASSERT_TRUE(copy.session.State().offlineBoard);
    for (const double zoom : {1.5, 0.5, 1.0}) {
        SCOPED_TRACE(zoom);
        copy.window.MapArea()->SetZoomByHand(MapZoom(zoom));
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(copy.session.Map().size(), MapZoom(zoom).ViewSize());
        QFile::remove(saved);
        copy.window.Command(CommandId::SaveMapPicture)->trigger();
        const QImage picture = QImage(saved).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(picture.size(), expected.size());
        EXPECT_EQ(picture, expected);

        QGuiApplication::clipboard()->clear();
        copy.window.Command(CommandId::CopyMap)->trigger();
        const QImage copied = QGuiApplication::clipboard()->image();
        if (!copied.isNull()) {  // a platform without a clipboard keeps nothing
            EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), expected);
        }
    }
    EXPECT_TRUE(copy.boxes->errors.empty());
}

}  // namespace
}  // namespace kartoplan
