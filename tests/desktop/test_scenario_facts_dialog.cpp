// The scale and the facts of the user's own scenarios through the window: an import measured by
// two clicks and a distance writes NAME.kmap with that scale and the stored picture's SHA-256,
// a skipped one writes none; "Szenario-Angaben..." is enabled only for a scenario of the user's
// pool, saves its edits (a callout renamed, deleted, added at a click) beside the picture and shows
// them (the ruler follows the new scale); a scale out of range or a bad callout name is refused
// with a message in the dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "app/app_folder.h"
#include "app/scenario_facts_command.h"
#include "app/scene_import.h"
#include "map/plan_file.h"
#include "map/ui/map_view.h"
#include "map/ui/scale_dialog.h"
#include "map/ui/scale_picker.h"
#include "map/ui/scenario_facts_dialog.h"
#include "pictures/transfer_encoding.h"
#include "platform/text/qt_text.h"
#include "platform/ui/ui_fonts.h"
#include "support/halves_picture.h"
#include "support/program_copy.h"
#include "support/user_data_folder.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::Copy;

// A file that cannot be opened gives an empty array, just like an empty file.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Searches all descendants by object name. The check is an EXPECT because an ASSERT returns void
// from the function it stands in; the streamed name tells which child is missing.
template <typename T>
T* Child(QWidget& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Marks two points on the dialog's picture and types the distance between them.
void Measure(QWidget& dialog, QPoint from, QPoint to, double units) {
    // Only the distance between the two points matters. The spin box gets its units last, after
    // both points are set, and the caller still has to press the button that takes the
    // measurement.
    auto* picture = Child<QWidget>(dialog, "pic_scale");
    QTest::mouseClick(picture, Qt::LeftButton, {}, from);
    QTest::mouseClick(picture, Qt::LeftButton, {}, to);
    Child<QDoubleSpinBox>(dialog, "spn_distance")->setValue(units);
}

// Refusals of these dialogs appear in this label and not in a message box, so the tests read it
// while the dialog is being driven and can still expect no errors in copy_.boxes.
QString Problem(QWidget& dialog) {
    return Child<QLabel>(dialog, "lbl_problem")->text();
}

class ScenarioFactsDialogTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InstallUiFonts(); }
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // The expected texts are German with a decimal comma, such as "4,4" and "0,01". The
        // default locale belongs to the whole process, so TearDown puts the C locale back for the
        // tests that follow.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The picture is read through this when the dialog is asked for, so Import() can set it
        // afterwards. The name is fixed: a second import in one test meets the "Karte" already
        // stored.
        copy_.session.Imports().SetDialogs(
            [this](QWidget*) { return picture_; },
            [](QWidget*, const QString&) {
                return std::optional<QString>(QStringLiteral("Karte"));
            });
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The picture has the map's own 4:3 shape, so it fills the map when fitted and clicks such as
    // (400, 500) land on it. `scale` takes the place of the user: it works the dialog's widgets
    // and returns whether the dialog was accepted.
    void Import(SceneImport::RunScale scale) {
        picture_ = folder_.filePath(QStringLiteral("bild.png"));
        ASSERT_TRUE(test::Halves(400, 300).save(*picture_));
        copy_.session.Imports().SetScaleDialog(std::move(scale));
        copy_.window.Command(CommandId::ImportScene)->trigger();
    }
    // The hash is taken from the JPEG in the pool, not from the PNG that was imported, because the
    // facts file is bound to the stored bytes. A result that is Ok thus also shows that the two
    // belong together.
    FactsRead StoredFacts(const QString& name) {
        const std::string sha = Sha256Hex(Contents(data_.Pool() + name + ".jpg").toStdString());
        return ReadScenarioFactsFile(data_.Pool().toStdString(), ToWire(name), sha);
    }
    // Opens a plan on `scenario` without a session.
    void Open(const std::string& scenario) {
        // The plan carries nothing but the scenario's name and goes through a real file, so the
        // scenario is reached the way a user opens a plan.
        Plan plan;
        plan.scenario = scenario;
        const QString path = folder_.filePath(QStringLiteral("plan.kplan"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(FormatPlan(plan)));
        file.close();
        copy_.session.OpenFile(path);
        // Both conditions are needed: after an earlier Open() a picture may still be shown, but it
        // is the one of the previous scenario.
        ASSERT_TRUE(test::WaitFor([&] {
            return copy_.session.Map().PictureShown() &&
                   copy_.session.State().scene.Scenario() == scenario;
        }));
    }
    // de_dust's picture and facts as a scenario of the user's own.
    void OwnDust(const QString& name) {
        // QFile::copy does not overwrite, so a name can be used once in a test. The picture is
        // copied byte for byte, which keeps its hash the same under the new name and the copied
        // facts fitting it.
        ASSERT_TRUE(QDir().mkpath(data_.Pool()));
        for (const char* ending : {".jpg", ".kmap"})
            ASSERT_TRUE(QFile::copy(AppFolder() + QStringLiteral("Szenarios/de_dust") + ending,
                                    data_.Pool() + name + ending));
    }
    // An empty string means that the map has no ruler note.
    QString Ruler() {
        const auto& note = copy_.session.Map().RulerNote();
        return note ? note->text : QString();
    }

    // Must stay above copy_: members are built in the order they are declared and destroyed in
    // reverse, so the user's data folder is in place before the copy starts and until it is gone.
    test::UserDataFolder data_;
    QTemporaryDir folder_;
    std::optional<QString> picture_;
    Copy copy_;
};

TEST_F(ScenarioFactsDialogTest, AnImportMeasuredByTwoClicksWritesTheScaleBesideThePicture) {
    bool askedAgain = false;
    Import([&](ScaleDialog& dialog) {
        // One click is not enough: said in the dialog, which stays open.
        QTest::mouseClick(Child<QWidget>(dialog, "pic_scale"), Qt::LeftButton, {}, {50, 50});
        Child<QPushButton>(dialog, "btnTake")->click();
        askedAgain = Problem(dialog) == QStringLiteral("Bitte zwei Punkte auf dem Bild anklicken.");
        // Completes the pair begun at (50, 50). Without this click the first one in Measure()
        // would become the second point, and the distance would be taken from the wrong pair.
        QTest::mouseClick(Child<QWidget>(dialog, "pic_scale"), Qt::LeftButton, {}, {60, 60});
        // A third click starts anew: 300 across, 400 down, 500 pixels for 2000 units.
        Measure(dialog, {100, 100}, {400, 500}, 2000);
        Child<QPushButton>(dialog, "btnTake")->click();
        return dialog.result() == QDialog::Accepted;
    });
    EXPECT_TRUE(askedAgain);
    EXPECT_TRUE(copy_.boxes->errors.empty());
    const FactsRead read = StoredFacts(QStringLiteral("Karte"));
    ASSERT_TRUE(read.Ok()) << FactsProblemReason(read.problem());
    ASSERT_TRUE(read.value().scale.has_value());
    // 2000 units over 500 pixels are 4 units a pixel.
    EXPECT_DOUBLE_EQ(*read.value().scale, 4.0);
    EXPECT_TRUE(read.value().callouts.empty());
    // Shows the scenario before it is imported again, so the end of the test can tell whether the
    // facts held in memory go away together with the file.
    Open("Karte");
    ASSERT_TRUE(copy_.session.State().facts.has_value());
    EXPECT_EQ(copy_.session.State().facts->scale, std::optional<double>(4.0));

    // Imported anew and skipped: no facts, not even those of the picture replaced.
    copy_.boxes->answer = Answer::Yes;
    Import([](ScaleDialog& dialog) {
        Child<QPushButton>(dialog, "btnSkip")->click();
        return dialog.result() == QDialog::Accepted;
    });
    // The whole folder is compared, so a Karte.kmap left from the first import fails here, since
    // its scale was measured on the picture now replaced.
    EXPECT_EQ(QDir(data_.Pool()).entryList(QDir::Files), QStringList{QStringLiteral("Karte.jpg")});
    EXPECT_FALSE(copy_.session.State().facts.has_value()) << "the scenario shown has none now";
}

TEST_F(ScenarioFactsDialogTest, AScaleOutOfRangeIsRefusedWithAMessage) {
    QString measured;
    Import([&](ScaleDialog& dialog) {
        // 100 pixels for 10,000 units: 100 units a pixel.
        Measure(dialog, {100, 100}, {200, 100}, 10000);
        Child<QPushButton>(dialog, "btnTake")->click();
        measured = Problem(dialog);
        return dialog.result() == QDialog::Accepted;
    });
    EXPECT_EQ(
        measured,
        QStringLiteral("Der Maßstab 100 Einheiten je Pixel liegt nicht zwischen 0,05 und 50."));
    // The measurement was refused and the dialog not accepted, so no facts file may appear.
    EXPECT_FALSE(QFile::exists(data_.Pool() + QStringLiteral("Karte.kmap")));

    OwnDust(QStringLiteral("Eigene"));
    Open("Eigene");
    // Kept to show after the loop that none of the refused saves touched the file.
    const QByteArray before = Contents(data_.Pool() + QStringLiteral("Eigene.kmap"));
    struct Case {
        QString typed;
        QString problem;
    };
    // One value above the range, one below it and one that is no number, whose message quotes the
    // text as typed.
    const Case cases[] = {
        {QStringLiteral("60"),
         QStringLiteral("Der Maßstab 60 Einheiten je Pixel liegt nicht zwischen 0,05 und 50.")},
        {QStringLiteral("0,01"),
         QStringLiteral("Der Maßstab 0,01 Einheiten je Pixel liegt nicht zwischen 0,05 und 50.")},
        {QStringLiteral("viel"), QStringLiteral("Der Maßstab \"viel\" ist keine Zahl.")},
    };
    for (const Case& c : cases) {
        QString shown;
        // Set anew in each round, because the lambda refers to `c` and `shown`, which live only
        // that long.
        copy_.session.FactsCommand().SetDialog([&](ScenarioFactsDialog& dialog) {
            Child<QLineEdit>(dialog, "edi_scale")->setText(c.typed);
            Child<QPushButton>(dialog, "btnSave")->click();
            shown = Problem(dialog);
            return dialog.result() == QDialog::Accepted;
        });
        copy_.window.Command(CommandId::ScenarioFacts)->trigger();
        EXPECT_EQ(shown, c.problem) << c.typed.toStdString();
    }
    EXPECT_EQ(Contents(data_.Pool() + QStringLiteral("Eigene.kmap")), before);
}

TEST_F(ScenarioFactsDialogTest, TheCommandIsEnabledOnlyForAScenarioOfTheUsersPool) {
    EXPECT_FALSE(copy_.Enabled(CommandId::ScenarioFacts)) << "no scenario shown";
    Open("de_dust");
    EXPECT_FALSE(copy_.Enabled(CommandId::ScenarioFacts)) << "the program's own scenario";
    // The same picture and facts as the scenario before, now in the user's folder: where they lie
    // and their name are the only differences, so the command must go by these.
    OwnDust(QStringLiteral("Eigene"));
    Open("Eigene");
    EXPECT_TRUE(copy_.Enabled(CommandId::ScenarioFacts));
    copy_.window.Command(CommandId::ClosePlan)->trigger();
    EXPECT_FALSE(copy_.Enabled(CommandId::ScenarioFacts));
}

TEST_F(ScenarioFactsDialogTest, TheEditsAreSavedBesideThePictureAndShown) {
    OwnDust(QStringLiteral("Eigene"));
    Open("Eigene");
    ASSERT_TRUE(copy_.session.State().facts.has_value());
    const std::vector<Callout> dust = copy_.session.State().facts->callouts;
    // The dialog below deletes the first callout, renames the second and leaves the third alone,
    // so three are the least this test can work with.
    ASSERT_GE(dust.size(), 3u);
    copy_.window.findChild<QAction*>(QStringLiteral("tbtMeasure"))->trigger();
    MapView& map = copy_.session.Map();
    // The map's signals are emitted directly, as a drag with the measuring tool would cause them:
    // 60 across and 80 down are 100 pixels, at 4.4 units each 440 units.
    emit map.PictureMousePressed(Qt::LeftButton, QPoint(100, 100));
    emit map.PictureMouseMoved(Qt::LeftButton, QPoint(160, 180));
    emit map.PictureMouseReleased(Qt::LeftButton, QPoint(160, 180));
    ASSERT_EQ(Ruler(), QStringLiteral("440 Einheiten · 1,8 s laufen · 3,4 s gehen"));

    QString refusedName;
    copy_.session.FactsCommand().SetDialog([&](ScenarioFactsDialog& dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, "edi_scale")->text(), QStringLiteral("4,4"));
        EXPECT_EQ(Child<QSpinBox>(dialog, "spn_area1")->value(),
                  DefaultAreaRadiusUnits(UtilityKind::Smoke));
        auto* list = Child<QListWidget>(dialog, "lst_callouts");
        EXPECT_EQ(list->count(), static_cast<int>(dust.size()));
        // The scale measured on the picture: 50 pixels for 440 units.
        Measure(dialog, {10, 10}, {40, 50}, 440);
        // Carries the measured scale into the text field: 30 across and 40 down are 50 pixels, and
        // 440 / 50 = 8.8.
        Child<QPushButton>(dialog, "btnMeasure")->click();
        EXPECT_EQ(Child<QLineEdit>(dialog, "edi_scale")->text(), QStringLiteral("8,8"));
        Child<QSpinBox>(dialog, "spn_area1")->setValue(200);
        // A name with "&" is refused on saving, and the dialog must stay open with the other edits
        // kept, since the lines below go on working in it.
        list->item(1)->setText(QStringLiteral("A&B"));
        Child<QPushButton>(dialog, "btnSave")->click();
        refusedName = Problem(dialog);
        // Renamed before row 0 is deleted, so the index still means the second callout; afterwards
        // it is the first.
        list->item(1)->setText(QStringLiteral("Neuer Name"));
        list->setCurrentRow(0);
        Child<QPushButton>(dialog, "btnDeleteCallout")->click();
        // A new spot where the picture was clicked last.
        Child<QPushButton>(dialog, "btnAddCallout")->click();
        // Adding makes the new entry the current one, so it can be named without knowing its row.
        // Its point is (40, 50), the second click of the measurement.
        list->currentItem()->setText(QStringLiteral("Fenster"));
        Child<QPushButton>(dialog, "btnSave")->click();
        return dialog.result() == QDialog::Accepted;
    });
    copy_.window.Command(CommandId::ScenarioFacts)->trigger();
    EXPECT_TRUE(refusedName.startsWith(QStringLiteral("Der Ortsname \"A&B\" geht nicht")))
        << refusedName.toStdString();
    EXPECT_TRUE(copy_.boxes->errors.empty());

    const FactsRead read = StoredFacts(QStringLiteral("Eigene"));
    ASSERT_TRUE(read.Ok()) << FactsProblemReason(read.problem());
    const ScenarioFacts& saved = read.value();
    EXPECT_EQ(saved.scale, std::optional<double>(8.8));
    EXPECT_EQ(AreaRadiusUnits(saved, UtilityKind::Smoke), 200);
    // A radius nobody changed stays unset and is not written as a number, so the default goes on
    // applying to it.
    EXPECT_EQ(saved.utilityAreas[UtilityKindIndex(UtilityKind::Flash)], std::nullopt);
    // One callout deleted and one added leave the count as it was.
    ASSERT_EQ(saved.callouts.size(), dust.size());
    EXPECT_EQ(saved.callouts.back(), (Callout{"Fenster", {MapPoint{40, 50}}}));
    EXPECT_EQ(saved.callouts[0].name, "Neuer Name");
    // Renaming changes the name only; the points are still those of the second callout before the
    // edit.
    EXPECT_EQ(saved.callouts[0].points, dust[1].points);
    EXPECT_EQ(saved.callouts[1], dust[2]);
    // What the program holds must equal what it wrote, without the plan being opened again.
    EXPECT_EQ(copy_.session.State().facts, saved);
    // The drag is not repeated: the same 100 pixels are worked out anew at 8.8 units each, which
    // doubles the distance.
    EXPECT_EQ(Ruler(), QStringLiteral("880 Einheiten · 3,5 s laufen · 6,8 s gehen"));
    EXPECT_TRUE(copy_.Logged(QStringLiteral("** Angaben zum Szenario \"Eigene\" gespeichert.")));
}

}  // namespace
}  // namespace kartoplan
