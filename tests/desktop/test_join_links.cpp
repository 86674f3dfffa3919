// Join links in the window: the join dialog filled in from a link, the sessions joined last,
// a link handed to the running copy (also between real program copies), "Link kopieren" and
// the nudge when someone writes to a window in the background.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLocalSocket>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "app/link_handover.h"
#include "map/ui/map_view.h"
#include "platform/net/reachable_address.h"
#include "platform/text/qt_text.h"
#include "platform/ui/ui_fonts.h"
#include "session/join_link.h"
#include "session/ui/join_session_dialog.h"
#include "support/fake_clock.h"
#include "support/file_passwords.h"
#include "support/memory_settings_store.h"
#include "support/program_copy.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::Copy;
using test::WaitFor;

// Drives join links from the parser up to whole programs. The dialog fixture parses a link, fills
// the dialog from it and checks fields, focus and the problem line. The window fixture offers
// links to a window in this process and shows which are opened and which are only logged. The
// socket test sends raw lines to a receiver, and the last fixture starts the built program several
// times on one socket name. Much of this happens asynchronously, so state is mostly awaited with
// WaitFor before it is checked.
class JoinDialogFromLink : public ::testing::Test {
  protected:
    // Replaces any dialog opened before. Settings and password have to be stored before this call,
    // because the new dialog is filled from them. The wait uses EXPECT, since an ASSERT cannot
    // leave a function that returns a value.
    TfrmJoinSession& Open(const QString& link) {
        dialog_ =
            std::make_unique<TfrmJoinSession>(settings_, passwords_, clock_, DiscoveryTarget{});
        dialog_->FillFromLink(ParseJoinLink(ToWire(link)));
        dialog_->show();
        dialog_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        return *dialog_;
    }
    QLineEdit* Field(const char* name) const { return dialog_->findChild<QLineEdit*>(name); }
    // Gives an empty string both for a missing label and for a hidden one. isVisible() also needs
    // the dialog itself to be shown, so this tells something only after Open().
    QString Problem() const {
        const auto* label = dialog_->findChild<QLabel*>("lbl_link_problem");
        return label != nullptr && label->isVisible() ? label->text() : QString();
    }

    // The order of the members matters: passwords_ is built from home_ and settings_, and dialog_,
    // which is given the stores and the clock, comes last and so is destroyed first.
    QTemporaryDir home_;
    test::MemorySettingsStore settings_;
    SavedPasswords passwords_{settings_, test::FilePasswordsIn(home_.path())};
    test::FakeClock clock_;  // the dialogs ask nobody on the local network
    std::unique_ptr<TfrmJoinSession> dialog_;
};

TEST_F(JoinDialogFromLink, FillsWhatIsUsableAndFocusesWhatIsLeft) {
    struct Case {
        const char* what;
        QString storedAddress;  // null: nothing stored
        QString link;
        QString address;
        bool passwordKept;
        // The first field the user still has to see to: the address if the link had a problem,
        // else the password if it was dropped, else the user name.
        const char* focused;
        const char* problem;  // nullptr: none shown
    };
    const Case cases[] = {
        {"a new session: its password is not the stored one's", "10.0.0.5:4200",
         "kartoplan://192.168.1.20:4300", "192.168.1.20:4300", false, "edi_password", nullptr},
        {"the stored session again keeps its password", "10.0.0.5", "kartoplan://10.0.0.5:4199/",
         "10.0.0.5:4199", true, "edi_username", nullptr},
        {"without the scheme",
         {},
         "server.lan:4300",
         "server.lan:4300",
         false,
         "edi_password",
         nullptr},
        {"a bad port leaves the host", "10.0.0.5", "kartoplan://10.0.0.5:99999", "10.0.0.5", false,
         "edi_session", "Portnummer"},
        {"an empty host", {}, "kartoplan://:4300", "", false, "edi_session", "keinen Host"},
        {"refused characters", {}, "kartoplan://a&b:4300", "", false, "edi_session", "Zeichen"},
        {"an unknown scheme",
         {},
         "https://server:4300",
         "server:4300",
         false,
         "edi_session",
         "kartoplan://"},
        {"ten KiB",
         {},
         "kartoplan://" + QString(10 * 1024, QLatin1Char('a')),
         "",
         false,
         "edi_session",
         "zu lang"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.storedAddress.isNull())
            settings_.Set("IP", c.storedAddress);
        settings_.Set("Username", QString("Anna"));
        // Written anew in each round, so a case that expects an empty field shows that the dialog
        // left a stored password out.
        ASSERT_TRUE(passwords_.Write("Pwd", "geheim"));
        Open(c.link);
        EXPECT_EQ(Field("edi_session")->text(), c.address);
        EXPECT_EQ(Field("edi_password")->text(), c.passwordKept ? "geheim" : "");
        EXPECT_EQ(Field("edi_username")->text(), "Anna");
        EXPECT_EQ(dialog_->focusWidget(), Field(c.focused));
        if (c.problem == nullptr) {
            EXPECT_EQ(Problem(), "");
            // The exact size without a problem line; the other branch only asks that the dialog
            // has grown taller to hold its text.
            EXPECT_EQ(dialog_->size(), QSize(560, 166));
        } else {
            // Only a fragment is compared, so the rest of the message can be reworded without
            // breaking the case.
            EXPECT_TRUE(Problem().contains(QString::fromUtf8(c.problem)))
                << Problem().toStdString();
            EXPECT_GT(dialog_->height(), 166);
        }
        EXPECT_TRUE(dialog_->isVisible());  // never joined without "Ok"
        // A QDialog that nobody has closed also reports Rejected, so this rules out Accepted,
        // while the visibility check above shows that it is still open.
        EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    }
}

TEST_F(JoinDialogFromLink, OffersTheLastFiveSessionsJoined) {
    const QString joined[] = {"10.0.0.1:4199", "host-b",     "10.0.0.3:4300", "host-b:4199",
                              "10.0.0.4",      "10.0.0.5:1", "10.0.0.6:2",    "kaputt:99999"};
    for (const QString& address : joined) {
        // Each join uses a new dialog, so the list can only get from one to the next through the
        // stores, as it would between two runs.
        dialog_ =
            std::make_unique<TfrmJoinSession>(settings_, passwords_, clock_, DiscoveryTarget{});
        Field("edi_session")->setText(address);
        dialog_->findChild<QPushButton*>("btnOk")->click();
        // "Ok" accepts the bad port as well; it is the list of recent sessions that leaves it out,
        // not the dialog that refuses it.
        ASSERT_EQ(dialog_->result(), QDialog::Accepted);
    }
    dialog_ = std::make_unique<TfrmJoinSession>(settings_, passwords_, clock_, DiscoveryTarget{});
    // The last one stays the default; one twice counts once; a bad one is not kept.
    EXPECT_EQ(Field("edi_session")->text(), "kaputt:99999");
    auto* button = dialog_->findChild<QToolButton*>("btnRecent");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    // Keeps the button out of the tab order, and a click on it does not take the focus from a
    // field.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    QStringList entries;
    for (QAction* entry : button->menu()->actions())
        entries << entry->text();
    // Newest first, with the port written out even where it was not typed. Qt menus show the text
    // after the tab in the shortcut column, here the link.
    EXPECT_EQ(entries, (QStringList{"10.0.0.6:2\tkartoplan://10.0.0.6:2",
                                    "10.0.0.5:1\tkartoplan://10.0.0.5:1",
                                    "10.0.0.4:4199\tkartoplan://10.0.0.4:4199",
                                    "host-b:4199\tkartoplan://host-b:4199",
                                    "10.0.0.3:4300\tkartoplan://10.0.0.3:4300"}));
    // Index 3 is host-b, fourth from the newest; choosing it replaces the address the dialog
    // started with.
    button->menu()->actions()[3]->trigger();
    EXPECT_EQ(Field("edi_session")->text(), "host-b:4199");

    // A store without any joins has nothing to offer, so the button is there but disabled.
    test::MemorySettingsStore fresh;
    SavedPasswords none(fresh, test::FilePasswordsIn(home_.path()));
    TfrmJoinSession first(fresh, none, clock_, DiscoveryTarget{});
    EXPECT_FALSE(first.findChild<QToolButton*>("btnRecent")->isEnabled());
}

// The join dialog a link opened, found while it is open; the function runs inside it and its
// "Abbrechen" closes it after.
void InsideJoinDialog(std::function<void(QWidget& dialog)> check) {
    // Only queues the check, so this must be called before the step that opens the dialog: that
    // step blocks in the dialog's event loop, where the timer then fires. The function is captured
    // by value because the call has long returned by then; what it refers to must live until the
    // dialog closes.
    QTimer::singleShot(0, [check] {
        ASSERT_TRUE(WaitFor([] {
            return qobject_cast<TfrmJoinSession*>(QApplication::activeModalWidget()) != nullptr;
        }));
        QWidget* dialog = QApplication::activeModalWidget();
        check(*dialog);
        // Ends the modal loop, which lets the blocked caller go on.
        dialog->findChild<QPushButton*>("btnCancel")->click();
    });
}

class LinksInTheWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InstallUiFonts(); }

    // Port 0 leaves the choice of a free port to the system, so tests do not collide; the real one
    // is read from Session().Port(). Hosting counts as ready once the host's own name is in the
    // user list.
    void Host(Copy& copy) {
        copy.session.HostOnPort({QStringLiteral("Planung"), {}, QStringLiteral("Anna"), {}}, 0);
        ASSERT_TRUE(WaitFor([&] { return copy.Users() == QStringList{"@Anna"}; }));
    }
    static void Activate(Copy& copy) {
        copy.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&copy.window));
    }
};

TEST_F(LinksInTheWindow, AnIdleCopyOpensTheFilledDialogABusyOneSaysWhy) {
    Copy copy;
    bool seen = false;
    InsideJoinDialog([&](QWidget& dialog) {
        seen = true;
        EXPECT_EQ(dialog.findChild<QLineEdit*>("edi_session")->text(), "127.0.0.1:4300");
        // A second link while the dialog is open is told, not opened.
        copy.session.OfferLink(QStringLiteral("kartoplan://127.0.0.2:4301"));
        EXPECT_TRUE(copy.Logged(QStringLiteral("kartoplan://127.0.0.2:4301")));
        EXPECT_TRUE(copy.Logged(QStringLiteral("ein Dialog ist noch offen")));
    });
    copy.session.OfferLink(QStringLiteral("kartoplan://127.0.0.1:4300"));
    // OfferLink returns only after the dialog has closed, so the check must have run by now.
    EXPECT_TRUE(seen);
    EXPECT_FALSE(copy.session.ClientActive());  // "Abbrechen" joins nothing

    Host(copy);
    // The space makes the host invalid. The log line then says "ein ungültiger Link" instead of
    // repeating the text.
    copy.session.OfferLink(QStringLiteral("kartoplan://bad host"));
    EXPECT_TRUE(copy.Logged(QString::fromUtf8(
        "*** Link zum Beitreten erhalten (ein ungültiger Link), aber diese Kopie hostet gerade "
        "eine Session.")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(LinksInTheWindow, LinkKopierenPutsTheReachableLinkOnTheClipboard) {
    Copy copy;
    EXPECT_FALSE(copy.Enabled(CommandId::CopyLink));
    Host(copy);
    ASSERT_TRUE(copy.Enabled(CommandId::CopyLink));
    // Text left from earlier must not be able to pass for the copied link.
    QApplication::clipboard()->clear();
    copy.window.Command(CommandId::CopyLink)->trigger();
    const QString link = QApplication::clipboard()->text();
    // Reading the link back with the parser shows that another copy could use it, with the port
    // really bound and the address others can reach.
    const JoinLink parsed = ParseJoinLink(ToWire(link));
    EXPECT_EQ(parsed.problem, "");
    EXPECT_EQ(parsed.port, copy.session.Session().Port());
    EXPECT_EQ(QString::fromStdString(parsed.host), ReachableIPv4Address().toString());
    EXPECT_TRUE(copy.Logged(QStringLiteral("** Link kopiert: ") + link));
    copy.session.Session().StopHosting();
    // The command follows the end of hosting with a delay, so its state is awaited.
    ASSERT_TRUE(WaitFor([&] { return !copy.Enabled(CommandId::CopyLink); }));
}

TEST_F(LinksInTheWindow, TextToABackgroundWindowNudgesItOnceUntilItIsActive) {
    Copy anna;
    Copy bert;
    Host(anna);
    bert.session.JoinWith(
        {QStringLiteral("localhost"), QString::number(anna.session.Session().Port()), {}, "Bert"});
    ASSERT_TRUE(WaitFor([&] { return bert.Users() == QStringList{"@Anna", "Bert"}; }));
    Activate(anna);
    // Joining and activating may already have caused nudges, so Anna's count is compared with this
    // value and Bert's is set to zero.
    const int before = anna.nudges;
    bert.nudges = 0;
    int said = 0;
    // Waits until both windows have logged the line, so the counts are read after its arrival. The
    // running number keeps one line from being taken for an earlier one.
    auto say = [&] {
        const QString text = QStringLiteral("zeile %1").arg(++said);
        anna.Say(text);
        ASSERT_TRUE(WaitFor([&] { return bert.Logged(text) && anna.Logged(text); }));
    };
    say();
    say();
    EXPECT_EQ(bert.nudges, 1);
    EXPECT_EQ(anna.nudges, before);  // the active window is not nudged

    // Being active once arms Bert's window again; with Anna in front it is back in the background,
    // so the third line brings the second nudge.
    Activate(bert);
    Activate(anna);
    say();
    EXPECT_EQ(bert.nudges, 2);

    bert.window.Command(CommandId::ChatAlert)->trigger();  // off
    ASSERT_FALSE(bert.window.IsChecked(CommandId::ChatAlert));
    // Arms the window again as before, so the missing third nudge is due to the alert being off
    // and not to one already spent.
    Activate(bert);
    Activate(anna);
    say();
    EXPECT_EQ(bert.nudges, 2);
}

// A connection that only reads the answer of one line.
QByteArray Exchange(const QString& socketName, const QByteArray& sent) {
    QLocalSocket socket;
    socket.connectToServer(socketName);
    EXPECT_TRUE(WaitFor([&] { return socket.state() == QLocalSocket::ConnectedState; }));
    socket.write(sent);
    QByteArray answer;
    // Ends at a full line or when the other side hangs up. A refused line gets no answer, only the
    // closed connection, and so yields an empty result.
    WaitFor([&] {
        answer += socket.readAll();
        return answer.contains('\n') || socket.state() == QLocalSocket::UnconnectedState;
    });
    return answer + socket.readAll();
}

TEST(LinkReceiver, TakesOneBoundedLineAndAnswersIt) {
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("instance"));
    LinkReceiver receiver;
    ASSERT_TRUE(receiver.Listen(name));
    QSignalSpy received(&receiver, &LinkReceiver::LinkReceived);
    EXPECT_EQ(Exchange(name, "join kartoplan://10.0.0.5:4200\n"), "ok\n");
    // The signal may come after the answer has been read, so it is awaited.
    ASSERT_TRUE(WaitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0][0].toString(), "kartoplan://10.0.0.5:4200");

    const QByteArray refused[] = {
        "hello\n",                                           // not a handover
        "join " + QByteArray(kMaxHandoverLine, 'a') + "\n",  // past the line's limit
        "join kartoplan://never-ended",                      // silent until the deadline
    };
    for (const QByteArray& sent : refused) {
        SCOPED_TRACE(sent.left(20).toStdString());
        EXPECT_EQ(Exchange(name, sent), "");
    }
    // Still only the first link: none of the three refused inputs was passed on.
    EXPECT_EQ(received.size(), 1);

    // A second copy leaves the name to the first.
    LinkReceiver second;
    EXPECT_FALSE(second.Listen(name));
}

// The real program: a second start hands its link to the first and ends; a name left behind
// by a copy that was killed is taken over by the next one.
class ProgramCopies : public ::testing::Test {
  protected:
    // Runs after a failed assertion too, so no started program outlives the test or its temporary
    // folder.
    void TearDown() override {
        for (QProcess* copy : {&first_, &third_}) {
            copy->kill();
            copy->waitForFinished(5000);
        }
    }
    // Needs no display, and keeps socket, settings and data in the temporary folder, apart from a
    // copy the user may have running.
    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("KARTOPLAN_INSTANCE_SOCKET"), socket_);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_.filePath("config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder_.filePath("data"));
        return environment;
    }
    // KARTOPLAN_BUILD_DIR has to be set and name the folder that holds the built program.
    void Start(QProcess& copy, const QStringList& arguments) {
        copy.setProcessEnvironment(Environment());
        copy.start(qEnvironmentVariable("KARTOPLAN_BUILD_DIR") + QStringLiteral("/kartoplan"),
                   arguments);
    }
    // Connects and hangs up without sending a line. A socket file alone is not enough: somebody
    // must be accepting on it.
    bool Listening() const {
        QLocalSocket probe;
        probe.connectToServer(socket_);
        return probe.waitForConnected(100);
    }
    // A start with a link that ends at once, the link handed over.
    void ExpectHandedOver(const QStringList& arguments) {
        QProcess copy;
        Start(copy, arguments);
        // A copy that opened its own window would keep running and miss this limit.
        ASSERT_TRUE(copy.waitForFinished(10000)) << arguments.join(' ').toStdString();
        EXPECT_EQ(copy.exitCode(), 0) << copy.readAllStandardError().toStdString();
    }

    QTemporaryDir folder_;
    // Uses folder_, so it has to be declared after it.
    QString socket_ = folder_.filePath(QStringLiteral("instance"));
    QProcess first_;
    QProcess third_;
};

TEST_F(ProgramCopies, ASecondStartHandsItsLinkToTheFirst) {
    Start(first_, {});
    ASSERT_TRUE(WaitFor([&] { return Listening(); }, 10000));
    ExpectHandedOver({QStringLiteral("--join"), QStringLiteral("kartoplan://127.0.0.1:4300")});
    ExpectHandedOver({QStringLiteral("kartoplan://127.0.0.1:4300")});
    // An oversized argument must neither keep the second start alive nor bring down the first.
    ExpectHandedOver({QStringLiteral("--join"), QString(10 * 1024, QLatin1Char('x'))});
    EXPECT_EQ(first_.state(), QProcess::Running);

    // Killed rather than closed, so the program gets no chance to remove its socket file; the
    // check below makes sure the next start really meets that leftover.
    first_.kill();
    ASSERT_TRUE(first_.waitForFinished(5000));
    ASSERT_TRUE(QFile::exists(socket_));  // left behind
    Start(third_, {QStringLiteral("--join"), QStringLiteral("127.0.0.1:4300")});
    // The first copy is gone, so an accepted connection means that the third has taken over the
    // name.
    ASSERT_TRUE(WaitFor([&] { return Listening(); }, 10000));
    EXPECT_EQ(third_.state(), QProcess::Running);  // the dialog waits for its user
    // The new owner of the name takes links as well, even while its own join dialog is open.
    ExpectHandedOver({QStringLiteral("kartoplan://127.0.0.1:4301")});
}

}  // namespace
}  // namespace kartoplan
