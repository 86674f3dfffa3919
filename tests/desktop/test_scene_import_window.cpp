// "Szenario importieren..." through the window, with the dialogs answered by the test: the
// picture lands in the user's pool, which a second copy in the same process shares, so the
// scenario loads and both copies show it; an existing name is replaced only after a yes; a
// refused picture or name stores nothing; and "Szenario laden..." with a picture outside the
// pool's folders imports it before it is loaded.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "app/app_folder.h"
#include "app/scene_import.h"
#include "map/ui/map_view.h"
#include "map/ui/scale_dialog.h"
#include "platform/ui/ui_fonts.h"
#include "support/halves_picture.h"
#include "support/map_probe.h"
#include "support/program_copy.h"
#include "support/qt_printers.h"
#include "support/user_data_folder.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::Copy;
using test::Halves;
using test::NearColor;

// An unreadable file gives an empty array, so a test comparing two contents first checks that the
// one it keeps is not empty.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two copies of the program run in one process and share the data folder, so what one imports the
// other finds in its pool. The dialogs of both are answered from the same members, which a test
// may change between two imports.
class SceneImportWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InstallUiFonts(); }

    void SetUp() override {
        ASSERT_TRUE(pictures_.isValid());
        // The lambdas read picturePath and name when a dialog would open, not now. Both copies add
        // to the same list of proposals, so its length tells how often a name was asked for in the
        // whole test.
        for (Copy* copy : {&host, &guest}) {
            copy->session.Imports().SetDialogs([this](QWidget*) { return picturePath; },
                                               [this](QWidget*, const QString& proposed) {
                                                   proposals << proposed;
                                                   return name;
                                               });
            // The scale is skipped here; its measuring has its own tests.
            copy->session.Imports().SetScaleDialog([](ScaleDialog&) { return false; });
        }
    }
    // QImage chooses the format by the file's ending, so .png and .bmp give real files of those
    // kinds.
    QString Picture(const QString& file, const QImage& image) {
        const QString path = pictures_.filePath(file);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    void Import(Copy& copy, const QString& picture, const QString& as) {
        picturePath = picture;
        name = as;
        ASSERT_TRUE(copy.Enabled(CommandId::ImportScene));
        copy.window.Command(CommandId::ImportScene)->trigger();
    }
    // Hidden entries are included so that leftovers of a write would be noticed.
    QStringList Pool() const {
        return QDir(data_.Pool()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    void HostAndJoin() {
        // Port 0 lets the system choose a free one, which the guest then asks the host's session
        // for. The host must be in its own list of users before the guest joins.
        host.session.HostOnPort({QStringLiteral("Planung"), {}, QStringLiteral("Anna"), {}}, 0);
        ASSERT_TRUE(test::WaitFor([&] { return host.Users() == QStringList{"@Anna"}; }));
        guest.session.JoinWith({QStringLiteral("localhost"),
                                QString::number(host.session.Session().Port()),
                                {},
                                QStringLiteral("Bert")});
        ASSERT_TRUE(test::WaitFor([&] { return guest.Users().size() == 2; }));
    }
    // Reads the colour from the drawn widget, so it checks what the user sees and not only the
    // state behind it.
    static QRgb Shown(Copy& copy, QPoint at) {
        return test::MapPicture(copy.session.Map()).grab().toImage().pixel(at);
    }

    test::UserDataFolder data_;  // before the copies, which find their pool through it
    QTemporaryDir pictures_;
    // Without a value, this and the name below stand for a dialog that was cancelled.
    std::optional<QString> picturePath;
    std::optional<QString> name;
    QStringList proposals;
    Copy host;
    Copy guest;
};

TEST_F(SceneImportWindow, AnImportedPictureLoadsAndShowsInEveryCopySharingThePool) {
    EXPECT_TRUE(host.Enabled(CommandId::ImportScene)) << "no session needed";
    Import(host, Picture(QStringLiteral("Mein Bild.png"), Halves(400, 100)),
           QStringLiteral("Eigene Übung"));
    // The proposal is the file's name without its ending; the name chosen in the dialog differs
    // from it and is the one that counts.
    EXPECT_EQ(proposals, QStringList{QStringLiteral("Mein Bild")});
    EXPECT_TRUE(host.boxes->errors.empty());
    EXPECT_TRUE(host.boxes->questions.empty());
    EXPECT_TRUE(host.Logged(QStringLiteral("** Szenario \"Eigene Übung\" importiert.")));
    // The scale was skipped, so no facts file lies beside the picture.
    EXPECT_EQ(Pool(), QStringList{QStringLiteral("Eigene Übung.jpg")});

    HostAndJoin();
    // Only the host loads. The guest has to follow through the session and take the picture from
    // the shared pool.
    host.session.LoadSceneFile(data_.Pool() + QStringLiteral("Eigene Übung.jpg"));
    ASSERT_TRUE(test::WaitFor([&] {
        return test::PictureShown(host.session.Map()) && test::PictureShown(guest.session.Map());
    }));
    for (Copy* copy : {&host, &guest}) {
        SCOPED_TRACE(copy == &host ? "host" : "guest");
        EXPECT_EQ(copy->session.State().scene.Scenario(),
                  "Eigene \xDC"
                  "bung");
        // 400 x 100 fitted: 896 x 224, black above and below.
        EXPECT_TRUE(NearColor(QColor::fromRgb(Shown(*copy, {100, 336})), Qt::red));
        EXPECT_TRUE(NearColor(QColor::fromRgb(Shown(*copy, {800, 336})), Qt::blue));
        // Enlarged 2.24 times, the picture covers rows 224 to 447, so rows 100 and 570 are in the
        // black bands.
        EXPECT_TRUE(NearColor(QColor::fromRgb(Shown(*copy, {448, 100})), Qt::black));
        EXPECT_TRUE(NearColor(QColor::fromRgb(Shown(*copy, {448, 570})), Qt::black));
    }
    // Waited for because the two copies need not finish drawing at the same moment.
    EXPECT_TRUE(test::WaitFor([&] { return host.MapPixels() == guest.MapPixels(); }));
}

TEST_F(SceneImportWindow, AnExistingNameIsReplacedOnlyAfterAYes) {
    Import(host, Picture(QStringLiteral("a.png"), Halves(400, 300)), QStringLiteral("Karte"));
    const QString stored = data_.Pool() + QStringLiteral("Karte.jpg");
    const QByteArray first = Contents(stored);
    // Contents() is also empty for a missing file; without this check the comparison after the
    // "no" could pass with nothing stored.
    ASSERT_FALSE(first.isEmpty());

    host.boxes->answer = Answer::No;
    // Another shape than the first picture, so the stored bytes are certain to differ once it is
    // really replaced.
    Import(host, Picture(QStringLiteral("b.png"), Halves(100, 300)), QStringLiteral("Karte"));
    ASSERT_EQ(host.boxes->questions.size(), 1u);
    EXPECT_EQ(host.boxes->questions[0],
              QStringLiteral("Das Szenario \"Karte\" gibt es schon. Ersetzen?"));
    EXPECT_EQ(Contents(stored), first);
    // Only the first import may have left its line in the log; the declined one must not report
    // success.
    EXPECT_EQ(host.Log().filter(QStringLiteral("importiert.")).size(), 1);

    host.boxes->answer = Answer::Yes;
    Import(host, Picture(QStringLiteral("b.png"), Halves(100, 300)), QStringLiteral("Karte"));
    // The questions add up over the test, so the second one makes two.
    EXPECT_EQ(host.boxes->questions.size(), 2u);
    EXPECT_NE(Contents(stored), first);
    EXPECT_EQ(Pool(), QStringList{QStringLiteral("Karte.jpg")});

    // A name of an installed scenario asks too; the user's picture then comes first, the
    // installed one stays as it was.
    const QString installed = AppFolder() + QStringLiteral("Szenarios/de_dust.jpg");
    const QByteArray dust = Contents(installed);
    // The guest has not been asked anything yet, so its list starts at none.
    Import(guest, Picture(QStringLiteral("c.png"), Halves(50, 50)), QStringLiteral("de_dust"));
    ASSERT_EQ(guest.boxes->questions.size(), 1u);
    EXPECT_TRUE(guest.boxes->questions[0].contains(QStringLiteral("\"de_dust\"")));
    EXPECT_EQ(Contents(installed), dust);
    // QDir sorts by name without regard to case by default, which puts "de_dust" before "Karte".
    EXPECT_EQ(Pool(), QStringList({QStringLiteral("de_dust.jpg"), QStringLiteral("Karte.jpg")}));
}

TEST_F(SceneImportWindow, ARefusedPictureOrNameStoresNothing) {
    const QString text = pictures_.filePath(QStringLiteral("notiz.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture");
    file.close();
    // The name would be accepted, so the error can only come from the content, which is text
    // despite the .png ending.
    Import(host, text, QStringLiteral("Notiz"));
    ASSERT_EQ(host.boxes->errors.size(), 1u);
    EXPECT_TRUE(host.boxes->errors[0].startsWith(
        QStringLiteral("Das Bild \"%1\" kann nicht als Szenario importiert werden: kein PNG-")
            .arg(text)))
        << host.boxes->errors[0].toStdString();
    EXPECT_TRUE(proposals.isEmpty()) << "no name is asked for a picture that is refused";

    const QString good = Picture(QStringLiteral("gut.png"), Halves(40, 30));
    // The picture is good this time, so the name alone is the reason. The dialog's answer is
    // checked again here, as the test's dialog applies no rules of its own.
    Import(host, good, QStringLiteral("../draussen"));
    ASSERT_EQ(host.boxes->errors.size(), 2u);
    EXPECT_EQ(host.boxes->errors[1],
              QStringLiteral("Der Name \"../draussen\" enthält eines der Zeichen \\ / : &."));

    name = std::nullopt;  // the name dialog cancelled
    host.window.Command(CommandId::ImportScene)->trigger();
    picturePath = std::nullopt;  // the file dialog cancelled
    host.window.Command(CommandId::ImportScene)->trigger();
    EXPECT_EQ(host.boxes->errors.size(), 2u);
    // One proposal for "../draussen" and one for the cancelled name dialog. The cancelled file
    // dialog ends the import before a name is asked for.
    EXPECT_EQ(proposals.size(), 2);
    EXPECT_FALSE(host.Logged(QStringLiteral("importiert.")));
    // None of the four attempts got as far as creating the pool's folder.
    EXPECT_FALSE(QDir(data_.Pool()).exists());
    EXPECT_FALSE(QFile::exists(pictures_.filePath(QStringLiteral("draussen.jpg"))));
}

TEST_F(SceneImportWindow, LoadingAPictureFromOutsideThePoolImportsItFirst) {
    HostAndJoin();
    const QString outside = Picture(QStringLiteral("Skizze.bmp"), Halves(300, 400));
    name = QStringLiteral("Skizze");
    // One call does both steps: the picture is imported under the name given, and then that
    // scenario is loaded for the session.
    host.session.LoadSceneFile(outside);
    EXPECT_EQ(proposals, QStringList{QStringLiteral("Skizze")});
    ASSERT_TRUE(test::WaitFor([&] {
        return guest.session.State().scene.Scenario() == "Skizze" &&
               test::PictureShown(guest.session.Map());
    }));
    EXPECT_TRUE(host.Logged(QStringLiteral("** Szenario \"Skizze\" importiert.")));
    // 300 x 400 is enlarged 1.68 times to 504 x 672 and covers columns 196 to 699. Column 348 is
    // therefore in the red left half, and column 100 is black.
    EXPECT_TRUE(NearColor(QColor::fromRgb(Shown(guest, {448 - 100, 336})), Qt::red));
    EXPECT_TRUE(NearColor(QColor::fromRgb(Shown(guest, {100, 336})), Qt::black));

    // Cancelled, nothing is asked of the host: the scenario shown stays.
    name = std::nullopt;
    host.session.LoadSceneFile(Picture(QStringLiteral("Anderes.png"), Halves(20, 20)));
    // The picture's offer keeps clear of the set_scene just sent, on the copy's own clock.
    host.clock.ms += ServerMessageDispatcher::kAfterOpenTailMs;
    host.session.LoadSceneFile(AppFolder() + QStringLiteral("Szenarios/training.jpg"));
    // Gives the guest something to wait for after the cancelled import, so that looking for
    // "Anderes" in its log below does not come too early.
    ASSERT_TRUE(
        test::WaitFor([&] { return guest.session.State().scene.Scenario() == "training"; }));
    // One for "Skizze" and one for the cancelled "Anderes".
    EXPECT_EQ(proposals.size(), 2) << "an installed scenario is loaded by its name";
    EXPECT_FALSE(guest.Logged(QStringLiteral("Anderes")));
}

}  // namespace
}  // namespace kartoplan
