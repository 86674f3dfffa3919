// "Plan exportieren..." in the window: the board shown, written in the kind its file name's
// extension asks for by the command line's exporters and the writers' rule; problems in a box.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "app/export_command.h"
#include "app/plan_commands.h"
#include "map/plan_file.h"
#include "map/ui/map_view.h"
#include "platform/ui/ui_fonts.h"
#include "support/map_probe.h"
#include "support/program_copy.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::Copy;

// Gives each test a program copy that shows a plan without a session, saved to a temporary folder
// and opened by the same command a user would choose. The path dialogs are replaced by functions
// that answer at once, so no test waits for input.
class ExportWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InstallUiFonts(); }
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        Plan plan;
        plan.scenario = "training";
        plan.positions = {{0, 120, 340, "Alpha", "CT"}};
        plan.lines = {{10, 20, 300, 400, "3"}};
        plan.texts = {{"Smoke B", 500, 100, 560, 120, "4"}};
        const QString planPath = Path(QStringLiteral("plan.kplan"));
        ASSERT_TRUE(WritePlanFile(QFile::encodeName(planPath).toStdString(), plan).Ok());
        copy.session.Plans().SetPathDialogs(
            [planPath](QWidget*, const QString&) { return planPath; }, {}, {});
        Choose(CommandId::OpenPlan);
        // The picture need not be there when the command returns, and the PNG test compares
        // pixels, so wait for it.
        ASSERT_TRUE(test::WaitFor([&] { return test::PictureShown(copy.session.Map()); }));
        // Reads exportPath when the export asks for it, so a test sets the path first and then
        // chooses the command.
        copy.session.Exports().SetPathDialog(
            [this](QWidget*, const QString&) { return exportPath; });
    }
    // A failed ASSERT leaves this helper, not the test that called it: the test counts as failed
    // but runs on.
    void Choose(CommandId command) {
        ASSERT_TRUE(copy.Enabled(command));
        copy.window.Command(command)->trigger();
    }
    QString Path(const QString& name) const { return folder_.filePath(name); }
    // A file that cannot be opened gives an empty array, which then fails the caller's content
    // check.
    QByteArray Bytes(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The order counts: members are destroyed from last to first, so copy, whose dialog function
    // reads exportPath, goes before exportPath and the folder.
    QTemporaryDir folder_;
    std::optional<QString> exportPath;
    Copy copy;
};

TEST_F(ExportWindowTest, EachKindIsWrittenAsItsExtensionAsks) {
    exportPath = Path(QStringLiteral("karte.png"));
    Choose(CommandId::ExportPlan);
    // QImage compares the format as well as the pixels, so the loaded file is brought to RGB32
    // first.
    EXPECT_EQ(QImage(*exportPath).convertToFormat(QImage::Format_RGB32), copy.MapPixels());

    exportPath = Path(QStringLiteral("runde.gif"));
    Choose(CommandId::ExportPlan);
    int error = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(*exportPath).constData(), &error);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->ImageCount, 1) << "one phase, held";
    DGifCloseFile(gif, &error);

    exportPath = Path(QStringLiteral("runde.pdf"));
    Choose(CommandId::ExportPlan);
    EXPECT_TRUE(Bytes(QStringLiteral("runde.pdf")).startsWith("%PDF-"));

    exportPath = Path(QStringLiteral("runde.HTML"));
    Choose(CommandId::ExportPlan);
    EXPECT_TRUE(Bytes(QStringLiteral("runde.HTML")).contains("data:image/jpeg;base64,"));
    EXPECT_TRUE(copy.boxes->errors.empty());
    EXPECT_TRUE(copy.Logged(QStringLiteral("** Plan exportiert: ") + *exportPath));
}

TEST_F(ExportWindowTest, ProblemsComeInABoxAndSpecialFilesStay) {
    QFile kept(Path(QStringLiteral("alt.pdf")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    // Owner read and write plus group read is 0400 + 0200 + 0040 = 0640, the mode expected below.
    ASSERT_TRUE(kept.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    exportPath = kept.fileName();
    Choose(CommandId::ExportPlan);
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(kept.fileName()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u) << "a replaced file keeps its mode";
    EXPECT_GT(status.st_size, 0);

    const QString pipe = Path(QStringLiteral("rohr.gif"));
    // Opening a pipe for writing normally blocks until somebody reads from it, and nobody does
    // here, so the export has to notice the pipe beforehand.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Case {
        QString path;
        const char* problem;
    };
    const Case cases[] = {
        {Path(QStringLiteral("runde.txt")), "die Endung sagt nicht"},
        {pipe, "dort ist eine benannte Pipe"},
        {Path(QStringLiteral("fehlt/runde.html")), "kann nicht gespeichert werden"},
    };
    for (const Case& c : cases) {
        // Drops the message of the row before, so a size of 1 means one box for this path.
        copy.boxes->errors.clear();
        exportPath = c.path;
        Choose(CommandId::ExportPlan);
        ASSERT_EQ(copy.boxes->errors.size(), 1u) << c.path.toStdString();
        EXPECT_TRUE(copy.boxes->errors.front().contains(QString::fromUtf8(c.problem)))
            << copy.boxes->errors.front().toStdString();
    }
    // lstat looks at the entry itself: the pipe must still be there, not a regular file in its
    // place.
    ASSERT_EQ(lstat(QFile::encodeName(pipe).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

}  // namespace
}  // namespace kartoplan
