// Two program copies in one process, one hosting and one joining over loopback, driven through
// their windows: user list and Roles, chat, a scenario with items relayed from a scripted raw-TCP
// editor, the popup's selection rule, and every way a session ends. Also the hosting and joining
// errors and what the window makes of bad or replacing messages from a host.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "app/app_folder.h"
#include "app/live_phases.h"
#include "app/main_window.h"
#include "app/phase_actions.h"
#include "app/phase_commands.h"
#include "app/session_window.h"
#include "chat/chat_log_rules.h"
#include "map/client_scene.h"
#include "map/ui/kind_colors.h"
#include "map/ui/map_view.h"
#include "map/ui/position_marker.h"
#include "platform/ui/ui_fonts.h"
#include "protocol/greeting.h"
#include "support/controls.h"
#include "support/fake_clock.h"
#include "support/jumping_events.h"
#include "support/map_probe.h"
#include "support/memory_settings_store.h"
#include "support/program_copy.h"
#include "support/raw_host.h"
#include "support/raw_peer.h"
#include "support/recording_boxes.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

// Built from the idle caption, " - " and the session name that Host() passes, so a new name there
// has to be carried into this constant as well.
const QString kSessionCaption = QStringLiteral("Kartoplan Beta 4 - Planung");
const QString kIdleCaption = QStringLiteral("Kartoplan Beta 4");
const QString kPassword = QStringLiteral("geheim");

using test::Copy;

// Each test gets a freshly built fixture, so no log, role or scene carries over from another test.
// Whatever has to travel between the copies is awaited with WaitFor before it is checked; a check
// without a wait says that the effect must be there as soon as the call returns.
class SessionWindowTest : public ::testing::Test {
  protected:
    // Runs once before the first fixture is built, so the fonts are in place before any window
    // exists.
    static void SetUpTestSuite() { InstallUiFonts(); }

    // Port 0 lets the system pick a free port, which keeps tests from colliding with each other or
    // with a running program. It has to go through HostOnPort, because HostWith turns a typed "0"
    // away with an error box.
    void Host() {
        host.session.HostOnPort(
            {QStringLiteral("Planung"), kPassword, QStringLiteral("Anna"), QStringLiteral("0")}, 0);
        // The list shows "@Anna" only once the host's own client has joined as operator, so the
        // session is ready for others when this returns. The ASSERT macros need a void function,
        // which is why the port is handed over in a field.
        ASSERT_TRUE(test::WaitFor([&] { return host.Users() == QStringList{"@Anna"}; }));
        port = host.session.Session().Port();
    }
    // Needs Host() first for the port. It only starts the join and waits for nothing, so the same
    // helper serves joins that succeed and joins that are refused; each caller waits for the
    // outcome it expects.
    void Join(Copy& copy, const QString& name, const QString& password = kPassword) {
        copy.session.JoinWith({QStringLiteral("localhost"), QString::number(port), password, name});
    }
    // Waits for both lists, because host and guest learn of the newcomer separately and either may
    // be first. "Bert" carries no prefix here: he has no role yet.
    void HostAndJoin() {
        Host();
        Join(guest, QStringLiteral("Bert"));
        ASSERT_TRUE(test::WaitFor([&] {
            return host.Users() == QStringList{"@Anna", "Bert"} &&
                   guest.Users() == QStringList{"@Anna", "Bert"};
        }));
    }
    // Describes a copy with no trace of a session left, and serves both as a wait condition and as
    // a final check. A join that is still waiting does not count as idle, since it keeps
    // QuitSession on. The chat log is left out on purpose: it outlives the session.
    static bool IsIdle(Copy& copy) {
        SessionWindow& s = copy.session;
        return !s.ClientActive() && !s.HostActive() && copy.window.windowTitle() == kIdleCaption &&
               copy.Users().isEmpty() && s.State().scene.Scenario().empty() &&
               !test::PictureShown(s.Map()) && s.Map().Markers().empty() &&
               copy.Enabled(CommandId::HostSession) && copy.Enabled(CommandId::JoinSession) &&
               !copy.Enabled(CommandId::StopSession) && !copy.Enabled(CommandId::QuitSession) &&
               !test::Find<QLineEdit>(copy.window, "edi_chat")->isEnabled();
    }

    Copy host;
    Copy guest;
    // 0 until Host() has stored the port the system chose.
    quint16 port = 0;
};

// One long session whose steps build on each other: Bert needs a role before he can chat, the
// scenario has to be loaded before items are drawn on it, and the late copy joins only when there
// is a full scene to receive.
TEST_F(SessionWindowTest, HostAndGuestChatChangeRolesAndShowTheSameRelayedScene) {
    HostAndJoin();
    for (Copy* copy : {&host, &guest})
        EXPECT_EQ(copy->window.windowTitle(), kSessionCaption);
    // The hosting copy ends its session with StopSession, a joined one with QuitSession; neither
    // is offered the other's command.
    EXPECT_TRUE(host.Enabled(CommandId::StopSession));
    EXPECT_FALSE(host.Enabled(CommandId::QuitSession));
    EXPECT_TRUE(host.Enabled(CommandId::LoadScene));
    EXPECT_TRUE(guest.Enabled(CommandId::QuitSession));
    EXPECT_FALSE(guest.Enabled(CommandId::LoadScene));
    EXPECT_FALSE(guest.Enabled(CommandId::HostSession));
    EXPECT_TRUE(test::Find<QLineEdit>(guest.window, "edi_chat")->isEnabled());

    // A newcomer has Role none until the operator raises him.
    guest.Say(QStringLiteral("Hallo"));
    // Checked without a wait: the refusal has to be in the log by the time Say returns.
    EXPECT_TRUE(guest.Logged(QStringLiteral("*** Du kannst im Moment nicht sprechen.")));
    // The role shows as a prefix in the user list: none for a newcomer, "*" for an editor, "@" for
    // an operator. The wait covers both lists, as the change has to reach the guest too.
    host.Moderate(QStringLiteral("Bert"), &TfrmMain::pmEdClick);
    ASSERT_TRUE(test::WaitFor([&] {
        return host.Users() == QStringList{"@Anna", "*Bert"} &&
               guest.Users() == QStringList{"@Anna", "*Bert"};
    }));
    for (Copy* copy : {&host, &guest})
        EXPECT_TRUE(copy->Logged(QStringLiteral(" ** Anna macht Bert zum Editor.")));
    guest.Say(QStringLiteral("Hallo Anna"));
    host.Say(QStringLiteral("Hallo Bert"));
    // Each line is looked for in the other copy's log, not the sender's, so both directions of the
    // relay are proved.
    ASSERT_TRUE(test::WaitFor([&] {
        return host.Logged(QStringLiteral("<Bert> Hallo Anna")) &&
               guest.Logged(QStringLiteral("<Anna> Hallo Bert"));
    }));

    // The picture's offer keeps clear of the chat just sent, on the copy's own clock.
    host.clock.ms += ServerMessageDispatcher::kAfterOpenTailMs;
    host.session.LoadSceneFile(AppFolder() + QStringLiteral("Szenarios/de_dust.jpg"));
    ASSERT_TRUE(test::WaitFor([&] {
        return test::PictureShown(host.session.Map()) && test::PictureShown(guest.session.Map());
    }));
    for (Copy* copy : {&host, &guest}) {
        // The scenario goes by the file's base name: "Szenarios/de_dust.jpg" becomes "de_dust" on
        // both sides.
        EXPECT_EQ(copy->session.State().scene.Scenario(), "de_dust");
        EXPECT_TRUE(copy->Logged(QStringLiteral("** Lade Szenario \"de_dust\" ...")));
    }
    EXPECT_TRUE(guest.Enabled(CommandId::RemoveAll));  // an editor with a scenario shown

    // A participant speaking the protocol on a bare socket, as a map editor would.
    test::RawPeer editor(port);
    ASSERT_TRUE(editor.Join("Carl", kPassword.toUtf8()));
    // Carl has to be on the host's list before he can be picked there by name.
    ASSERT_TRUE(test::WaitFor([&] { return host.Users().contains(QStringLiteral("Carl")); }));
    host.Moderate(QStringLiteral("Carl"), &TfrmMain::pmEdClick);
    // Only after this announcement is Carl known to be an editor. Drawing messages sent earlier
    // would come from a participant without a role.
    ASSERT_TRUE(editor.Receives("Anna macht Carl zum Editor."));
    // Each field ends with "&". The line runs from 10,20 to 300,400 in kind 3, and the pixel check
    // further down relies on that start point and kind.
    editor.Send("drawline&10&20&300&400&3&");
    editor.Send("drawtext&Rauch&500&100&600&150&3&");
    editor.Send("add_object&200&150&Rush&CT&");
    editor.Send("set_pointer&400&300&");
    // All four items are tested in one condition on both copies, because they arrive one after the
    // other and the scene is complete only when the last one is in.
    ASSERT_TRUE(test::WaitFor([&] {
        for (Copy* copy : {&host, &guest}) {
            MapView& map = copy->session.Map();
            const ClientScene& scene = copy->session.State().scene;
            if (scene.Lines().size() != 1 || scene.Texts().size() != 1 ||
                map.Markers().size() != 1 || test::PointerTip(map) != QPoint(400, 300))
                return false;
        }
        return true;
    }));
    // The copies are compared with each other here; ItemsFromTheWireLandOnTheirPixels checks
    // against fixed coordinates.
    EXPECT_EQ(host.session.Map().Markers().front()->pos(),
              guest.session.Map().Markers().front()->pos());
    EXPECT_EQ(guest.session.State().scene.Positions().front().name, "Rush");
    EXPECT_TRUE(test::WaitFor([&] {
        return test::MapPicture(host.session.Map()).grab().toImage().pixel(10, 20) ==
               KindColor("3");
    })) << "the smoke line's first pixel";
    // Both copies show the same picture; the pointer may still wait for its frame.
    EXPECT_TRUE(test::WaitFor([&] { return host.MapPixels() == guest.MapPixels(); }));

    // A copy joining now gets the scene as a snapshot and shows it the same way.
    Copy late;
    // This copy saw none of the single drawing messages, so whatever it shows comes from what a
    // join delivers. Being local to the test, it is destroyed before the fixture's host.
    Join(late, QStringLiteral("Dora"));
    ASSERT_TRUE(test::WaitFor([&] {
        return late.session.Map().Markers().size() == 1 &&
               late.session.State().scene.Lines().size() == 1 &&
               late.session.State().scene.Texts().size() == 1 &&
               test::PointerTip(late.session.Map()) == QPoint(400, 300);
    }));
    // Equal pixels mean that a scene taken over as a whole is drawn just like one built up message
    // by message.
    EXPECT_TRUE(test::WaitFor([&] { return late.MapPixels() == host.MapPixels(); }));
}

// A line drawn at once after "Szenario laden", while the picture's offer still waits (here
// behind the chat line just sent), belongs to the new scenario: it shows on every board once
// the scenario is loaded, instead of going to the one before and being cleared with it.
TEST_F(SessionWindowTest, ALineDrawnAtOnceAfterALoadStaysOnTheNewScenario) {
    HostAndJoin();
    host.session.LoadSceneFile(AppFolder() + QStringLiteral("Szenarios/de_dust.jpg"));
    ASSERT_TRUE(test::WaitFor([&] {
        return test::PictureShown(host.session.Map()) && test::PictureShown(guest.session.Map());
    }));
    host.Say(QStringLiteral("jetzt training"));
    ASSERT_TRUE(
        test::WaitFor([&] { return guest.Logged(QStringLiteral("<Anna> jetzt training")); }));
    host.session.LoadSceneFile(AppFolder() + QStringLiteral("Szenarios/training.jpg"));
    host.session.Session().Send("drawline&10&20&300&400&3&");
    host.session.Session().Send("drawtext&Rauch&500&100&600&150&3&");
    // What is no board change goes at once; the line has not reached the scenario before.
    host.Say(QStringLiteral("gezeichnet"));
    ASSERT_TRUE(test::WaitFor([&] { return guest.Logged(QStringLiteral("<Anna> gezeichnet")); }));
    EXPECT_TRUE(guest.session.State().scene.Lines().empty());
    // The offer goes out, then set_scene, then what was drawn, each clear of the open tail
    // before it.
    host.clock.ms += ServerMessageDispatcher::kAfterOpenTailMs;
    ASSERT_TRUE(
        test::WaitFor([&] { return guest.session.State().scene.Scenario() == "training"; }));
    host.clock.ms += ServerMessageDispatcher::kAfterOpenTailMs;
    ASSERT_TRUE(test::WaitFor([&] {
        for (Copy* copy : {&host, &guest}) {
            const ClientScene& scene = copy->session.State().scene;
            if (scene.Scenario() != "training" || !scene.PictureShown() ||
                scene.Lines().size() != 1 || scene.Texts().size() != 1)
                return false;
        }
        return true;
    }));
    EXPECT_EQ(guest.session.State().scene.Lines().front().wire, "10&20&300&400&3&");
}

// The tool click sweeps the markers there are; one created afterwards takes the mouse whatever
// tool is down, until the next click on a tool.
TEST_F(SessionWindowTest, AMarkerCreatedUnderTheLineToolTakesTheMouse) {
    // One copy is enough, since the host is also a client of its own session.
    Host();
    host.session.LoadSceneFile(AppFolder() + QStringLiteral("Szenarios/de_dust.jpg"));
    ASSERT_TRUE(test::WaitFor([&] { return test::PictureShown(host.session.Map()); }));
    MapView& map = host.session.Map();
    // Sent straight through the session instead of by a click on the map, so no tool has to be
    // chosen first and the current tool stays as it is.
    host.session.Session().Send("add_object&100&100&Alt&CT&");
    ASSERT_TRUE(test::WaitFor([&] { return map.Markers().size() == 1; }));
    host.window.findChild<QAction*>(QStringLiteral("tbtLine"))->trigger();
    // Markers keep their order of creation: index 0 is "Alt", which was there when the line tool
    // was clicked, and index 1 will be "Neu".
    EXPECT_FALSE(map.Markers()[0]->TakesMouse());
    host.session.Session().Send("add_object&300&300&Neu&TT&");
    ASSERT_TRUE(test::WaitFor([&] { return map.Markers().size() == 2; }));
    // The newcomer's arrival must not give the older marker the mouse back.
    EXPECT_FALSE(map.Markers()[0]->TakesMouse());
    EXPECT_TRUE(map.Markers()[1]->TakesMouse());
    host.window.findChild<QAction*>(QStringLiteral("tbtText"))->trigger();
    // The second tool click sweeps again and now finds "Neu" as well, so it loses the mouse like
    // "Alt" did before.
    EXPECT_FALSE(map.Markers()[1]->TakesMouse());
}

TEST_F(SessionWindowTest, RightClickOnTheUserListKeepsTheSelection) {
    HostAndJoin();
    QListWidget* list = test::Find<QListWidget>(host.window, "lbo_chat");
    // Bert in row 1 is selected and the right click lands on Anna in row 0. An ordinary Qt list
    // would move the selection to the clicked row.
    list->setCurrentRow(1);
    // visualItemRect answers in viewport coordinates. The click through the window therefore maps
    // the point first, while the later click on the viewport uses it as it is.
    const QPoint onAnna = list->visualItemRect(list->item(0)).center();
    // Through the window, as the window system delivers it, so the context menu follows.
    QTest::mouseClick(host.window.windowHandle(), Qt::RightButton, Qt::NoModifier,
                      list->viewport()->mapTo(&host.window, onAnna));
    // Qt keeps the current row and the selection apart, so one could move without the other; both
    // are checked.
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(list->item(1)->isSelected());
    EXPECT_FALSE(list->item(0)->isSelected());
    EXPECT_TRUE(
        test::WaitFor([&] { return test::Find<QMenu>(host.window, "pmChat")->isVisible(); }));
    // Closed before the left click, since an open popup menu takes the mouse for itself.
    test::Find<QMenu>(host.window, "pmChat")->hide();
    // A left click still selects.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, onAnna);
    EXPECT_EQ(list->currentRow(), 0);
}

TEST_F(SessionWindowTest, KickEndsTheGuestsSessionAndResetsItsView) {
    HostAndJoin();
    host.session.LoadSceneFile(AppFolder() + QStringLiteral("Szenarios/de_dust.jpg"));
    // The guest must have a picture before the kick, or the reset would have nothing to clear and
    // the test would prove little.
    ASSERT_TRUE(test::WaitFor([&] { return test::PictureShown(guest.session.Map()); }));
    host.Moderate(QStringLiteral("Bert"), &TfrmMain::mnKickClick);
    ASSERT_TRUE(test::WaitFor([&] { return IsIdle(guest); }));
    const QStringList log = guest.Log();
    // Keeps the index of the second to last line below valid.
    ASSERT_GE(log.size(), 2);
    // Lines relayed by the host begin with further text, so only their ending is compared, while
    // the copy's own closing line is compared whole. The order matters too: first the reason, then
    // the end.
    EXPECT_TRUE(log[log.size() - 2].endsWith(QStringLiteral(" ** Anna hat Bert gekickt.")));
    EXPECT_EQ(log.back(), QStringLiteral("*** Verbindung beendet"));
    EXPECT_TRUE(guest.Logged(QStringLiteral("** Lade Szenario")));  // the log survives the reset
    ASSERT_TRUE(test::WaitFor([&] { return host.Users() == QStringList{"@Anna"}; }));
    EXPECT_TRUE(host.Logged(QStringLiteral(" ** Bert hat die Session verlassen")));
    // The kick ends one participant's session; the host's scene stays as it was.
    EXPECT_TRUE(test::PictureShown(host.session.Map()));
}

TEST_F(SessionWindowTest, LeavingEndsTheSessionAndTheHostAnnouncesIt) {
    HostAndJoin();
    guest.window.mnQuitSessionClick();
    ASSERT_TRUE(test::WaitFor([&] { return IsIdle(guest); }));
    EXPECT_EQ(guest.Log().back(), QStringLiteral("*** Verbindung beendet"));
    ASSERT_TRUE(test::WaitFor([&] { return host.Users() == QStringList{"@Anna"}; }));
    // Follows the wait for the user list directly, so the leave line has to be the newest entry
    // once the list has shrunk.
    EXPECT_TRUE(host.Log().back().endsWith(QStringLiteral(" ** Bert hat die Session verlassen")));
}

TEST_F(SessionWindowTest, WrongPasswordShowsTheHostsLineAndEnds) {
    Host();
    Join(guest, QStringLiteral("Bert"), QStringLiteral("falsch"));
    // Once the closing line is there, the host's reason must be the line right before it, which is
    // what the next check reads.
    ASSERT_TRUE(test::WaitFor([&] { return guest.Logged(QStringLiteral("Verbindung beendet")); }));
    const QStringList log = guest.Log();
    EXPECT_TRUE(log[log.size() - 2].endsWith(
        QStringLiteral(" *** Das Passwort für diese Session war nicht korrekt!")));
    EXPECT_EQ(log.back(), QStringLiteral("*** Verbindung beendet"));
    EXPECT_TRUE(IsIdle(guest));
    EXPECT_EQ(host.Users(), QStringList{"@Anna"});
    // A refusal by the host is told in the log alone, without an error box.
    EXPECT_TRUE(guest.boxes->errors.empty());
}

TEST_F(SessionWindowTest, StoppingTheHostEndsEverySessionWithoutLeaveLines) {
    HostAndJoin();
    host.window.mnStopSessionClick();
    ASSERT_TRUE(test::WaitFor([&] { return IsIdle(host) && IsIdle(guest); }));
    for (Copy* copy : {&host, &guest}) {
        EXPECT_EQ(copy->Log().back(), QStringLiteral("*** Verbindung beendet"));
        // When the host stops, the participants go all at once, and neither log may list them
        // leaving one by one.
        EXPECT_FALSE(copy->Logged(QStringLiteral("hat die Session verlassen")));
    }
    // Looks behind the window: the server's own user list has to be empty as well.
    EXPECT_TRUE(host.session.Session().Host().Users().empty());
}

TEST_F(SessionWindowTest, StoppingAfterTheOwnClientWasKickedResetsTheHostToo) {
    HostAndJoin();
    // Bert has to be an operator before he can kick anyone, so the wait for "@Bert" must come
    // before the kick.
    host.Moderate(QStringLiteral("Bert"), &TfrmMain::pmOpClick);
    ASSERT_TRUE(test::WaitFor([&] { return guest.Users() == QStringList{"@Anna", "@Bert"}; }));
    // The name is given as the list shows it, prefix included.
    guest.Moderate(QStringLiteral("@Anna"), &TfrmMain::mnKickClick);
    // IsIdle would not hold here: the own client is gone and the list empty, but the server still
    // runs and keeps StopSession on.
    ASSERT_TRUE(
        test::WaitFor([&] { return !host.session.ClientActive() && host.Users().isEmpty(); }));
    // The server goes on serving the others.
    EXPECT_TRUE(host.session.HostActive());
    EXPECT_TRUE(host.Enabled(CommandId::StopSession));
    EXPECT_FALSE(host.Enabled(CommandId::JoinSession));
    EXPECT_TRUE(guest.session.ClientActive());
    // No own client is left whose end could trigger the reset, so stopping the server has to reset
    // the window by itself.
    host.window.mnStopSessionClick();
    ASSERT_TRUE(test::WaitFor([&] { return IsIdle(host) && IsIdle(guest); }));
    EXPECT_TRUE(host.session.Session().Host().Users().empty());
}

// Listens on loopback; what it does with a connection is the case's.
enum class Listener { Silent, GreetsOnly, Full };

// The "%1" in line is replaced by the address and port of the listener under test; what only
// labels the trace.
struct StalledJoinCase {
    const char* what;
    Listener listener;
    const char* line;  // after "*** " and before the seconds: what the red line names
};

// Joins that the host never completes end by themselves after its silence, or when the user
// cancels; meanwhile "Session verlassen" is on and the log says whom it waits for.
TEST_F(SessionWindowTest, AJoinThatTheHostNeverCompletesEndsAndCanBeCancelled) {
    // Each case stalls one stage later or earlier than the others: Full never lets the connection
    // come about, Silent connects but gives no greeting, GreetsOnly greets but never finishes the
    // login. The red line tells these stages apart.
    const StalledJoinCase cases[] = {
        {"accepts and never speaks", Listener::Silent, "%1 meldet sich nicht als Session-Host"},
        {"stops after its greeting", Listener::GreetsOnly, "Der Host %1 antwortet nicht mehr"},
        {"drops the connection attempt", Listener::Full, "Keine Verbindung zu %1"},
    };
    for (const StalledJoinCase& c : cases) {
        // Three listeners times two endings make six rounds on the same guest, so each round has
        // to leave it idle for the next.
        for (const bool cancel : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (cancel ? ", cancelled" : ", timed out"));
            QTcpServer server;
            // Has to be set before listen() to take effect. The smallest queue means that few
            // fillers are enough to fill it.
            server.setListenBacklogSize(0);
            ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
            // Kept until the round ends, because a filler that closed its connection could free a
            // place in the queue. Declared after the server, they are destroyed before it.
            std::vector<std::unique_ptr<QTcpSocket>> fillers;
            if (c.listener == Listener::Full) {
                // Nobody takes connections; once the queue is full the kernel drops attempts.
                server.pauseAccepting();
                // Adds one connection at a time until one fails to connect within 300 ms. If two
                // fit, for example, the third hangs and the loop ends with three fillers; it gives
                // up after eight.
                for (bool hangs = false; !hangs && fillers.size() < 8;) {
                    auto& filler = fillers.emplace_back(std::make_unique<QTcpSocket>());
                    filler->connectToHost(QHostAddress::LocalHost, server.serverPort());
                    hangs = !test::WaitFor(
                        [&] { return filler->state() == QAbstractSocket::ConnectedState; }, 300);
                }
                // Even the last filler connected, so no hanging attempt can be staged. Skipping
                // leaves the whole test, but Full is the last case and the other two have run by
                // then.
                if (fillers.back()->state() == QAbstractSocket::ConnectedState)
                    GTEST_SKIP() << "this system accepts every connection attempt";
            }
            // Only borrowed: sockets from nextPendingConnection are children of the server and go
            // with it.
            std::vector<QTcpSocket*> accepted;
            // A Silent listener takes the connection and writes nothing. For Full this does not
            // run, as accepting is paused.
            QObject::connect(&server, &QTcpServer::newConnection, [&] {
                accepted.push_back(server.nextPendingConnection());
                if (c.listener == Listener::GreetsOnly)
                    accepted.back()->write("auth_beta4&");
            });
            // The numeric address matches the IPv4 loopback the server listens on, and it is the
            // form in which the log names the host.
            const QString where = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
            guest.session.JoinWith(
                {QStringLiteral("127.0.0.1"), QString::number(server.serverPort()), {}, "Bert"});
            EXPECT_EQ(guest.Log().back(), QStringLiteral("** Verbinde mit %1 ...").arg(where));
            EXPECT_TRUE(guest.Enabled(CommandId::QuitSession));
            // JoinSession stays on during the wait, because a new join may replace the waiting
            // one.
            EXPECT_TRUE(guest.Enabled(CommandId::JoinSession));
            // Makes sure the connection stands before the clock moves, so the silence measured is
            // the host's and not a slow connect.
            if (c.listener == Listener::Silent) {
                ASSERT_TRUE(test::WaitFor([&] { return guest.session.ClientActive(); }));
            }
            if (c.listener == Listener::GreetsOnly) {
                // The guest answered the greeting; then the host says nothing more.
                ASSERT_TRUE(test::WaitFor(
                    [&] { return !accepted.empty() && accepted.back()->bytesAvailable() > 0; }));
            }
            if (cancel) {
                guest.window.mnQuitSessionClick();
                EXPECT_EQ(guest.Log().back(), QStringLiteral("*** Verbindungsaufbau abgebrochen."));
            } else {
                // The red lines speak of 10 seconds, so the copy's clock goes to 9 seconds first,
                // where nothing may happen, and then by one more second to the limit.
                guest.clock.ms += kJoinSilenceMs - 1000;
                if (c.listener == Listener::Silent) {
                    // Costs the full 600 ms of real time whenever it passes, so only one listener
                    // checks the early side of the limit.
                    EXPECT_FALSE(test::WaitFor([&] { return IsIdle(guest); }, 600)) << "too soon";
                }
                guest.clock.ms += 1000;
                ASSERT_TRUE(test::WaitFor([&] { return IsIdle(guest); }));
                // After a greeting the host has answered something, so the text blames the
                // unfinished login instead of a missing answer.
                const char* after = c.listener == Listener::GreetsOnly
                                        ? ": Anmeldung nach 10 Sekunden nicht abgeschlossen."
                                        : ": keine Antwort nach 10 Sekunden.";
                EXPECT_EQ(guest.Log().back(), QStringLiteral("*** ") +
                                                  QString::fromLatin1(c.line).arg(where) +
                                                  QString::fromLatin1(after));
            }
            // Seen from the listener's end: its socket becomes unconnected only when the guest
            // closes. Full has no accepted socket to look at.
            if (c.listener != Listener::Full) {
                ASSERT_FALSE(accepted.empty());
                EXPECT_TRUE(test::WaitFor([&] {
                    return accepted.back()->state() == QAbstractSocket::UnconnectedState;
                })) << "the guest let go of the connection";
            }
            EXPECT_TRUE(IsIdle(guest));
            // A join that never finished ends with its own line, not with the closing line of a
            // session. The log grows over all rounds, so one such line would fail the later rounds
            // too.
            EXPECT_FALSE(guest.Logged(QStringLiteral("Verbindung beendet")));
            EXPECT_TRUE(guest.boxes->errors.empty());
        }
    }
}

// A second join or hosting while a join waits ends the waiting one first.
TEST_F(SessionWindowTest, HostingWhileAJoinWaitsEndsThatJoinFirst) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    guest.session.JoinWith(
        {QStringLiteral("127.0.0.1"), QString::number(silent.serverPort()), {}, "Bert"});
    // The connection has to stand before hosting starts, so that there is a live join to end.
    ASSERT_TRUE(test::WaitFor([&] { return guest.session.ClientActive(); }));
    guest.session.HostOnPort({QStringLiteral("Planung"), {}, QStringLiteral("Bert"), {}}, 0);
    // No wait here: the old join is ended inside HostOnPort, before the new session reports its
    // first user.
    EXPECT_TRUE(guest.Logged(QStringLiteral("*** Verbindungsaufbau abgebrochen.")));
    ASSERT_TRUE(test::WaitFor([&] { return guest.Users() == QStringList{"@Bert"}; }));
    // QuitSession is off again, so the commands follow the hosted session and nothing of the old
    // join lingers.
    EXPECT_FALSE(guest.Enabled(CommandId::QuitSession));
    EXPECT_TRUE(guest.Enabled(CommandId::StopSession));
}

// Both texts are UTF-8, which the umlaut in the expected errors needs, so they are read with
// fromUtf8.
struct PortCase {
    const char* portText;
    const char* error;
};

TEST_F(SessionWindowTest, BadPortsStartNothing) {
    // Occupies a port for the whole test, so hosting on it fails although its number is valid.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::AnyIPv4, 0));
    const QString takenPort = QString::number(taken.serverPort());
    // Separates three kinds of bad input: nothing typed, text that is no number, and a number
    // outside 1 to 65535. Each has its own message.
    const PortCase hostCases[] = {
        {"abc", "\"abc\" ist keine gültige Portnummer."},
        {"0", "Der Port 0 liegt nicht zwischen 1 und 65535."},
        {"70000", "Der Port 70000 liegt nicht zwischen 1 und 65535."},
        {"", "Es ist keine Portnummer angegeben."},
    };
    for (const PortCase& c : hostCases) {
        // Cleared for each case, so that a count of one proves that exactly this input raised
        // exactly one box.
        host.boxes->errors.clear();
        host.session.HostWith(
            {QStringLiteral("Planung"), {}, QStringLiteral("Anna"), QString::fromUtf8(c.portText)});
        ASSERT_EQ(host.boxes->errors.size(), 1u) << c.portText;
        EXPECT_EQ(host.boxes->errors.front(), QString::fromUtf8(c.error));
        EXPECT_FALSE(host.session.HostActive());
    }
    host.boxes->errors.clear();
    host.session.HostWith({QStringLiteral("Planung"), {}, QStringLiteral("Anna"), takenPort});
    ASSERT_EQ(host.boxes->errors.size(), 1u);
    // Only the part naming the port is compared; the message may say more around it.
    EXPECT_TRUE(
        host.boxes->errors.front().contains(QStringLiteral("Port ") + takenPort + " ist belegt"));
    EXPECT_FALSE(host.session.HostActive());

    // Joining applies the same rules as hosting. 65536 is the first number above the range.
    const PortCase joinCases[] = {
        {"", "Es ist keine Portnummer angegeben."},
        {"x1", "\"x1\" ist keine gültige Portnummer."},
        {"65536", "Der Port 65536 liegt nicht zwischen 1 und 65535."},
    };
    for (const PortCase& c : joinCases) {
        guest.boxes->errors.clear();
        guest.session.JoinWith(
            {QStringLiteral("localhost"), QString::fromUtf8(c.portText), {}, QStringLiteral("B")});
        ASSERT_EQ(guest.boxes->errors.size(), 1u) << c.portText;
        EXPECT_EQ(guest.boxes->errors.front(), QString::fromUtf8(c.error));
    }
    EXPECT_TRUE(IsIdle(host));
    EXPECT_TRUE(IsIdle(guest));
}

// Two copies of ours greet each other once their joins are done, the host's own client too,
// and the host keeps what each of its participants offers.
TEST_F(SessionWindowTest, OurCopiesGreetEachOther) {
    HostAndJoin();
    for (Copy* copy : {&host, &guest}) {
        const HostFeatures& features = copy->session.State().host;
        ASSERT_TRUE(test::WaitFor([&] { return features.kind == HostFeatures::Kind::Ours; }));
        EXPECT_TRUE(features.Has("plans"));
    }
    const SessionHost& session = host.session.Session().Host();
    ASSERT_EQ(session.UserConnections().size(), 2u);
    for (const ConnectionId id : session.UserConnections()) {
        ASSERT_NE(session.PeerFeatures(id), nullptr);
        EXPECT_EQ(*session.PeerFeatures(id),
                  (std::vector<std::string>{"plans", "pictures", "edit", "phases", "facts"}));
    }
}

// The strip's actions in a live session go through the host to every copy; the operator
// changes the current phase for everyone, a participant without the right only looks at
// another phase on its own and comes back.
TEST_F(SessionWindowTest, LivePhasesReachEveryCopyThroughTheHost) {
    HostAndJoin();
    for (Copy* copy : {&host, &guest})
        ASSERT_TRUE(test::WaitFor([&] { return copy->session.State().host.Has("phases"); }));
    LivePhases presenter(host.session.Session(), host.session.State());
    LivePhases viewer(guest.session.Session(), guest.session.State());
    const ClientRound& round = guest.session.State().round;
    EXPECT_TRUE(presenter.MayPresent());
    EXPECT_FALSE(viewer.MayEdit());
    EXPECT_FALSE(viewer.Add());
    ASSERT_TRUE(presenter.Add());
    // A phase is named once this copy has it, as the strip shows it.
    EXPECT_FALSE(presenter.Rename(1, "Execute"));
    ASSERT_TRUE(test::WaitFor([&] { return host.session.State().round.Count() == 2; }));
    ASSERT_TRUE(presenter.Rename(1, "Execute"));
    ASSERT_TRUE(presenter.SetTime(1, 85));
    ASSERT_TRUE(test::WaitFor([&] {
        return round.Count() == 2 && round.Current() == 1 && round.At(1).name == "Execute" &&
               round.At(1).roundSeconds == 85;
    }));
    ASSERT_TRUE(presenter.Show(0));
    ASSERT_TRUE(test::WaitFor([&] { return round.Current() == 0; }));
    ASSERT_TRUE(viewer.Show(1));
    EXPECT_EQ(viewer.LookedAt(), 1u);
    EXPECT_FALSE(viewer.EditsAllowed());
    EXPECT_TRUE(viewer.LookedAtBoard().has_value());
    EXPECT_EQ(round.Current(), 0u);
    viewer.BackToLive();
    EXPECT_TRUE(viewer.EditsAllowed());
    ASSERT_TRUE(presenter.Move(1, 0));
    ASSERT_TRUE(
        test::WaitFor([&] { return round.At(0).name == "Execute" && round.Current() == 1; }));
    EXPECT_EQ(host.session.State().round.Current(), 1u);
}

// A phase dialog answered with one text.
class AnswerWith final : public PhaseQuestions {
  public:
    explicit AnswerWith(QString answer) : answer_(std::move(answer)) {}
    std::optional<QString> Ask(QWidget*, PhaseField, const QString&, const QString&) override {
        return std::exchange(answer_, std::nullopt);
    }

  private:
    std::optional<QString> answer_;
};

// The menu "Phasen" in the windows of a live session: the presenter's changes reach every copy
// of ours and an older copy (as the board anew), an editor's rename reaches both windows, and
// a participant's own change of phase only shows that phase on its own map, read-only, until
// one click on the bar, or the presenter showing it, brings the live board back.
TEST_F(SessionWindowTest, PhasesInTheWindowsOfALiveSession) {
    HostAndJoin();
    for (Copy* copy : {&host, &guest})
        ASSERT_TRUE(test::WaitFor([&] { return copy->session.State().host.Has("phases"); }));
    host.clock.ms += ServerMessageDispatcher::kAfterOpenTailMs;
    host.session.LoadSceneFile(AppFolder() + QStringLiteral("Szenarios/de_dust.jpg"));
    ASSERT_TRUE(test::WaitFor([&] { return test::PictureShown(guest.session.Map()); }));
    test::RawPeer older(port);
    ASSERT_TRUE(older.Join("Dora", kPassword.toUtf8()));
    const ClientRound& round = guest.session.State().round;
    // The host's pace of phase requests, and each copy's, run on the copies' clocks.
    const auto later = [&] {
        for (Copy* copy : {&host, &guest})
            copy->clock.ms += 1000;
    };
    const auto choose = [&](Copy& copy, CommandId command) {
        later();
        ASSERT_TRUE(copy.Enabled(command)) << static_cast<int>(command);
        copy.window.Command(command)->trigger();
    };
    EXPECT_FALSE(guest.Enabled(CommandId::PhaseAdd)) << "no edit right";
    EXPECT_FALSE(guest.Enabled(CommandId::PhasePlay)) << "not the presenter";
    EXPECT_TRUE(guest.Enabled(CommandId::PhaseNext));

    choose(host, CommandId::PhaseAdd);
    ASSERT_TRUE(test::WaitFor([&] { return round.Count() == 2 && round.Current() == 1; }));
    EXPECT_EQ(host.session.State().round.Count(), 2u) << "changed by the relay";
    host.session.Session().Send("add_object&300&300&Rush&TT&");
    ASSERT_TRUE(test::WaitFor([&] { return guest.session.State().scene.Positions().size() == 1; }));
    // The presenter goes back: the copy of ours follows, the older copy gets the board anew.
    older.Forget();
    choose(host, CommandId::PhasePrevious);
    ASSERT_TRUE(test::WaitFor([&] { return round.Current() == 0; }));
    EXPECT_TRUE(guest.session.State().scene.Positions().empty());
    EXPECT_TRUE(older.Receives("remove_all&"));
    choose(host, CommandId::PhaseNext);
    // The change that came from the host glides on the map too.
    EXPECT_TRUE(test::WaitFor([&] { return guest.session.Map().Gliding(); }));
    ASSERT_TRUE(test::WaitFor([&] {
        return round.Current() == 1 && guest.session.State().scene.Positions().size() == 1;
    }));
    EXPECT_TRUE(older.Receives("send_objectlist&"));
    EXPECT_TRUE(older.Received().contains("Rush&TT&"));

    host.Moderate(QStringLiteral("Bert"), &TfrmMain::pmEdClick);
    ASSERT_TRUE(test::WaitFor([&] { return guest.Enabled(CommandId::PhaseRename); }));
    guest.session.PhaseDialogs().SetQuestions(std::make_unique<AnswerWith>("Execute"));
    choose(guest, CommandId::PhaseRename);
    for (Copy* copy : {&host, &guest})
        EXPECT_TRUE(
            test::WaitFor([&] { return copy->session.State().round.At(1).name == "Execute"; }));

    // Bert's own look at the first phase: its board on his map, nothing to edit, the live board
    // going on underneath.
    MapView& map = guest.session.Map();
    auto* bar = test::Find<QPushButton>(guest.window, "ownViewBar");
    choose(guest, CommandId::PhasePrevious);
    EXPECT_TRUE(map.StillShown());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->text(), QStringLiteral("Eigene Ansicht: Phase 1 – Zurück zur Live-Ansicht"));
    EXPECT_FALSE(guest.Enabled(CommandId::RemoveAll));
    EXPECT_FALSE(guest.Enabled(CommandId::PhaseRename));
    auto* chips = test::Find<QListWidget>(guest.window, "phaseChips");
    EXPECT_TRUE(test::WaitFor([&] { return chips->currentRow() == 0; })) << "the phase looked at";
    EXPECT_EQ(round.Current(), 1u);
    later();
    EXPECT_EQ(host.session.State().round.Current(), 1u) << "the others stay where they are";
    QTest::mouseClick(bar, Qt::LeftButton);
    EXPECT_FALSE(map.StillShown());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(guest.Enabled(CommandId::RemoveAll));
    EXPECT_TRUE(test::WaitFor([&] { return chips->currentRow() == 1; }));

    // Looking at a phase ends when the presenter shows it to everyone.
    choose(guest, CommandId::PhasePrevious);
    ASSERT_TRUE(map.StillShown());
    choose(host, CommandId::PhasePrevious);
    EXPECT_TRUE(test::WaitFor([&] { return round.Current() == 0 && !map.StillShown(); }));
    EXPECT_FALSE(bar->isVisible());

    // "Abspielen" is the presenter's: it shows the next phase for everyone once the first
    // phase's 3 s are over, and ends with the last.
    EXPECT_FALSE(guest.Enabled(CommandId::PhasePlay));
    choose(host, CommandId::PhasePlay);
    EXPECT_TRUE(host.session.Phases().Playing());
    EXPECT_TRUE(test::WaitFor([&] { return round.Current() == 1; }, 6000));
    EXPECT_TRUE(test::WaitFor([&] { return !host.session.Phases().Playing(); }));
}

// A host that never answers the greeting counts as one of the original program once the wait
// is over on the copy's clock; the session goes on.
TEST_F(SessionWindowTest, AHostThatNeverAnswersTheGreetingCountsAsOriginal) {
    test::RawHost raw;
    raw.AnswerJoin("Bert", "*Bert&");
    raw.replies["get_pointer"] = "set_pointer&1&2&";
    guest.session.JoinWith({QStringLiteral("localhost"), QString::number(raw.Port()), {}, "Bert"});
    ASSERT_TRUE(test::WaitFor(
        [&] { return !raw.requests.empty() && raw.requests.back() == GreetingMessage(); }));
    EXPECT_EQ(std::count(raw.requests.begin(), raw.requests.end(), GreetingMessage()), 1);
    const HostFeatures& features = guest.session.State().host;
    EXPECT_EQ(features.kind, HostFeatures::Kind::Unknown);
    guest.clock.ms += ServerMessageDispatcher::kGreetingAnswerMs - 1;
    // The copy's next look at its clock, a millisecond too soon, leaves the host unknown.
    auto* watch = guest.session.Session().findChild<QTimer*>(QStringLiteral("greetingWatch"));
    ASSERT_NE(watch, nullptr);
    ASSERT_TRUE(watch->isActive());
    bool looked = false;
    const QObject listening;
    QObject::connect(watch, &QTimer::timeout, &listening, [&] { looked = true; });
    ASSERT_TRUE(test::WaitFor([&] { return looked; }));
    EXPECT_EQ(features.kind, HostFeatures::Kind::Unknown) << "too soon";
    guest.clock.ms += 1;
    ASSERT_TRUE(test::WaitFor([&] { return features.kind == HostFeatures::Kind::Original; }));
    EXPECT_TRUE(features.words.empty());
    EXPECT_TRUE(guest.session.ClientActive());
}

// From the wire to the pixel: a line, a text marker and a position sent by a host land where
// their numbers say, both ends of a line and of a leader included, checked against fixed
// coordinates; a snapshot and the removals after it leave the picture of what is listed.
TEST_F(SessionWindowTest, ItemsFromTheWireLandOnTheirPixels) {
    test::RawHost raw;
    raw.AnswerJoin("Bert", "*Bert&");
    guest.session.JoinWith({QStringLiteral("localhost"), QString::number(raw.Port()), {}, "Bert"});
    ASSERT_TRUE(test::WaitFor(
        [&] { return !raw.requests.empty() && raw.requests.back() == "get_pointer&"; }));
    MapView& map = guest.session.Map();
    const auto picture = [&] { return test::MapPicture(map).grab().toImage(); };
    ASSERT_TRUE(test::WaitFor([&] { return test::PictureShown(map); }));
    // Taken before any item is sent: the reference for pixels that must stay untouched and for the
    // picture after everything is removed.
    const QImage ground = picture();
    const QRgb white = KindColor("5");

    // A diagonal of 50 steps: it colours 100,200 through 149,249 and leaves out 150,250. The
    // second line runs the opposite way, from 400,300, so its last coloured pixel is 351,251.
    raw.Write("drawline&100&200&150&250&5&");
    raw.Write("drawline&400&300&350&250&5&");  // the other way round
    raw.Write("drawtext&Ziel&600&100&650&120&5&");
    raw.Write("add_object&093015&500&400&Alpha&CT&");
    // Messages arrive in the order sent, so once the text's spot is visible the second line, sent
    // before it, has been handled too.
    ASSERT_TRUE(test::WaitFor([&] {
        return picture().pixel(100, 200) == white && picture().pixel(600, 100) == white &&
               map.Markers().size() == 1;
    }));
    const QImage shown = picture();
    EXPECT_EQ(shown.pixel(149, 249), white);
    EXPECT_EQ(shown.pixel(150, 250), ground.pixel(150, 250)) << "the end point is left out";
    EXPECT_EQ(shown.pixel(400, 300), white);
    EXPECT_EQ(shown.pixel(351, 251), white);
    EXPECT_EQ(shown.pixel(350, 250), ground.pixel(350, 250));
    for (const QPoint dot : {QPoint(600, 100), QPoint(601, 101)})
        EXPECT_EQ(shown.pixel(dot), white) << "the marked spot";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(shown.pixel(650 + i, 120), white) << "the tick at the leader's end";
    // Works out to x 477, y 395, width 48 and height 19, so the marker covers columns 477 to 524
    // and rows 395 to 413 around the sent point 500,400.
    EXPECT_EQ(map.Markers().front()->geometry(), QRect(500 - 24 + 1, 400 - 9 + 4, 48, 19));

    // The line list names only the first line and the text list is empty, so the snapshot already
    // drops the rest. remove_all then takes what remains, the marker included, and every pixel has
    // to match the empty ground again.
    raw.Write("send_lineslist&100&200&150&250&5&");
    raw.Write("send_textlist&");
    raw.Write("remove_all&");
    ASSERT_TRUE(test::WaitFor([&] { return picture() == ground && map.Markers().empty(); }));
}

// The strip shows with the scenario, before the join's lists: the current phase's picture is
// taken of the whole board, not first of the bare scenario and again when the rest came.
TEST_F(SessionWindowTest, AJoinsStripPictureIsTakenOfTheWholeBoard) {
    test::RawHost raw;
    raw.AnswerJoin("Bert", "*Bert&");
    raw.replies["get_lineslist"] = "send_lineslist&100&200&700&600&4&";
    raw.replies["get_pointer"] = "set_pointer&400&300&";
    const ClientScene& scene = guest.session.State().scene;
    std::vector<bool> wholeBoard;  // at each picture the chip got
    QObject::connect(
        test::Find<QListWidget>(guest.window, "phaseChips")->model(),
        &QAbstractItemModel::dataChanged,
        [&](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
            if (roles.contains(Qt::DecorationRole))
                wholeBoard.push_back(scene.Lines().size() == 1 && scene.Pointer().has_value());
        });
    guest.session.JoinWith({QStringLiteral("localhost"), QString::number(raw.Port()), {}, "Bert"});
    ASSERT_TRUE(test::WaitFor([&] { return !wholeBoard.empty(); }));
    EXPECT_EQ(wholeBoard, std::vector<bool>{true});
}

// What a hostile host may send in bulk: the map shows the 16 positions a session holds and
// says how many it left out; chat lines of any length are shown cut.
TEST_F(SessionWindowTest, FloodsFromAHostAreShownBounded) {
    test::RawHost raw;
    raw.AnswerJoin("Bert", "@Bert&");
    QByteArray positions = "send_objectlist&";
    // Every entry has a different first field, so none can pass as a repeat of another. The modulo
    // keeps x between 0 and 895.
    for (int i = 0; i < 100'000; ++i)
        positions += QByteArray::number(i) + "&" + QByteArray::number(i % 896) + "&40&P&CT&";
    raw.replies["get_objectlist"] = positions;
    guest.session.JoinWith({QStringLiteral("localhost"), QString::number(raw.Port()), {}, "Bert"});
    // 100,000 sent less 16 kept makes 99,984 in the expected line.
    const QString leftOut = QString::fromStdString(LeftOutPositionsLine(100'000 - 16));
    ASSERT_TRUE(test::WaitFor([&] { return guest.Logged(leftOut); }, 30'000));
    EXPECT_EQ(guest.session.Map().Markers().size(), 16u);
    EXPECT_EQ(guest.session.State().scene.Positions().size(), 16u);
    // The map is full by now, so a single further position is left out. Its line counts 1 and does
    // not add to the 99,984 before.
    raw.Write("add_object&123456&5&5&Extra&TT&");
    ASSERT_TRUE(test::WaitFor(
        [&] { return guest.Log().back() == QString::fromStdString(LeftOutPositionsLine(1)); }));

    const qsizetype before = guest.Log().size();
    for (int i = 0; i < 60; ++i)
        raw.Write("chat&[01.01.2027 20:00:01]&Anna&" + QByteArray(60'000, 'x') + "&");
    // Each message gives exactly one line, however long it is: 60 messages, 60 more entries.
    ASSERT_TRUE(test::WaitFor([&] { return guest.Log().size() == before + 60; }, 30'000));
    const QString shown = guest.Log().back();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("[01.01.2027 20:00:01] <Anna> xxx")));
    // The kept text is plain ASCII, one byte per character, so the byte limit is also the
    // character count; the extra one is the ellipsis put at the cut.
    EXPECT_EQ(shown.size(), static_cast<int>(kMaxShownLineBytes) + 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

TEST_F(SessionWindowTest, BadMessagesFromAHostGiveAFewRedLinesAndNoBoxes) {
    // Handed to the dispatcher directly, so no host and no connection are needed. The "x" stands
    // where a number belongs.
    ServerMessageDispatcher& dispatch = guest.session.Session().Dispatcher();
    for (int i = 0; i < 20; ++i)
        dispatch.HandleServerMessage("set_pointer&x&1&");
    int failureLines = 0;
    for (const QString& line : guest.Log())
        failureLines += line.startsWith(QStringLiteral("*** Fehlerhafte Nachricht")) ? 1 : 0;
    // The lower bound makes sure the failure is reported at all, the upper one that twenty bad
    // messages do not fill the log with twenty lines.
    EXPECT_GE(failureLines, 1);
    EXPECT_LE(failureLines, 3);
    EXPECT_TRUE(guest.boxes->errors.empty());
}

}  // namespace
}  // namespace kartoplan
