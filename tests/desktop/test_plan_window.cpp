// Plans through the window: saved from a live board and opened again offline, opened into a
// session through the real host so that a second copy sees the same board, refused where the
// Role does not allow it, damaged files named with their problem, a LogTrace opened as a plan,
// a round of phases opened and saved whole offline and as its first phase into a session, the
// map as a PNG and on the clipboard, the recent plans, and a host that never relays.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <utility>

#include "app/app_folder.h"
#include "app/phase_actions.h"
#include "app/plan_commands.h"
#include "map/plan_file.h"
#include "map/ui/map_view.h"
#include "platform/ui/ui_fonts.h"
#include "support/map_probe.h"
#include "support/program_copy.h"
#include "support/raw_host.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::Copy;

// A board with one of everything, on the second scenario picture the tests have.
Plan TrainingPlan() {
    Plan plan;
    plan.scenario = "training";
    // The ids are 0 because the host gives out its own. Shown sets them to 0 too, so a board can
    // be compared with this plan directly.
    plan.positions = {{0, 120, 340, "Alpha", "CT"}, {0, 600, 200, "Bravo", "TT"}};
    plan.lines = {{10, 20, 300, 400, "3"}, {50, 60, 70, 80, "6"}};
    plan.texts = {{"Smoke B", 500, 100, 560, 120, "4"}};
    plan.pointer = PointerPoint{400, 300};
    return plan;
}

// Three phases on "training": named, timed and noted, one without; the positions move.
Round TrainingRound() {
    Round round;
    round.scenario = "training";
    Phase setup;
    setup.name = "Aufstellung";
    setup.roundSeconds = 115;
    setup.note = "Alle am Spawn.\nDann B.";
    setup.board = TrainingPlan();
    Phase plain;
    plain.board.scenario = "training";
    plain.board.positions = {{0, 300, 340, "Alpha", "CT"}, {0, 610, 250, "Bravo", "TT"}};
    plain.board.lines = {{300, 340, 500, 340, "2"}};
    Phase late;
    late.name = "Nach dem Legen";
    late.roundSeconds = 40;
    late.board.scenario = "training";
    late.board.positions = {{0, 700, 340, "Alpha", "CT"}};
    round.phases = {setup, plain, late};
    return round;
}

// The board without the ids the host gave.
Plan Shown(const Copy& copy) {
    Plan plan = PlanOf(copy.session.State().scene);
    for (PositionEntry& p : plan.positions)
        p.id = 0;
    return plan;
}

class PlanWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InstallUiFonts(); }

    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        for (Copy* copy : {&host, &guest})
            AnswerDialogs(*copy);
    }
    // The file dialogs give the paths the test chose.
    void AnswerDialogs(Copy& copy) {
        copy.session.Plans().SetPathDialogs(
            [this](QWidget*, const QString& proposal) {
                proposals.open = proposal;
                return openPath;
            },
            [this](QWidget*, const QString& proposal) {
                proposals.save = proposal;
                return savePath;
            },
            [this](QWidget*, const QString& proposal) {
                proposals.picture = proposal;
                return picturePath;
            });
    }
    QString PathOf(const QString& name) const { return folder_.filePath(name); }
    void Write(const QString& name, const QByteArray& bytes) {
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void WritePlan(const QString& name, const Plan& plan) {
        Write(name, QByteArray::fromStdString(FormatPlan(plan)));
    }
    void Host() {
        host.session.HostOnPort(
            {QStringLiteral("Planung"), {}, QStringLiteral("Anna"), QStringLiteral("0")}, 0);
        ASSERT_TRUE(test::WaitFor([&] { return host.Users() == QStringList{"@Anna"}; }));
        ASSERT_TRUE(test::WaitFor([&] { return Ours(host); }));
        port = host.session.Session().Port();
    }
    void Join(Copy& copy, const QString& name) {
        copy.session.JoinWith({QStringLiteral("localhost"), QString::number(port), {}, name});
        ASSERT_TRUE(test::WaitFor([&] { return copy.Users().contains(name); }));
        // A board without a pointer never answers get_pointer: the greeting follows a while
        // after the chain's end.
        const ServerMessageDispatcher& dispatcher = copy.session.Session().Dispatcher();
        ASSERT_TRUE(
            test::WaitFor([&] { return Ours(copy) || dispatcher.GreetingDeadlineMs() >= 0; }));
        copy.clock.ms = std::max(copy.clock.ms, dispatcher.GreetingDeadlineMs());
        ASSERT_TRUE(test::WaitFor([&] { return Ours(copy); }));
    }
    // Our host answers the greeting, so a plan's positions go out without spacing.
    static bool Ours(const Copy& copy) {
        return copy.session.State().host.kind == HostFeatures::Kind::Ours;
    }
    static void Choose(Copy& copy, CommandId command) {
        ASSERT_TRUE(copy.Enabled(command));
        copy.window.Command(command)->trigger();
    }

    QTemporaryDir folder_;
    std::optional<QString> openPath, savePath, picturePath;
    // What the dialogs were given to open in.
    struct {
        QString open, save, picture;
    } proposals;
    Copy host;
    Copy guest;
    quint16 port = 0;
};

TEST_F(PlanWindowTest, ABoardSavedInASessionOpensOfflineAsItWasAndCloses) {
    Host();
    WritePlan(QStringLiteral("vorher.kplan"), TrainingPlan());
    openPath = PathOf(QStringLiteral("vorher.kplan"));
    Choose(host, CommandId::OpenPlan);
    ASSERT_TRUE(test::WaitFor([&] { return Shown(host) == TrainingPlan(); }));
    EXPECT_TRUE(host.Logged(QStringLiteral("** Plan \"vorher\" übertragen.")));

    savePath = PathOf(QStringLiteral("A-Split"));
    Choose(host, CommandId::SavePlan);
    const QString saved = PathOf(QStringLiteral("A-Split.kplan"));
    const PlanRead read = ReadPlanFile(QFile::encodeName(saved).toStdString());
    ASSERT_TRUE(read.Ok()) << "the suffix is added";
    EXPECT_EQ(read.value(), TrainingPlan());
    Choose(host, CommandId::StopSession);
    ASSERT_TRUE(test::WaitFor([&] {
        return host.Logged(QStringLiteral("*** Verbindung beendet")) &&
               host.session.State().scene.Scenario().empty();
    }));

    openPath = saved;
    Choose(host, CommandId::OpenPlan);
    EXPECT_EQ(Shown(host), TrainingPlan());
    EXPECT_TRUE(test::WaitFor([&] { return test::PictureShown(host.session.Map()); }));
    EXPECT_EQ(host.session.Map().Markers().size(), 2u);
    EXPECT_TRUE(host.Logged(QStringLiteral("** Plan \"A-Split\" ohne Session geöffnet.")));
    for (CommandId on : {CommandId::ClosePlan, CommandId::SavePlan, CommandId::SaveMapPicture,
                         CommandId::HostSession, CommandId::JoinSession})
        EXPECT_TRUE(host.Enabled(on)) << static_cast<int>(on);
    for (CommandId off : {CommandId::LoadScene, CommandId::StartLog, CommandId::RemoveAll})
        EXPECT_FALSE(host.Enabled(off)) << static_cast<int>(off);
    host.session.UpdateCommandState();
    EXPECT_EQ(Shown(host), TrainingPlan()) << "the local reset keeps an offline board";

    Choose(host, CommandId::ClosePlan);
    EXPECT_TRUE(host.session.State().scene.Scenario().empty());
    EXPECT_FALSE(test::PictureShown(host.session.Map()));
    EXPECT_FALSE(host.Enabled(CommandId::ClosePlan));

    // Hosting ends an offline board as well.
    Choose(host, CommandId::OpenPlan);
    Host();
    EXPECT_TRUE(host.session.State().scene.Scenario().empty());
    EXPECT_FALSE(host.session.State().offlineBoard);
}

// Without a session a round opens whole: its first phase on the map, the others kept; saved,
// every phase goes into the file, byte for byte as read. Its end leaves one phase again.
TEST_F(PlanWindowTest, ARoundOpensWholeOfflineAndIsSavedWhole) {
    const std::string bytes = FormatRound(TrainingRound());
    Write(QStringLiteral("runde.kplan"), QByteArray::fromStdString(bytes));
    openPath = PathOf(QStringLiteral("runde.kplan"));
    Choose(host, CommandId::OpenPlan);
    const ClientRound& round = host.session.State().round;
    ASSERT_EQ(round.Count(), 3u);
    EXPECT_EQ(round.Current(), 0u);
    EXPECT_EQ(round.At(0).name, "Aufstellung");
    EXPECT_EQ(round.At(2).roundSeconds, 40);
    EXPECT_EQ(Shown(host), TrainingPlan());
    EXPECT_TRUE(test::WaitFor([&] { return test::PictureShown(host.session.Map()); }));
    EXPECT_TRUE(host.Logged(QStringLiteral("** Plan \"runde\" ohne Session geöffnet.")));

    // Saved: every phase goes into the file, which is the round as it was read.
    savePath = PathOf(QStringLiteral("wieder"));
    Choose(host, CommandId::SavePlan);
    QFile saved(PathOf(QStringLiteral("wieder.kplan")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), bytes);

    Choose(host, CommandId::ClosePlan);
    EXPECT_EQ(round.Count(), 1u);
    EXPECT_TRUE(host.session.State().scene.Scenario().empty());

    // A single board is saved as version 1, as before.
    WritePlan(QStringLiteral("brett.kplan"), TrainingPlan());
    openPath = PathOf(QStringLiteral("brett.kplan"));
    Choose(host, CommandId::OpenPlan);
    EXPECT_EQ(round.Count(), 1u);
    savePath = PathOf(QStringLiteral("brett-wieder.kplan"));
    Choose(host, CommandId::SavePlan);
    QFile board(PathOf(QStringLiteral("brett-wieder.kplan")));
    ASSERT_TRUE(board.open(QIODevice::ReadOnly));
    EXPECT_EQ(board.readAll().toStdString(), FormatPlan(TrainingPlan()));
}

// Into a session a round goes as its first phase, rebuilt through the host as a plan.
// A round as our copies end up with it after it went through the host: no request takes a
// pointer away, so a phase without one keeps the one standing before, the first phase the
// board's from before the round.
Round AsRelayed(Round round, const decltype(Plan::pointer)& before) {
    for (std::size_t i = 0; i < round.phases.size(); ++i)
        if (!round.phases[i].board.pointer)
            round.phases[i].board.pointer = i == 0 ? before : round.phases[i - 1].board.pointer;
    return round;
}

// To a host that keeps phases, the round goes phase by phase, each with its board, name, time
// and note, and the phases the session had before go; every copy of ours ends up with the round
// from its first phase: a round of the test's, and the example round a new user opens.
TEST_F(PlanWindowTest, ARoundOpenedInASessionBringsEveryPhase) {
    Host();
    Join(guest, QStringLiteral("Bert"));
    // A phase of the board before, which the round replaces.
    ASSERT_TRUE(host.session.Phases().Add());
    ASSERT_TRUE(test::WaitFor([&] { return guest.session.State().round.Count() == 2; }));
    Write(QStringLiteral("runde.kplan"), QByteArray::fromStdString(FormatRound(TrainingRound())));
    const RoundRead example = ReadRoundFile(QFile::encodeName(ExampleRoundFile()).toStdString());
    ASSERT_TRUE(example.Ok());
    ASSERT_EQ(example.value().phases.size(), 4u);
    const struct {
        QString path;
        QString name;
        Round sent;
    } rounds[] = {{PathOf(QStringLiteral("runde.kplan")), QStringLiteral("runde"), TrainingRound()},
                  {ExampleRoundFile(), QStringLiteral("de_dust_beispielrunde"), example.value()}};
    for (const auto& r : rounds) {
        const Round expected = AsRelayed(r.sent, host.session.State().scene.Pointer());
        openPath = r.path;
        Choose(host, CommandId::OpenPlan);
        // The pace of phase requests runs on the copy's clock, here with the real one.
        QElapsedTimer real;
        real.start();
        const int64_t from = host.clock.ms;
        // Every wait runs the clock on, or a request the pace still holds would never go.
        const auto runClock = [&] { host.clock.ms = from + real.elapsed(); };
        const auto phasesOf = [&](Copy& copy) {
            runClock();
            Round round = copy.session.State().round.Whole();
            for (Phase& phase : round.phases)
                for (PositionEntry& p : phase.board.positions)
                    p.id = 0;
            return round;
        };
        for (Copy* copy : {&host, &guest}) {
            EXPECT_TRUE(test::WaitFor([&] { return phasesOf(*copy) == expected; }, 10000))
                << r.name.toStdString() << "\n"
                << FormatRound(phasesOf(*copy));
            EXPECT_TRUE(test::WaitFor([&] {
                runClock();
                return copy->session.State().round.Current() == 0;
            }));
        }
        EXPECT_TRUE(host.Logged(QStringLiteral("** Plan \"%1\" übertragen.").arg(r.name)));
    }
}

TEST_F(PlanWindowTest, AnOperatorsPlanReachesEveryParticipant) {
    Host();
    host.session.LoadSceneFile(AppFolder() + QStringLiteral("Szenarios/de_dust.jpg"));
    Join(guest, QStringLiteral("Bert"));
    // The guest has to be on the old scenario first, or the plan would not replace anything there.
    ASSERT_TRUE(test::WaitFor([&] { return guest.session.State().scene.Scenario() == "de_dust"; }));
    // Something of the old board, which the plan replaces.
    host.session.Session().Send("drawline&1&1&800&600&1&");
    // Waits until the line has reached the guest. The comparison with the plan then fails if the
    // line survives, since it would be a third one next to the plan's two.
    ASSERT_TRUE(test::WaitFor([&] { return guest.session.State().scene.Lines().size() == 1; }));

    WritePlan(QStringLiteral("Eco B-Rush.kplan"), TrainingPlan());
    openPath = PathOf(QStringLiteral("Eco B-Rush.kplan"));
    // The plan's scenario is offered to our host with its picture, clear of the set_scene sent
    // a moment ago.
    host.clock.ms += ServerMessageDispatcher::kAfterOpenTailMs;
    Choose(host, CommandId::OpenPlan);
    ASSERT_TRUE(test::WaitFor([&] { return Shown(guest) == TrainingPlan(); }));
    EXPECT_EQ(Shown(host), TrainingPlan());
    // Polled, because the state can match before both maps have been painted.
    EXPECT_TRUE(test::WaitFor([&] { return host.MapPixels() == guest.MapPixels(); }));
    // A late joiner gets the same board from the host.
    Copy late;
    // This copy joins after the rebuild is over, so its board comes from what the host kept and
    // not from the relayed requests.
    Join(late, QStringLiteral("Carl"));
    EXPECT_TRUE(test::WaitFor([&] { return Shown(late) == TrainingPlan(); }));
}

// Tries the same plan twice as a guest: without any right, then as an editor while another
// scenario is loaded. Each attempt has its own message, and the list of errors is not cleared in
// between, hence the counts 1 and 2.
TEST_F(PlanWindowTest, WithoutTheRightRoleAPlanDoesNotReachTheSession) {
    Host();
    host.session.LoadSceneFile(AppFolder() + QStringLiteral("Szenarios/de_dust.jpg"));
    Join(guest, QStringLiteral("Bert"));
    WritePlan(QStringLiteral("training.kplan"), TrainingPlan());
    openPath = PathOf(QStringLiteral("training.kplan"));

    Choose(guest, CommandId::OpenPlan);  // Role none
    ASSERT_EQ(guest.boxes->errors.size(), 1u);
    EXPECT_EQ(guest.boxes->errors.back(),
              QStringLiteral("Ohne Editierrecht kann ein Plan nur ohne Session geöffnet werden."));

    host.Moderate(QStringLiteral("Bert"), &TfrmMain::pmEdClick);
    // The right travels through the host, so the guest has to wait for it before the second
    // attempt.
    ASSERT_TRUE(test::WaitFor([&] { return guest.session.State().CanEdit(); }));
    Choose(guest, CommandId::OpenPlan);  // an editor, but another scenario
    ASSERT_EQ(guest.boxes->errors.size(), 2u);
    EXPECT_EQ(guest.boxes->errors.back(),
              QStringLiteral("Der Plan \"training\" gehört zum Szenario \"training\". Ein "
                             "Operator muss es zuerst laden."));
    // The plan names another scenario and has two lines, so de_dust without lines shows that no
    // part of it was applied.
    EXPECT_EQ(guest.session.State().scene.Scenario(), "de_dust");
    EXPECT_TRUE(guest.session.State().scene.Lines().empty());
}

TEST_F(PlanWindowTest, ABadFileIsNamedWithItsProblemAndChangesNothing) {
    // Says how the path is prepared before it is opened: left missing, or made as a file, a folder
    // or a named pipe.
    enum class Made { Nothing, File, Folder, Pipe };
    struct Case {
        const char* file;
        Made made;
        QByteArray bytes;
        const char* message;
    };
    const Case cases[] = {
        {"fehlt.kplan", Made::Nothing, {}, "kann nicht geöffnet werden"},
        {"text.kplan", Made::File, "Einkaufsliste\r\n", "ist kein Kartoplan-Plan."},
        {"neu.kplan", Made::File, "KARTOPLAN-PLAN 7\r\n", "hat die Version 7"},
        {"kaputt.kplan", Made::File, "KARTOPLAN-PLAN 1\r\nline 1&2&x&4&1&\r\n",
         "ist in Zeile 2 fehlerhaft"},
        {"gross.kplan", Made::File, QByteArray(int(kMaxPlanFileBytes) + 1, 'x'),
         "größer als 8 MiB"},
        // A pipe without a writer would block an ordinary open for good.
        {"rohr.kplan", Made::Pipe, {}, "ist keine Datei"},
        {"ordner.kplan", Made::Folder, {}, "ist keine Datei"},
        {"fehlt.ltr", Made::Nothing, {}, "kann nicht gelesen werden"},
        {"rohr.ltr", Made::Pipe, {}, "ist keine Datei"},
    };
    Host();
    host.session.LoadSceneFile(AppFolder() + QStringLiteral("Szenarios/de_dust.jpg"));
    // The snapshot is taken once the picture is shown, so that loading the scenario cannot change
    // the board between the cases.
    ASSERT_TRUE(test::WaitFor([&] { return host.session.State().scene.PictureShown(); }));
    const Plan before = Shown(host);
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.file);
        switch (c.made) {
            case Made::Nothing:
                break;
            case Made::File:
                Write(name, c.bytes);
                break;
            case Made::Folder:
                ASSERT_TRUE(QDir().mkdir(PathOf(name)));
                break;
            case Made::Pipe:
                // The pipe has no writer. An open that waited for one would hang the test instead
                // of failing it.
                ASSERT_EQ(mkfifo(QFile::encodeName(PathOf(name)).constData(), 0600), 0);
                break;
        }
        openPath = PathOf(name);
        // Cleared for each case, so that exactly one error belongs to the file just tried.
        host.boxes->errors.clear();
        Choose(host, CommandId::OpenPlan);
        ASSERT_EQ(host.boxes->errors.size(), 1u) << c.file;
        EXPECT_TRUE(host.boxes->errors.front().contains(name)) << c.file;
        EXPECT_TRUE(host.boxes->errors.front().contains(QString::fromUtf8(c.message)))
            << host.boxes->errors.front().toStdString();
        // Compared after each file, so a case that changes the board is named itself and not found
        // at the end of the loop.
        EXPECT_EQ(Shown(host), before) << c.file;
    }
    // The chat line of a plan that reached a session contains this word, as the first test shows,
    // so none of the files may have produced it.
    EXPECT_FALSE(host.Logged(QStringLiteral("übertragen")));
}

// Opens a trace by its .ltr path with the same command as a plan. The result is an offline board
// with scenario and lines, and no session is involved.
TEST_F(PlanWindowTest, ALogTraceOpensAsTheBoardAtItsEnd) {
    const QString trace = AppFolder() + QStringLiteral("LogTraces/de_dust_beispiel.ltr");
    ASSERT_TRUE(QFile::exists(trace));
    openPath = trace;
    Choose(host, CommandId::OpenPlan);
    EXPECT_TRUE(host.boxes->errors.empty());
    EXPECT_EQ(host.session.State().scene.Scenario(), "de_dust");
    EXPECT_FALSE(host.session.State().scene.Lines().empty());
    EXPECT_TRUE(host.session.State().offlineBoard);
}

TEST_F(PlanWindowTest, TheMapAsAPictureIsWhatTheMapShows) {
    WritePlan(QStringLiteral("bild.kplan"), TrainingPlan());
    openPath = PathOf(QStringLiteral("bild.kplan"));
    Choose(host, CommandId::OpenPlan);
    picturePath = PathOf(QStringLiteral("karte"));
    Choose(host, CommandId::SaveMapPicture);
    // The path was given as karte, so loading karte.png also checks that the suffix was added.
    const QImage saved(PathOf(QStringLiteral("karte.png")));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(kMapWidth, kMapHeight));
    const QImage shown = host.MapPixels();
    // The loaded file may come in another pixel format than the grabbed map, so it is converted
    // before the two are compared.
    EXPECT_EQ(saved.convertToFormat(shown.format()), shown);

    Choose(host, CommandId::CopyMap);
    const QImage copied = QGuiApplication::clipboard()->image();
    if (!copied.isNull()) {  // a platform without a clipboard keeps nothing
        EXPECT_EQ(copied.convertToFormat(shown.format()), shown);
    }
    EXPECT_TRUE(host.Logged(QStringLiteral("** Karte in die Zwischenablage kopiert.")));

    // The folder fehlt does not exist, so writing has to fail and be reported in an error box.
    picturePath = PathOf(QStringLiteral("fehlt/karte.png"));
    Choose(host, CommandId::SaveMapPicture);
    ASSERT_EQ(host.boxes->errors.size(), 1u);
    EXPECT_TRUE(host.boxes->errors.front().contains(QStringLiteral("kann nicht gespeichert")));
}

// A plan or the map picture saved where a named pipe is: refused, and the pipe stays.
TEST_F(PlanWindowTest, ASaveOntoAPipeIsRefusedAndLeavesIt) {
    WritePlan(QStringLiteral("bild.kplan"), TrainingPlan());
    openPath = PathOf(QStringLiteral("bild.kplan"));
    Choose(host, CommandId::OpenPlan);
    savePath = PathOf(QStringLiteral("rohr.kplan"));
    picturePath = PathOf(QStringLiteral("rohr.png"));
    for (const auto& [command, path] : {std::pair{CommandId::SavePlan, *savePath},
                                        std::pair{CommandId::SaveMapPicture, *picturePath}}) {
        const QByteArray file = QFile::encodeName(path);
        ASSERT_EQ(mkfifo(file.constData(), 0600), 0);
        host.boxes->errors.clear();
        Choose(host, command);
        ASSERT_EQ(host.boxes->errors.size(), 1u) << path.toStdString();
        EXPECT_TRUE(host.boxes->errors.front().contains(
            QStringLiteral("\"%1\" kann nicht gespeichert werden: dort ist eine benannte Pipe")
                .arg(path)))
            << host.boxes->errors.front().toStdString();
        struct stat status {};
        EXPECT_EQ(lstat(file.constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode)) << path.toStdString();
    }
}

TEST_F(PlanWindowTest, RecentPlansAreListedNewestFirstAndOpenAgain) {
    for (const char* name : {"eins.kplan", "zwei.kplan"}) {
        WritePlan(QString::fromLatin1(name), TrainingPlan());
        openPath = PathOf(QString::fromLatin1(name));
        Choose(host, CommandId::OpenPlan);
    }
    auto* recent = host.window.findChild<QAction*>(QStringLiteral("mnRecentPlans"));
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->isEnabled());
    const QList<QAction*> entries = recent->menu()->actions();
    ASSERT_EQ(entries.size(), 2);
    // The ampersand makes the digit the entry's shortcut key in the menu. The plan opened last
    // stands first.
    EXPECT_EQ(entries[0]->text(), QStringLiteral("&1 zwei.kplan"));
    EXPECT_EQ(entries[1]->text(), QStringLiteral("&2 eins.kplan"));
    // The list is also kept in the settings, numbered from 1 for the newest, with absolute paths.
    EXPECT_EQ(host.window.SettingsKey().ReadString(QStringLiteral("RecentPlan1")),
              QFileInfo(PathOf(QStringLiteral("zwei.kplan"))).absoluteFilePath());

    // Closed first, so that the board seen afterwards can only come from the recent entry.
    Choose(host, CommandId::ClosePlan);
    // Index 1 is eins.kplan, the older of the two. Opening it moves it to the front, so the menu
    // is read again below instead of using the list taken before.
    entries[1]->trigger();
    EXPECT_EQ(Shown(host), TrainingPlan());
    EXPECT_EQ(recent->menu()->actions().front()->text(), QStringLiteral("&1 eins.kplan"));
}

// Sets an environment variable for its lifetime.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const QString& value) : name_(name), previous_(qgetenv(name)) {
        qputenv(name, QFile::encodeName(value));
    }
    ~ScopedVariable() { qputenv(name_, previous_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    QByteArray previous_;
};

// The file dialogs open in the folder of the last plan, else in the documents folder (as the
// user's XDG folders name it), else at home: never in a folder that is not there, which a
// dialog would take for the file's name. Saving proposes the scenario's name.
TEST_F(PlanWindowTest, TheDialogsOpenInTheLastPlanFolderElseDocumentsElseHome) {
    struct Case {
        const char* what;
        QString documents;  // below home; empty: none
        bool namedByUserDirs;
    };
    const Case cases[] = {
        {"no documents folder", {}, false},
        {"the standard documents folder", QStringLiteral("Documents"), false},
        {"the documents folder the XDG user folders name", QStringLiteral("Dokumente"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const ScopedVariable homeVariable("HOME", home.path());
        const ScopedVariable configVariable("XDG_CONFIG_HOME", home.filePath(".config"));
        ASSERT_TRUE(QDir(home.path()).mkpath(".config"));
        if (c.namedByUserDirs) {
            QFile userDirs(home.filePath(".config/user-dirs.dirs"));
            ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
            userDirs.write("XDG_DOCUMENTS_DIR=\"$HOME/" + c.documents.toUtf8() + "\"\n");
        }
        if (!c.documents.isEmpty()) {
            ASSERT_TRUE(QDir(home.path()).mkpath(c.documents));
        }
        const QString fallback = c.documents.isEmpty() ? home.path() : home.filePath(c.documents);

        Copy copy;
        AnswerDialogs(copy);
        openPath.reset();
        Choose(copy, CommandId::OpenPlan);
        EXPECT_EQ(proposals.open, fallback);

        // The last plan's folder comes first, with the scenario's name for what is saved.
        auto plans = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(plans->isValid());
        QFile plan(plans->filePath("vorher.kplan"));
        ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
        plan.write(QByteArray::fromStdString(FormatPlan(TrainingPlan())));
        plan.close();
        openPath = plan.fileName();
        Choose(copy, CommandId::OpenPlan);
        savePath.reset();
        picturePath.reset();
        Choose(copy, CommandId::SavePlan);
        Choose(copy, CommandId::SaveMapPicture);
        EXPECT_EQ(proposals.save, plans->filePath("training.kplan"));
        EXPECT_EQ(proposals.picture, plans->filePath("training.png"));
        openPath.reset();
        Choose(copy, CommandId::OpenPlan);
        EXPECT_EQ(proposals.open, plans->path());

        // Once that folder is gone, the next one.
        plans.reset();
        Choose(copy, CommandId::SavePlan);
        EXPECT_EQ(proposals.save, QDir(fallback).filePath("training.kplan"));
        openPath.reset();
        Choose(copy, CommandId::OpenPlan);
        EXPECT_EQ(proposals.open, fallback);

        // The example round's folder is the program's own, no place for the user's plans.
        openPath = ExampleRoundFile();
        Choose(copy, CommandId::OpenPlan);
        Choose(copy, CommandId::SavePlan);
        EXPECT_EQ(proposals.save, QDir(fallback).filePath("de_dust.kplan"));
    }
}

// Plays a host that accepts the join and then relays nothing. The rebuild starts by clearing the
// board and waits for that to come back, so it stops there and reports the plan as incomplete.
TEST_F(PlanWindowTest, AHostThatNeverRelaysEndsTheRebuildWithALine) {
    test::RawHost silent;
    silent.AnswerJoin("Anna", "@Anna&");
    host.session.JoinWith(
        {QStringLiteral("localhost"), QString::number(silent.Port()), {}, QStringLiteral("Anna")});
    // The answer lists Anna with the operator's sign, so the plan is not refused for lack of a
    // right.
    ASSERT_TRUE(test::WaitFor([&] { return host.session.State().IsOperator(); }));
    Plan plan = TrainingPlan();
    plan.scenario = "de_dust";
    WritePlan(QStringLiteral("still.kplan"), plan);
    openPath = PathOf(QStringLiteral("still.kplan"));
    Choose(host, CommandId::OpenPlan);
    const auto sentRemoveAll = [&] {
        return std::count(silent.requests.begin(), silent.requests.end(), "remove_all&");
    };
    // The clearing request has to be out before the clock moves, or the time limit would not yet
    // be running.
    ASSERT_TRUE(test::WaitFor([&] { return sentRemoveAll() == 1; }));
    // Moves the test's clock by the whole time limit, so the timeout comes without really waiting
    // for it.
    host.clock.ms += PlanRebuild::kRelayTimeoutMs;
    EXPECT_TRUE(test::WaitFor([&] {
        return host.Logged(
            QStringLiteral("*** Der Host hat den Plan \"still\" nicht vollständig übernommen"));
    }));
    // The plan has two positions, so a rebuild that carried on would have sent add_object
    // requests.
    EXPECT_EQ(std::count_if(silent.requests.begin(), silent.requests.end(),
                            [](const std::string& r) { return r.starts_with("add_object&"); }),
              0)
        << "nothing after the unanswered request";
}

}  // namespace
}  // namespace kartoplan
