// Editing single lines and text markers through the window, in a session of three: Anna hosts,
// Bert joins with a copy of ours, and Cleo is an older copy that takes each read as one message
// and knows only the original words. Anna selects, recolours, drags and deletes with the mouse
// and the keys, and undoes it all; every board shows the same at every step.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "app/app_folder.h"
#include "app/main_window.h"
#include "app/session_window.h"
#include "map/ui/kind_colors.h"
#include "map/ui/map_view.h"
#include "platform/ui/ui_fonts.h"
#include "protocol/greeting.h"
#include "session/list_rebuild.h"
#include "support/controls.h"
#include "support/map_probe.h"
#include "support/older_copy.h"
#include "support/program_copy.h"
#include "support/raw_host.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::Copy;

// The board as a text: its lines and text markers, numbers as numbers.
std::string Board(const ClientScene& scene) {
    std::string board;
    for (const SceneLine& line : scene.Lines())
        board += "L" + (line.entry ? line.entry->Format() : "?" + line.wire) + " ";
    for (const SceneText& text : scene.Texts())
        board += "T" + (text.entry ? text.entry->Format() : "?" + text.wire) + " ";
    return board;
}

class BoardEditsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InstallUiFonts(); }

    void SetUp() override {
        anna.session.HostOnPort(
            {QStringLiteral("Planung"), {}, QStringLiteral("Anna"), QStringLiteral("0")}, 0);
        ASSERT_TRUE(test::WaitFor([&] { return anna.Users() == QStringList{"@Anna"}; }));
        const quint16 port = anna.session.Session().Port();
        anna.session.LoadSceneFile(AppFolder() + QStringLiteral("Szenarios/de_dust.jpg"));
        ASSERT_TRUE(test::WaitFor([&] { return test::PictureShown(anna.session.Map()); }));
        // A plan someone made; with a pointer stored, a join's chain ends at its answer, and
        // the greeting follows.
        for (const char* plan : {"drawline&100&100&300&120&1&", "drawline&120&300&500&320&2&",
                                 "drawline&600&200&700&500&6&", "drawtext&Rauch&400&400&460&380&3&",
                                 "drawtext&Flash&700&100&760&120&5&", "set_pointer&800&600&"}) {
            anna.session.Session().Send(plan);
        }
        ASSERT_TRUE(test::WaitFor([&] { return anna.session.State().scene.Pointer(); }));
        // The older copy joins the plan, as it would read it whole.
        bert.session.JoinWith(
            {QStringLiteral("localhost"), QString::number(port), {}, QStringLiteral("Bert")});
        cleo = std::make_unique<test::OlderCopy>(port, "Cleo");
        ASSERT_TRUE(test::WaitFor([&] {
            return anna.Users() == QStringList({"@Anna", "Bert", "Cleo"}) &&
                   test::PictureShown(bert.session.Map()) && cleo->state.scene.Pointer();
        }));
        // Anna's and Bert's copies greet the host once their joins are done; Anna's, which
        // ended without a pointer, once the wait for its answer is over on her clock.
        anna.clock.ms += ServerMessageDispatcher::kPointerAnswerWaitMs;
        ASSERT_TRUE(test::WaitFor([&] {
            return anna.session.State().host.Has("edit") && bert.session.State().host.Has("edit");
        }));
        ASSERT_TRUE(Shows(kPlan));
        anna.window.MapArea()->SetZoomByHand(MapZoom(1.0));
        bert.window.MapArea()->SetZoomByHand(MapZoom(0.5));
    }

    bool AllShow(std::string_view board) const {
        return Board(anna.session.State().scene) == board &&
               Board(bert.session.State().scene) == board && Board(cleo->state.scene) == board;
    }
    // Waits until every board shows it, and says what each shows when they do not. The host's
    // clock is Anna's: it runs on to what the host waits for, the pauses between the messages
    // of an older copy's lists.
    ::testing::AssertionResult Shows(std::string_view board) {
        const auto done = [&] {
            const int64_t due = anna.session.Session().Host().NextDeadlineMs();
            if (due >= 0 && due <= anna.clock.ms + ListRebuild::kPauseMs)
                anna.clock.ms = std::max(anna.clock.ms, due);
            return AllShow(board);
        };
        if (test::WaitFor(done))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "Anna: " << Board(anna.session.State().scene)
                                             << "\nBert: " << Board(bert.session.State().scene)
                                             << "\nCleo: " << Board(cleo->state.scene);
    }

    QWidget& Picture() { return test::MapPicture(anna.session.Map()); }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(&Picture(), button, {}, at);
    }
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(&Picture(), Qt::LeftButton, {}, from);
        QTest::mouseMove(&Picture(), (from + to) / 2);
        QTest::mouseMove(&Picture(), to);
        QTest::mouseRelease(&Picture(), Qt::LeftButton, {}, to);
    }
    // A key typed where the window's keys go: the chat input has the focus, in Anna's window,
    // the active one.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        anna.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&anna.window));
        QTest::keyClick(test::Find<QLineEdit>(anna.window, "edi_chat"), key, modifiers);
    }
    // A selection shows as its command: "Auswahl löschen" is enabled.
    static bool Selected(const Copy& copy) { return copy.Enabled(CommandId::DeleteSelection); }
    // Pixels in the colour of the smoke marker's label, where it stands on the map as shown.
    static int LabelPixels(Copy& copy) {
        QCoreApplication::processEvents();  // the picture paints at the next turn
        const MapView& map = copy.session.Map();
        const QRect label = map.Zoom().ToView(QRect(466, 370, 34, 22));
        const QImage shown = test::MapPicture(map).grab(label).toImage();
        // Shown smaller, the label is blended with the map around it: purple all the same.
        int count = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb p = shown.pixel(x, y);
                count += qRed(p) - qGreen(p) > 60 && qBlue(p) - qGreen(p) > 60 ? 1 : 0;
            }
        }
        return count;
    }

    static constexpr std::string_view kPlan =
        "L100&100&300&120&1& L120&300&500&320&2& L600&200&700&500&6& TRauch&400&400&460&380&3& "
        "TFlash&700&100&760&120&5& ";

    Copy anna;
    Copy bert;
    std::unique_ptr<test::OlderCopy> cleo;
};

// Done when a new user selects a line in the middle of a plan, recolours it, drags its end,
// deletes a text marker, undoes all three, and the second copy and the older copy show the same
// board at every step.
TEST_F(BoardEditsTest, SelectRecolourDragDeleteAndUndoAllWhileEveryBoardIsTheSame) {
    // The middle line, selected: the pointer stays where it was. The outline shows on the
    // screen of this copy, never in the board's picture that is saved and copied.
    const QImage board = anna.session.Map().Canvas().Picture();
    const QImage screen = test::MapPicture(anna.session.Map()).grab().toImage();
    const QImage bertsScreen = test::MapPicture(bert.session.Map()).grab().toImage();
    Click({310, 310});
    EXPECT_TRUE(Selected(anna));
    EXPECT_EQ(anna.session.Map().Canvas().Picture(), board);
    EXPECT_NE(test::MapPicture(anna.session.Map()).grab().toImage(), screen);
    EXPECT_EQ(test::MapPicture(bert.session.Map()).grab().toImage(), bertsScreen);
    ASSERT_TRUE(Shows(kPlan));
    EXPECT_EQ(anna.session.State().scene.Pointer(), (PointerPoint{800, 600}));

    // A colour button recolours the selection.
    anna.window.findChild<QAction*>(QStringLiteral("tbtRed"))->trigger();
    const std::string red =
        "L100&100&300&120&1& L120&300&500&320&4& L600&200&700&500&6& TRauch&400&400&460&380&3& "
        "TFlash&700&100&760&120&5& ";
    ASSERT_TRUE(Shows(red));
    EXPECT_TRUE(anna.Enabled(CommandId::Undo));

    // Its end dragged; the selection follows the line to where it went.
    Drag({500, 320}, {540, 360});
    const std::string dragged =
        "L100&100&300&120&1& L120&300&540&360&4& L600&200&700&500&6& TRauch&400&400&460&380&3& "
        "TFlash&700&100&760&120&5& ";
    ASSERT_TRUE(Shows(dragged));
    EXPECT_TRUE(Selected(anna));

    // A text marker by its label, deleted with the Delete key from the empty chat input.
    ASSERT_GT(LabelPixels(anna), 0);
    ASSERT_GT(LabelPixels(bert), 0);
    Click({478, 380});
    Key(Qt::Key_Delete);
    const std::string deleted =
        "L100&100&300&120&1& L120&300&540&360&4& L600&200&700&500&6& TFlash&700&100&760&120&5& ";
    ASSERT_TRUE(Shows(deleted));
    EXPECT_FALSE(Selected(anna));
    // Gone from the pictures too, also where the map is shown smaller than its pixels.
    EXPECT_EQ(LabelPixels(anna), 0);
    EXPECT_EQ(LabelPixels(bert), 0);

    // Undone one by one with Ctrl+Z, each board of the way back on every copy.
    for (const std::string& before : {dragged, red, std::string(kPlan)}) {
        Key(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(Shows(before));
    }
    EXPECT_FALSE(anna.Enabled(CommandId::Undo));
    // And redone with Ctrl+Y and Ctrl+Shift+Z.
    Key(Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(Shows(red));
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(Shows(dragged));

    // The older copy read every message on its own and never one of our words.
    for (const std::string& read : cleo->reads) {
        EXPECT_FALSE(read.starts_with("edit_") || read.starts_with("delete_") ||
                     read.starts_with("insert_") || read.starts_with("hello&"))
            << read;
    }
}

// The selection's popup deletes and recolours; a right click elsewhere selects nothing.
TEST_F(BoardEditsTest, ThePopupDeletesAndRecolours) {
    Click({650, 350}, Qt::RightButton);  // on the yellow line
    ASSERT_TRUE(Selected(anna));
    EXPECT_TRUE(
        test::WaitFor([&] { return test::Find<QMenu>(anna.window, "pmItem")->isVisible(); }));
    test::Find<QMenu>(anna.window, "pmItem")->hide();
    anna.window.findChild<QAction*>(QStringLiteral("mnItemColour1"))->trigger();
    ASSERT_TRUE(
        Shows("L100&100&300&120&1& L120&300&500&320&2& L600&200&700&500&1& "
              "TRauch&400&400&460&380&3& TFlash&700&100&760&120&5& "));
    anna.window.findChild<QAction*>(QStringLiteral("mnItemDelete"))->trigger();
    ASSERT_TRUE(
        Shows("L100&100&300&120&1& L120&300&500&320&2& TRauch&400&400&460&380&3& "
              "TFlash&700&100&760&120&5& "));
    Click({50, 600}, Qt::RightButton);
    EXPECT_FALSE(Selected(anna));
}

// Keys the chat input takes for itself stay there while it holds text.
TEST_F(BoardEditsTest, TheChatInputKeepsItsOwnUndoWhileItHoldsText) {
    Click({310, 310});
    anna.window.findChild<QAction*>(QStringLiteral("tbtRed"))->trigger();
    ASSERT_TRUE(test::WaitFor([&] { return anna.Enabled(CommandId::Undo); }));
    auto* input = test::Find<QLineEdit>(anna.window, "edi_chat");
    QTest::keyClicks(input, QStringLiteral("Hallo"));
    Key(Qt::Key_Delete);
    EXPECT_TRUE(Selected(anna));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(input->text().isEmpty());        // the typing undone
    EXPECT_TRUE(anna.Enabled(CommandId::Undo));  // nothing undone on the board
    EXPECT_NE(Board(anna.session.State().scene).find("L120&300&500&320&4&"), std::string::npos);
}

// "Alles löschen" asks first; only a yes clears the board, and the history with it.
TEST_F(BoardEditsTest, RemoveAllAsksFirst) {
    Click({310, 310});
    anna.window.findChild<QAction*>(QStringLiteral("tbtRed"))->trigger();
    ASSERT_TRUE(test::WaitFor([&] { return anna.Enabled(CommandId::Undo); }));
    anna.boxes->answer = Answer::No;
    anna.window.Command(CommandId::RemoveAll)->trigger();
    ASSERT_EQ(anna.boxes->warnings.size(), 1u);
    EXPECT_TRUE(anna.boxes->warnings[0].startsWith(QStringLiteral("Alles löschen?")));
    anna.session.Session().Send("set_pointer&1&1&");  // a later relay, to wait for
    ASSERT_TRUE(test::WaitFor([&] {
        return anna.session.State().scene.Pointer() == PointerPoint{1, 1};
    }));
    EXPECT_FALSE(anna.session.State().scene.Lines().empty());

    anna.boxes->answer = Answer::Yes;
    anna.window.Command(CommandId::RemoveAll)->trigger();
    ASSERT_TRUE(Shows(""));
    EXPECT_FALSE(anna.Enabled(CommandId::Undo));
}

// Without the edit right nothing is selected, nor undone.
TEST_F(BoardEditsTest, WithoutTheEditRightNothingIsSelected) {
    QTest::mouseClick(&test::MapPicture(bert.session.Map()), Qt::LeftButton, {}, {155, 155});
    EXPECT_FALSE(Selected(bert));
    EXPECT_FALSE(bert.Enabled(CommandId::Undo));
    // Raised to editor, the same click selects the line.
    anna.Moderate(QStringLiteral("Bert"), &TfrmMain::pmEdClick);
    ASSERT_TRUE(test::WaitFor([&] { return bert.session.State().CanEdit(); }));
    QTest::mouseClick(&test::MapPicture(bert.session.Map()), Qt::LeftButton, {}, {155, 155});
    EXPECT_TRUE(Selected(bert));
    // Lowered again, the selection goes with the right.
    anna.Moderate(QStringLiteral("*Bert"), &TfrmMain::pmUsClick);
    ASSERT_TRUE(test::WaitFor([&] { return !bert.session.State().CanEdit(); }));
    EXPECT_FALSE(Selected(bert));
}

// A host of the original program knows no edits: the copy offers none, and the tool "Zeigen"
// shows the pointer on a line as it always has.
TEST(BoardEditsAtAnOriginalHost, ZeigenPointsAsBefore) {
    InstallUiFonts();
    test::RawHost raw;
    raw.AnswerJoin("Bert", "*Bert&");
    raw.replies["get_lineslist"] = "send_lineslist&120&300&500&320&2&";
    raw.replies["get_pointer"] = "set_pointer&1&2&";
    Copy bert;
    bert.session.JoinWith(
        {QStringLiteral("localhost"), QString::number(raw.Port()), {}, QStringLiteral("Bert")});
    // The greeting goes unanswered: the host counts as original once the wait is over.
    ASSERT_TRUE(test::WaitFor(
        [&] { return !raw.requests.empty() && raw.requests.back() == GreetingMessage(); }));
    bert.clock.ms += ServerMessageDispatcher::kGreetingAnswerMs;
    ASSERT_TRUE(test::WaitFor(
        [&] { return bert.session.State().host.kind == HostFeatures::Kind::Original; }));
    QTest::mouseClick(&test::MapPicture(bert.session.Map()), Qt::LeftButton, {}, {310, 310});
    EXPECT_FALSE(bert.Enabled(CommandId::DeleteSelection));
    ASSERT_TRUE(test::WaitFor([&] { return raw.requests.back() == "set_pointer&310&310&"; }));
    EXPECT_FALSE(bert.Enabled(CommandId::Undo));
}

}  // namespace
}  // namespace kartoplan
