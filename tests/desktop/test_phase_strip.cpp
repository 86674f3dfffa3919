// The phases of a board through the window, offline: the strip's and the menu's commands change
// the round as a user expects (a copy of the current phase, delete after a question, reorder by
// a drop and by the model's call, Alt+Left / Alt+Right), the dialogs' input is checked against
// the round's bounds and asked again as typed (from the menu and the chip menu), "Abspielen" steps
// through the phases at their round times, the glide ends on the exact board and is left out with
// "Phasen animieren" off, and the note and the round time show.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>

#include "app/phase_actions.h"
#include "app/phase_commands.h"
#include "map/plan_file.h"
#include "map/ui/map_view.h"
#include "map/ui/phase_input.h"
#include "map/ui/phase_strip.h"
#include "platform/ui/ui_fonts.h"
#include "support/program_copy.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::Find;

// Gives the answers the test lined up, then cancels; remembers what each dialog was shown.
class ScriptedQuestions final : public PhaseQuestions {
  public:
    explicit ScriptedQuestions(std::deque<QString>& answers, std::vector<QString>& shown)
        : answers_(answers), shown_(shown) {}
    std::optional<QString> Ask(QWidget*, PhaseField, const QString&,
                               const QString& typed) override {
        shown_.push_back(typed);
        if (answers_.empty())
            return std::nullopt;
        QString answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

  private:
    std::deque<QString>& answers_;
    std::vector<QString>& shown_;
};

Plan Board() {
    Plan plan;
    plan.scenario = "de_dust";
    plan.positions = {{0, 120, 340, "Alpha", "CT"}, {0, 600, 200, "Bravo", "TT"}};
    plan.lines = {{10, 20, 300, 400, "3"}, {50, 60, 70, 80, "6"}};
    plan.texts = {{"Smoke B", 500, 100, 560, 120, "4"}};
    plan.pointer = PointerPoint{400, 300};
    return plan;
}

class PhaseStripTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InstallUiFonts(); }

    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        const QString path = folder_.filePath(QStringLiteral("board.kplan"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(FormatPlan(Board())));
        file.close();
        copy.session.OpenFile(path);
        ASSERT_TRUE(copy.session.State().offlineBoard);
        copy.session.PhaseDialogs().SetQuestions(
            std::make_unique<ScriptedQuestions>(answers, shown));
        ASSERT_TRUE(test::WaitFor([&] { return Strip()->isVisible(); }));
        SetAnimate(false);
    }

    const ClientRound& Round() const { return copy.session.State().round; }
    PhaseActions& Actions() { return copy.session.Phases(); }
    QWidget* Strip() { return Find<QWidget>(copy.window, "phaseStrip"); }
    QListWidget* Chips() { return Find<QListWidget>(copy.window, "phaseChips"); }
    QStringList ChipTexts() {
        QTest::qWait(0);  // the strip follows the round at the next turn of the event loop
        QStringList texts;
        for (int row = 0; row < Chips()->count(); ++row)
            texts << Chips()->item(row)->text();
        return texts;
    }
    QStringList Names() const {
        QStringList names;
        for (std::size_t i = 0; i < Round().Count(); ++i)
            names << QString::fromStdString(Round().At(i).name);
        return names;
    }
    void Choose(CommandId command) {
        ASSERT_TRUE(copy.Enabled(command)) << CommandOf(command).name;
        copy.window.Command(command)->trigger();
    }
    void SetAnimate(bool on) {
        if (copy.window.IsChecked(CommandId::AnimatePhases) != on)
            copy.window.Command(CommandId::AnimatePhases)->trigger();
    }
    // Three phases "A", "B", "C", the first current.
    void ThreePhases() {
        ASSERT_TRUE(Actions().Rename(0, "A"));
        ASSERT_TRUE(Actions().Add());
        ASSERT_TRUE(Actions().Rename(1, "B"));
        ASSERT_TRUE(Actions().Add());
        ASSERT_TRUE(Actions().Rename(2, "C"));
        ASSERT_TRUE(Actions().Show(0));
    }

    QTemporaryDir folder_;
    std::deque<QString> answers;
    std::vector<QString> shown;
    test::Copy copy;
};

TEST_F(PhaseStripTest, ABoardShowsOnePhaseAndAddingCopiesTheCurrentOne) {
    EXPECT_EQ(ChipTexts(), QStringList{"Phase 1"});
    Actions().SetTime(0, 100);
    QTest::mouseClick(Find<QPushButton>(copy.window, "btnPhaseAdd"), Qt::LeftButton);

    ASSERT_EQ(Round().Count(), 2u);
    EXPECT_EQ(Round().Current(), 1u);
    // The copy keeps the board, each position with its name and team, but not name or time.
    EXPECT_EQ(Round().BoardOf(0), Round().BoardOf(1));
    EXPECT_EQ(Round().At(1).roundSeconds, std::nullopt);
    EXPECT_EQ(ChipTexts(), (QStringList{"Phase 1\n1:40", "Phase 2"}));
    EXPECT_EQ(Chips()->currentRow(), 1);
    // Every chip gets its picture.
    EXPECT_TRUE(test::WaitFor(
        [&] { return !Chips()->item(0)->icon().isNull() && !Chips()->item(1)->icon().isNull(); }));
}

TEST_F(PhaseStripTest, DeletingAsksFirstAndANoKeepsThePhase) {
    ThreePhases();
    Actions().Show(1);
    copy.boxes->answer = Answer::No;
    Choose(CommandId::PhaseDelete);
    // A warning, whose Escape keeps the phase: a deleted one cannot be brought back.
    ASSERT_EQ(copy.boxes->warnings.size(), 1u);
    EXPECT_TRUE(copy.boxes->warnings.back().contains("\"B\""));
    EXPECT_EQ(Names(), (QStringList{"A", "B", "C"}));

    copy.boxes->answer = Answer::Yes;
    Choose(CommandId::PhaseDelete);
    EXPECT_EQ(Names(), (QStringList{"A", "C"}));
    EXPECT_EQ(ChipTexts(), (QStringList{"A", "C"}));
}

TEST_F(PhaseStripTest, ADropOrTheModelCallReordersThePhasesAndTheCurrentOneStays) {
    ThreePhases();
    // What a drop of the first chip onto the last says.
    emit Find<PhaseStrip>(copy.window, "phaseStrip")->MoveChosen(0, 2);
    EXPECT_EQ(Names(), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(Round().Current(), 2u);
    EXPECT_EQ(ChipTexts(), (QStringList{"B", "C", "A"}));

    EXPECT_TRUE(Actions().Move(2, 0));
    EXPECT_EQ(Names(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(Round().Current(), 0u);
    EXPECT_TRUE(test::WaitFor([&] { return Chips()->currentRow() == 0; }));
}

TEST_F(PhaseStripTest, AltLeftAndAltRightStepThroughThePhasesAndStopAtTheEnds) {
    ThreePhases();
    copy.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&copy.window));
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(&copy.window, key, Qt::AltModifier);
        return Round().Current();
    };
    EXPECT_EQ(press(Qt::Key_Right), 1u);
    EXPECT_EQ(press(Qt::Key_Right), 2u);
    EXPECT_EQ(press(Qt::Key_Right), 2u);
    EXPECT_EQ(press(Qt::Key_Left), 1u);
    EXPECT_EQ(press(Qt::Key_Left), 0u);
    EXPECT_EQ(press(Qt::Key_Left), 0u);
    // The board on the map is the phase's own.
    Actions().Show(1);
    EXPECT_EQ(PlanOf(copy.session.State().scene).positions.size(), 2u);
}

TEST_F(PhaseStripTest, DialogInputBeyondTheBoundsIsRefusedWithAReasonAndAskedAgain) {
    struct Case {
        CommandId command;
        QString bad;
        const char* reason;
        QString good;
    };
    const Case cases[] = {
        {CommandId::PhaseRename, QString(33, QLatin1Char('x')), "höchstens 32 Zeichen",
         QString(32, QLatin1Char('y'))},
        {CommandId::PhaseRename, QStringLiteral("A&B"), "\"&\"", QStringLiteral("  Execute ")},
        {CommandId::PhaseRename, QStringLiteral("Ω"), "\"Ω\"", QString()},
        {CommandId::PhaseTime, QStringLiteral("1:7"), "m:ss", QStringLiteral("1:40")},
        {CommandId::PhaseTime, QStringLiteral("10:00"), "9:59", QString()},
        {CommandId::PhaseNote, QString(1025, QLatin1Char('n')), "höchstens 1024 Zeichen",
         QStringLiteral("Smoke Mitte\nDann B")},
        {CommandId::PhaseNote, QStringLiteral("a\tb"), "Steuerzeichen", QString(1024, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad.left(12).toStdString());
        const Phase before = Round().At(0);
        const std::size_t errors = copy.boxes->errors.size();
        answers = {c.bad};
        Choose(c.command);
        ASSERT_EQ(copy.boxes->errors.size(), errors + 1);
        EXPECT_TRUE(copy.boxes->errors.back().contains(QString::fromUtf8(c.reason)))
            << copy.boxes->errors.back().toStdString();
        EXPECT_EQ(Round().At(0), before);
        // Asked again with what was typed.
        EXPECT_EQ(shown.back(), c.bad);

        answers = {c.bad, c.good};
        Choose(c.command);
        const Phase& after = Round().At(0);
        const std::string good = CheckPhaseNote(c.good).value.value_or("?");
        if (c.command == CommandId::PhaseRename)
            EXPECT_EQ(after.name, c.good.trimmed().toStdString());
        else if (c.command == CommandId::PhaseTime)
            EXPECT_EQ(after.roundSeconds, c.good.isEmpty() ? std::nullopt : std::optional(100));
        else
            EXPECT_EQ(after.note, good);
    }
}

// The chip menu's "Umbenennen..." of a phase other than the current one: each refused name is
// shown again as typed, and the accepted one names that phase.
TEST_F(PhaseStripTest, RenamingFromTheChipMenuAsksAgainWithTheRefusedName) {
    ThreePhases();
    ASSERT_EQ(ChipTexts().size(), 3);
    const std::size_t errors = copy.boxes->errors.size();
    const QString tooLong(33, QLatin1Char('x'));
    shown.clear();
    answers = {QStringLiteral("Plant & Retake"), tooLong, QStringLiteral("Retake")};
    emit Chips()->customContextMenuRequested(Chips()->visualItemRect(Chips()->item(1)).center());
    QMenu* menu = nullptr;
    ASSERT_TRUE(test::WaitFor([&] {
        menu = Strip()->findChild<QMenu*>();
        return menu != nullptr && menu->isVisible();
    }));
    QAction* rename = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Umbenennen..."))
            rename = action;
    }
    ASSERT_NE(rename, nullptr);
    rename->trigger();
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("B"), QStringLiteral("Plant & Retake"),
                                           tooLong}));
    EXPECT_EQ(copy.boxes->errors.size(), errors + 2);
    EXPECT_EQ(Names(), (QStringList{"A", "Retake", "C"}));
    EXPECT_EQ(Round().Current(), 0u);
    menu->close();
}

TEST_F(PhaseStripTest, TheNoteAndTheRoundTimeOfTheCurrentPhaseShow) {
    ThreePhases();
    Actions().SetNote(1, "Smoke Mitte\nDann B");
    Actions().SetTime(1, 85);
    auto* time = Find<QLabel>(copy.window, "roundTime");
    auto* note = Find<QLabel>(copy.window, "phaseNote");
    EXPECT_TRUE(test::WaitFor([&] { return note->text().isEmpty() && time->isHidden(); }));
    Actions().Next();
    EXPECT_TRUE(test::WaitFor([&] { return note->text() == "Smoke Mitte\nDann B"; }));
    EXPECT_TRUE(time->isVisible());
    EXPECT_EQ(time->text(), "1:25");
    EXPECT_EQ(ChipTexts()[1], "B\n1:25");
}

TEST_F(PhaseStripTest, PlayingHoldsEachPhaseForItsRoundTimeAndAnyCommandStopsIt) {
    ThreePhases();
    Actions().SetTime(0, 115);
    Actions().SetTime(1, 100);
    auto* timer = copy.session.Phases().findChild<QTimer*>(QStringLiteral("phasePlay"));
    ASSERT_NE(timer, nullptr);
    auto* play = Find<QPushButton>(copy.window, "btnPhasePlay");

    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(Actions().Playing());
    EXPECT_EQ(play->text(), "Anhalten");
    EXPECT_EQ(Round().Current(), 0u);
    EXPECT_EQ(timer->interval(), 15000);  // 1:55 to 1:40
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(Round().Current(), 1u);
    EXPECT_EQ(timer->interval(), 3000);  // C has no time
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(Round().Current(), 2u);
    EXPECT_FALSE(Actions().Playing());
    EXPECT_EQ(play->text(), "Abspielen");

    // From the last phase a play starts at the first; a step by hand stops it.
    Choose(CommandId::PhasePlay);
    EXPECT_EQ(Round().Current(), 0u);
    ASSERT_TRUE(Actions().Playing());
    Choose(CommandId::PhaseNext);
    EXPECT_FALSE(Actions().Playing());
    EXPECT_EQ(Round().Current(), 1u);
}

TEST_F(PhaseStripTest, TheGlideEndsOnTheExactBoardAndIsLeftOutWhenTurnedOff) {
    // The second phase: Alpha moved, a line gone, the pointer elsewhere.
    Actions().Add();
    ClientScene& scene = const_cast<ClientScene&>(copy.session.State().scene);
    scene.MovePosition(0, 300, 500);
    scene.RemoveLastLine();
    scene.SetPointer({100, 100});
    Actions().Show(0);
    MapView& map = copy.session.Map();

    Actions().Show(1);
    EXPECT_FALSE(map.Gliding());
    ASSERT_TRUE(test::WaitFor([&] { return !copy.MapPixels().isNull(); }));
    QTest::qWait(50);
    const QImage still = copy.MapPixels();

    Actions().Show(0);
    SetAnimate(true);
    Actions().Show(1);
    ASSERT_TRUE(map.Gliding());
    auto* overlay = Find<QWidget>(map, "phaseGlide");
    EXPECT_TRUE(overlay->isVisible());
    ASSERT_TRUE(test::WaitFor([&] { return !map.Gliding(); }));
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(copy.MapPixels(), still);
}

TEST(PhaseInput, NamesTimesAndNotesAreCheckedAgainstTheRoundsBounds) {
    EXPECT_EQ(CheckPhaseName(QStringLiteral("  Ausführung ")).value, "Ausf\xFChrung");
    EXPECT_EQ(CheckPhaseName(QString()).value, "");
    EXPECT_FALSE(CheckPhaseName(QStringLiteral("a\x01")).value);
    EXPECT_EQ(CheckRoundTime(QStringLiteral(" 0:05 ")).value, std::optional(std::optional(5)));
    EXPECT_EQ(CheckRoundTime(QString()).value, std::optional<std::optional<int>>(std::in_place));
    for (const char* bad : {"1:60", "140", "1:4", "-1:00", "x:yz"})
        EXPECT_FALSE(CheckRoundTime(QString::fromLatin1(bad)).value) << bad;
    EXPECT_EQ(CheckPhaseNote(QStringLiteral("eins\r\nzwei\rdrei")).value, "eins\nzwei\ndrei");
    // A character of two bytes in UTF-8 is one in Windows-1252.
    EXPECT_TRUE(CheckPhaseNote(QString(1024, QChar(0xE4))).value);
}

}  // namespace
}  // namespace kartoplan
