// The scenario's facts on this copy: read from beside the picture of a plan opened offline, the
// ruler of "Messen" and a selected route's length against a hand calculation at de_dust's scale
// (4.4 units per map pixel, 250 and 130 units per second) and without a scale, "Ortsnamen"
// drawn on the map and in the saved picture, a damaged facts file named in one chat line with
// the picture still shown, and the facts of another picture passed over; a ruler kept follows
// the facts that come.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "app/app_folder.h"
#include "map/plan_file.h"
#include "map/ui/map_view.h"
#include "platform/ui/ui_fonts.h"
#include "support/program_copy.h"
#include "support/user_data_folder.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::Copy;

class MapMeasureTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InstallUiFonts(); }
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Opens a plan of these lines on `scenario` without a session.
    void Open(const std::string& scenario, std::vector<LineEntry> lines = {}) {
        Plan plan;
        plan.scenario = scenario;
        plan.lines = std::move(lines);
        const QString path = folder_.filePath(QStringLiteral("plan.kplan"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(FormatPlan(plan)));
        file.close();
        copy_.session.OpenFile(path);
        ASSERT_TRUE(test::WaitFor([&] { return copy_.session.Map().PictureShown(); }));
    }
    // A scenario of the user's own: the picture of `picture`, the facts file as given.
    void Pool(const QString& name, const QString& picture, const QByteArray& facts) {
        ASSERT_TRUE(QDir().mkpath(data_.Pool()));
        ASSERT_TRUE(QFile::copy(AppFolder() + QStringLiteral("Szenarios/") + picture + ".jpg",
                                data_.Pool() + name + ".jpg"));
        QFile file(data_.Pool() + name + ".kmap");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(facts);
    }
    static QByteArray DustFacts() {
        QFile file(AppFolder() + QStringLiteral("Szenarios/de_dust.kmap"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    void Tool(const char* name) {
        copy_.window.findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    void Drag(QPoint from, QPoint to) {
        MapView& map = copy_.session.Map();
        emit map.PictureMousePressed(Qt::LeftButton, from);
        emit map.PictureMouseMoved(Qt::LeftButton, (from + to) / 2);
        emit map.PictureMouseMoved(Qt::LeftButton, to);
        emit map.PictureMouseReleased(Qt::LeftButton, to);
    }
    QString Ruler() {
        const auto& note = copy_.session.Map().RulerNote();
        return note ? note->text : QString();
    }
    int FactsLines() const {
        int lines = 0;
        for (const QString& line : copy_.Log())
            lines += line.contains(QStringLiteral(".kmap")) ? 1 : 0;
        return lines;
    }

    test::UserDataFolder data_;
    QTemporaryDir folder_;
    Copy copy_;
};

TEST_F(MapMeasureTest, TheRulerGivesUnitsAndTimesAtTheScaleAndPixelsWithout) {
    Open("de_dust");
    ASSERT_TRUE(copy_.session.State().facts.has_value());
    Tool("tbtMeasure");
    // 60 across, 80 down: 100 map pixels, 440 units; 440 / 250 = 1.76 s, 440 / 130 = 3.38 s.
    Drag({100, 100}, {160, 180});
    EXPECT_EQ(Ruler(), QStringLiteral("440 Einheiten · 1,8 s laufen · 3,4 s gehen"));
    const auto& note = copy_.session.Map().RulerNote();
    ASSERT_TRUE(note && note->from);
    EXPECT_EQ(*note->from, QPoint(100, 100));
    EXPECT_EQ(note->at, QPoint(160, 180));
    Tool("tbtLine");
    EXPECT_EQ(Ruler(), QString()) << "another tool takes the ruler away";

    Open("training");
    EXPECT_FALSE(copy_.session.State().facts.has_value());
    Tool("tbtMeasure");
    Drag({10, 10}, {310, 410});
    EXPECT_EQ(Ruler(), QStringLiteral("500 Pixel (keine Maßstabsangabe)"));
    EXPECT_EQ(FactsLines(), 0);
}

// In a session, where lines can be selected: the facts come from beside the picture there too.
TEST_F(MapMeasureTest, ASelectedRouteShowsItsChainsLengthAndRunningTime) {
    copy_.session.HostOnPort(
        {QStringLiteral("Planung"), {}, QStringLiteral("Anna"), QStringLiteral("0")}, 0);
    ASSERT_TRUE(test::WaitFor([&] { return copy_.Users() == QStringList{"@Anna"}; }));
    copy_.session.LoadSceneFile(AppFolder() + QStringLiteral("Szenarios/de_dust.jpg"));
    ASSERT_TRUE(test::WaitFor([&] { return copy_.session.Map().PictureShown(); }));
    // Three route lines meeting within 8 pixels, 300 + 100 + 200 pixels, and a sight line
    // that goes on from their end: 600 pixels, 2640 units, 10.56 s running.
    for (const char* line :
         {"drawline&100&400&400&400&1&", "drawline&403&404&403&504&1&",
          "drawline&403&504&603&504&1&", "drawline&603&504&700&600&6&", "set_pointer&800&600&"})
        copy_.session.Session().Send(line);
    ASSERT_TRUE(test::WaitFor([&] { return copy_.session.State().scene.Pointer(); }));
    copy_.clock.ms += ServerMessageDispatcher::kPointerAnswerWaitMs;
    ASSERT_TRUE(test::WaitFor([&] { return copy_.session.State().host.Has("edit"); }));
    ASSERT_TRUE(copy_.session.State().facts.has_value());
    Tool("tbtShow");
    MapView& map = copy_.session.Map();
    emit map.PictureMousePressed(Qt::LeftButton, QPoint(500, 504));
    emit map.PictureMouseReleased(Qt::LeftButton, QPoint(500, 504));
    ASSERT_TRUE(map.RouteNote().has_value());
    EXPECT_EQ(map.RouteNote()->text, QStringLiteral("Weg: 2.640 Einheiten · 10,6 s laufen"));
    emit map.PictureMousePressed(Qt::LeftButton, QPoint(651, 552));  // the sight line
    emit map.PictureMouseReleased(Qt::LeftButton, QPoint(651, 552));
    EXPECT_FALSE(map.RouteNote().has_value());
}

TEST_F(MapMeasureTest, OrtsnamenDrawsTheCalloutsOnTheMapAndInItsPicture) {
    Open("de_dust");
    MapView& map = copy_.session.Map();
    const QImage before = map.PictureAtMapSize();
    const QImage shownBefore = map.grab().toImage();
    ASSERT_FALSE(copy_.window.IsChecked(CommandId::ShowCallouts));
    copy_.window.Command(CommandId::ShowCallouts)->trigger();
    const QImage named = map.PictureAtMapSize();
    // "Mitte" spans 410..486 x 300..356: its name stands at the middle.
    EXPECT_NE(named.pixel(448, 328), before.pixel(448, 328));
    EXPECT_NE(map.grab().toImage(), shownBefore);
    copy_.window.Command(CommandId::ShowCallouts)->trigger();
    EXPECT_EQ(map.PictureAtMapSize(), before);
    EXPECT_EQ(map.grab().toImage(), shownBefore);
}

TEST_F(MapMeasureTest, ADamagedFactsFileIsNamedOnceAndThePictureStillShows) {
    Pool(QStringLiteral("muster"), QStringLiteral("de_dust"),
         DustFacts().replace("scale 4.4", "scale 99"));
    Open("muster");
    EXPECT_FALSE(copy_.session.State().facts.has_value());
    EXPECT_EQ(FactsLines(), 1);
    EXPECT_TRUE(copy_.Logged(QStringLiteral("muster.kmap")));
    EXPECT_TRUE(copy_.Logged(QStringLiteral("Zeile 3")));
}

TEST_F(MapMeasureTest, TheFactsOfAnotherPictureArePassedOver) {
    Pool(QStringLiteral("muster"), QStringLiteral("training"), DustFacts());
    Open("muster");
    EXPECT_FALSE(copy_.session.State().facts.has_value());
    EXPECT_EQ(FactsLines(), 0);
    Tool("tbtMeasure");
    Drag({0, 0}, {30, 40});
    EXPECT_EQ(Ruler(), QStringLiteral("50 Pixel (keine Maßstabsangabe)"));
    // The ruler kept is measured anew when facts come: 220 units, 0.88 s and 1.69 s.
    Open("de_dust");
    EXPECT_EQ(Ruler(), QStringLiteral("220 Einheiten · 0,9 s laufen · 1,7 s gehen"));
}

}  // namespace
}  // namespace kartoplan
