// The program answers --help and --version on the command line, and renders a board with
// --export-png, with no window system at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "app/app_folder.h"
#include "map/plan_file.h"
#include "map/ui/board_picture.h"
#include "map/ui/scenario_import.h"
#include "platform/ui/ui_fonts.h"
#include "support/problem_of.h"
#include "support/program_run.h"
#include "support/progressive_jpeg.h"
#include "support/user_data_folder.h"

namespace {

using namespace kartoplan;

using test::Kartoplan;
using test::OwnLines;
using test::ProgramRun;

TEST(ProgramStart, HelpAndVersionAnswerWithoutAWindow) {
    // EXPECT rather than ASSERT on this run lets the help check below still report when the
    // version answer is wrong. The expected text is joined to the version macro at compile time,
    // and trimmed() takes off the line break that ends the output.
    const ProgramRun version = Kartoplan({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.trimmed(), QStringLiteral("kartoplan " KARTOPLAN_VERSION));

    const ProgramRun help = Kartoplan({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.contains(QStringLiteral("--version"))) << help.output.toStdString();
}

TEST(ProgramStart, ExportPngRendersTheBoardOrNamesTheProblem) {
    const test::UserDataFolder data;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // One position, one line, one text and a pointer, so the picture comparison below covers each
    // of these kinds of board content.
    Plan plan;
    plan.scenario = "de_dust";
    plan.positions = {{0, 120, 340, "Alpha", "CT"}};
    plan.lines = {{10, 20, 300, 400, "3"}};
    plan.texts = {{"Smoke B", 500, 100, 560, 120, "6"}};
    plan.pointer = PointerPoint{400, 300};
    const QString planPath = folder.filePath(QStringLiteral("a.kplan"));
    ASSERT_TRUE(WritePlanFile(planPath.toStdString(), plan).Ok());
    const QString out = folder.filePath(QStringLiteral("a.png"));

    const ProgramRun run = Kartoplan({QStringLiteral("--export-png"), out, planPath});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The board is drawn a second time in this process, texts included, and compared pixel by
    // pixel. The fonts must be in place before BoardPicture, or the lettering could differ from
    // the program's.
    InstallUiFonts();
    const ScenarioPicture dust = ProgramScenarios().Load("de_dust");
    ASSERT_EQ(dust.status, ScenarioStatus::Loaded);
    const QImage expected = BoardPicture(plan, dust.picture, {});
    // QImage's comparison also fails on differing pixel formats, and a PNG need not load in the
    // format the board was drawn in, hence the conversion. A missing or unreadable file loads as a
    // null image and fails here too.
    EXPECT_EQ(QImage(out).convertToFormat(expected.format()), expected);

    // A team word other than "CT", which a host relays as it is, is the terrorists' here too.
    const QString foreignTeam = folder.filePath(QStringLiteral("xx.kplan"));
    QFile foreign(foreignTeam);
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    // The team is swapped in the written text, so the program has to read the foreign word from a
    // file. The separators in the pattern keep the swap to a whole field.
    foreign.write(QByteArray::fromStdString(FormatPlan(plan)).replace("&CT&", "&XX&"));
    foreign.close();
    // The output path is the one from the run before, so the program must replace an existing
    // picture; if it left the old one, the CT board would be compared below.
    const ProgramRun xx = Kartoplan({QStringLiteral("--export-png"), out, foreignTeam});
    ASSERT_EQ(xx.exitCode, 0) << xx.errors.toStdString();
    Plan terrorists = plan;
    terrorists.positions.front().team = "TT";
    EXPECT_EQ(QImage(out).convertToFormat(expected.format()),
              BoardPicture(terrorists, dust.picture, {}));

    Plan elsewhere = plan;
    // The plan itself is well formed and can be read, so the run gets as far as looking for the
    // picture before it fails.
    elsewhere.scenario = "nirgends";
    const QString elsewherePath = folder.filePath(QStringLiteral("b.kplan"));
    ASSERT_TRUE(WritePlanFile(elsewherePath.toStdString(), elsewhere).Ok());
    const QString pipe = folder.filePath(QStringLiteral("rohr.png"));
    // Nobody reads from this pipe, and a plain blocking open for writing would wait for a reader.
    // The program has to recognise the pipe before opening it that way, or its run would hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    Plan noJpeg = plan;
    noJpeg.scenario = "notizen";
    const QString noJpegPath = folder.filePath(QStringLiteral("c.kplan"));
    ASSERT_TRUE(WritePlanFile(noJpegPath.toStdString(), noJpeg).Ok());
    // mkpath also succeeds when the folder already exists. File names are appended to Pool()
    // directly, so its path has to end with a separator.
    ASSERT_TRUE(QDir().mkpath(data.Pool()));
    QFile notes(data.Pool() + QStringLiteral("notizen.jpg"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // Plain text under a .jpg name: the picture is found but cannot be decoded, which must give
    // another message than a picture that is absent.
    notes.write("Einkaufsliste\n");
    notes.close();
    struct Case {
        const char* what;
        QStringList arguments;
        const char* line;
    };
    const Case cases[] = {
        {"no plan", {QStringLiteral("--export-png"), out}, "braucht den Plan"},
        {"a scenario file that is no JPEG",
         {QStringLiteral("--export-png"), out, noJpegPath},
         "Das Bild des Szenarios \"notizen\" ist kein lesbares JPEG-Bild"},
        {"a missing plan",
         {QStringLiteral("--export-png"), out, folder.filePath(QStringLiteral("fehlt.kplan"))},
         "kann nicht geöffnet werden"},
        {"a missing scenario picture",
         {QStringLiteral("--export-png"), out, elsewherePath},
         "Das Bild des Szenarios \"nirgends\" fehlt"},
        {"a folder that is not there",
         {QStringLiteral("--export-png"), folder.filePath(QStringLiteral("x/a.png")), planPath},
         "kann nicht gespeichert werden"},
        {"a named pipe",
         {QStringLiteral("--export-png"), pipe, planPath},
         "kann nicht gespeichert werden: dort ist eine benannte Pipe, keine gewöhnliche Datei"},
    };
    for (const Case& c : cases) {
        const ProgramRun failed = Kartoplan(c.arguments);
        EXPECT_EQ(failed.exitCode, 2) << c.what;
        const QStringList lines = OwnLines(failed.errors);
        // ASSERT leaves the whole test on failure, which keeps front() from being called on an
        // empty list; the cases after it are then not run.
        ASSERT_EQ(lines.size(), 1) << c.what << ": " << failed.errors.toStdString();
        EXPECT_TRUE(lines.front().contains(QString::fromUtf8(c.line)))
            << lines.front().toStdString();
    }
    // lstat looks at the entry itself and follows no link, so a regular file or a link put in the
    // pipe's place would be noticed.
    struct stat status {};
    EXPECT_EQ(lstat(QFile::encodeName(pipe).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "left as it was";
}

// A link needs the join dialog: without a window system the start ends with one line.
TEST(ProgramStart, JoinWithoutAWindowNamesTheProblem) {
    struct Case {
        QStringList arguments;
        const char* line;
    };
    // The first two links are well formed and fail only for want of a window, with or without
    // --join. The others are refused for their arguments, before a window matters: 99999, for
    // instance, is above the highest port, 65535.
    const Case cases[] = {
        {{QStringLiteral("--join"), QStringLiteral("kartoplan://10.0.0.5:4200")},
         "braucht ein Fenstersystem"},
        {{QStringLiteral("kartoplan://10.0.0.5:4200")}, "braucht ein Fenstersystem"},
        {{QStringLiteral("--join"), QStringLiteral("kartoplan://10.0.0.5:99999")}, "Portnummer"},
        {{QStringLiteral("--join"), QStringLiteral("kartoplan://")}, "keinen Host"},
        {{QStringLiteral("--join"), QStringLiteral("gopher://10.0.0.5")}, "kartoplan://"},
        {{QStringLiteral("--join"), QString(10 * 1024, QLatin1Char('a'))}, "zu lang"},
        {{QStringLiteral("--join"), QStringLiteral("10.0.0.5"), QStringLiteral("plan.kplan")},
         "keine Datei neben dem Link"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Kartoplan(c.arguments);
        // Cut to 60 characters because one case carries an argument of 10240, which would flood
        // the failure message.
        const std::string what = c.arguments.join(' ').left(60).toStdString();
        EXPECT_EQ(run.exitCode, 2) << what;
        const QStringList lines = OwnLines(run.errors);
        ASSERT_EQ(lines.size(), 1) << what << ": " << run.errors.toStdString();
        EXPECT_TRUE(lines.front().contains(QString::fromUtf8(c.line)))
            << lines.front().toStdString();
    }
}

// The user's own pool is searched without a window too, before the installed folder.
TEST(ProgramStart, ExportPngFindsTheUsersOwnScenario) {
    const test::UserDataFolder data;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage own(300, 300, QImage::Format_RGB32);
    own.fill(Qt::darkGreen);
    // "eigenes" exists only in the user's pool, while "de_dust" is also shipped, so the second
    // name shows which of the two folders wins.
    for (const char* name : {"eigenes", "de_dust"})
        ASSERT_EQ(test::ProblemOf(StoreScenarioPicture(ProgramScenarios(), name, FitIntoMap(own))),
                  std::nullopt);
    for (const char* name : {"eigenes", "de_dust"}) {
        SCOPED_TRACE(name);
        Plan plan;
        plan.scenario = name;
        plan.lines = {{10, 20, 300, 400, "3"}};
        const QString planPath = folder.filePath(QStringLiteral("plan.kplan"));
        ASSERT_TRUE(WritePlanFile(planPath.toStdString(), plan).Ok());
        const QString out = folder.filePath(QStringLiteral("plan.png"));
        const ProgramRun run = Kartoplan({QStringLiteral("--export-png"), out, planPath});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        InstallUiFonts();
        // Loaded through the same lookup as in the program, so both could agree on the wrong
        // picture; the colour check below rules that out.
        const ScenarioPicture stored = ProgramScenarios().Load(name);
        ASSERT_EQ(stored.status, ScenarioStatus::Loaded);
        const QImage expected = BoardPicture(plan, stored.picture, {});
        EXPECT_EQ(QImage(out).convertToFormat(expected.format()), expected);
        const QColor backdrop = expected.pixelColor(448, 600);  // the user's, not de_dust's
        // Qt::darkGreen is 0, 128, 0, and JPEG storage may shift it slightly, so the deviations of
        // all three channels are summed. A pixel of 4, 122, 6 gives 6 + 4 + 6 = 16 and passes.
        EXPECT_LE(std::abs(backdrop.green() - 128) + backdrop.red() + backdrop.blue(), 24);
    }
}

// A picture in the pool that costs more to decode than any picture may is not decoded.
TEST(ProgramStart, ExportPngRefusesAScenarioPictureBeyondTheLimits) {
    const test::UserDataFolder data;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid() && QDir().mkpath(data.Pool()));
    const auto bomb = test::ProgressiveJpeg(4096, 4096, 500);
    QFile picture(data.Pool() + QStringLiteral("bombe.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    // write returns the number of bytes taken, or -1. A shortened file could be refused for being
    // damaged, and the test would no longer be about the limits.
    ASSERT_EQ(
        picture.write(reinterpret_cast<const char*>(bomb.data()), static_cast<qint64>(bomb.size())),
        static_cast<qint64>(bomb.size()));
    picture.close();
    Plan plan;
    plan.scenario = "bombe";
    const QString planPath = folder.filePath(QStringLiteral("plan.kplan"));
    ASSERT_TRUE(WritePlanFile(planPath.toStdString(), plan).Ok());
    const QString out = folder.filePath(QStringLiteral("plan.png"));
    const ProgramRun run = Kartoplan({QStringLiteral("--export-png"), out, planPath});
    EXPECT_EQ(run.exitCode, 2);
    const QStringList lines = OwnLines(run.errors);
    ASSERT_EQ(lines.size(), 1) << run.errors.toStdString();
    EXPECT_TRUE(lines.front().contains(QStringLiteral("\"bombe\""))) << lines.front().toStdString();
    // The folder is new and nothing else writes this path, so a file here could only come from the
    // refused export.
    EXPECT_FALSE(QFile::exists(out));
}

}  // namespace
