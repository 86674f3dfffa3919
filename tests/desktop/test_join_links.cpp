// Join links in the window: the join dialog filled in from a link, the sessions joined last,
// a link or file handed to the running copy (also between real program copies), where its
// socket lives and who may use it, "Link kopieren" and the nudge when someone writes to a
// window in the background.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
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
#include <cstring>
#include <functional>

#include "app/link_handover.h"
#include "map/ui/map_view.h"
#include "platform/net/reachable_address.h"
#include "platform/text/qt_text.h"
#include "platform/ui/ui_fonts.h"
#include "session/certificate_fingerprint.h"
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

TEST_F(JoinDialogFromLink, ShowsTheLinksFingerprintWhole) {
    const std::string fingerprint(64, 'a');
    TfrmJoinSession& dialog =
        Open(QString::fromStdString(FormatEncryptedJoinLink("10.0.0.5", 4300, fingerprint)));
    const auto* label = dialog.findChild<QLabel*>("lbl_fingerprint");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(label->text().contains(QString::fromStdString(GroupedFingerprint(fingerprint))));
    EXPECT_TRUE(dialog.rect().contains(label->geometry()));
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
    EXPECT_EQ(Problem(), "");

    // A plain link afterwards takes it away again.
    dialog.FillFromLink(ParseJoinLink("kartoplan://10.0.0.5:4300"));
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(dialog.size(), QSize(560, 166));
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

TEST_F(LinksInTheWindow, AHandedFileOpensInAnIdleCopyABusyOneSaysWhy) {
    Copy copy;
    const QString missing = QStringLiteral("/nicht/da/plan.kplan");
    copy.session.OfferFile(missing);
    ASSERT_EQ(copy.boxes->errors.size(), 1u);  // opened as the plan it is not
    EXPECT_TRUE(copy.boxes->errors.front().contains(QStringLiteral("kann nicht geöffnet werden")));

    Host(copy);
    copy.session.OfferFile(missing);
    EXPECT_TRUE(
        copy.Logged(QString::fromUtf8("*** Datei zum Öffnen erhalten (/nicht/da/plan.kplan), "
                                      "aber diese Kopie hostet gerade eine Session.")));
    EXPECT_EQ(copy.boxes->errors.size(), 1u);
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
    QSignalSpy files(&receiver, &LinkReceiver::FileReceived);
    EXPECT_EQ(Exchange(name, "join kartoplan://10.0.0.5:4200\n"), "ok\n");
    ASSERT_TRUE(WaitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0][0].toString(), "kartoplan://10.0.0.5:4200");
    EXPECT_EQ(Exchange(name, "open /home/anna/Eco B-Rush .kplan\n"), "ok\n");
    ASSERT_TRUE(WaitFor([&] { return files.size() == 1; }));
    EXPECT_EQ(files[0][0].toString(), "/home/anna/Eco B-Rush .kplan");

    const QByteArray refused[] = {
        "hello\n",                                           // not a handover
        "join " + QByteArray(kMaxHandoverLine, 'a') + "\n",  // past the line's limit
        "join kartoplan://never-ended",                      // silent until the deadline
        "open plan.kplan\n",                                 // a path that depends on a folder
    };
    for (const QByteArray& sent : refused) {
        SCOPED_TRACE(sent.left(20).toStdString());
        EXPECT_EQ(Exchange(name, sent), "");
    }
    EXPECT_EQ(received.size(), 1);
    EXPECT_EQ(files.size(), 1);

    // A second copy leaves the name to the first.
    LinkReceiver second;
    EXPECT_FALSE(second.Listen(name));
}

// Sets, or with a null value removes, a variable of this process while it lives.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable() {
        if (had_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    bool had_;
    QByteArray previous_;
};

QString OwnTemporaryFolder(const QTemporaryDir& temporary) {
    return temporary.filePath(QStringLiteral("kartoplan-%1").arg(::getuid()));
}

int ModeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777)
                                                                    : -1;
}

TEST(InstanceSocket, LivesInAFolderOnlyThisUserMayUse) {
    QTemporaryDir temporary;
    QTemporaryDir runtime;  // made 0700
    ScopedVariable given("KARTOPLAN_INSTANCE_SOCKET", {});
    ScopedVariable wayland("WAYLAND_DISPLAY", {});
    ScopedVariable display("DISPLAY", ":7.0");
    ScopedVariable temp("TMPDIR", QFile::encodeName(temporary.path()));
    const QString own = OwnTemporaryFolder(temporary);
    {
        ScopedVariable xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        EXPECT_EQ(InstanceSocketName(), runtime.filePath(QStringLiteral("kartoplan-_7.0")));
        EXPECT_FALSE(QFile::exists(own));
        // A runtime folder open to others is no runtime folder.
        ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0755), 0);
        EXPECT_EQ(InstanceSocketName(), own + QStringLiteral("/kartoplan-_7.0"));
        ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    }
    ScopedVariable xdg("XDG_RUNTIME_DIR", {});
    EXPECT_EQ(ModeOf(own), 0700);  // made at first, then found
    EXPECT_EQ(InstanceSocketName(), own + QStringLiteral("/kartoplan-_7.0"));

    // What another user may have put there first, or what was left open.
    enum class Made { OpenFolder, LinkToAPrivateFolder, File, OtherUsersFolder };
    struct Case {
        const char* what;
        Made made;
    };
    const Case cases[] = {
        {"a folder open to the group", Made::OpenFolder},
        {"a link to a folder of mode 0700", Made::LinkToAPrivateFolder},
        {"a file", Made::File},
        {"another user's folder of mode 0700", Made::OtherUsersFolder},
    };
    const QByteArray name = QFile::encodeName(own);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QFileInfo found(own);
        ASSERT_TRUE(found.isSymLink() || found.isFile() ? QFile::remove(own)
                                                        : QDir(own).removeRecursively());
        switch (c.made) {
            case Made::OpenFolder:
                ASSERT_EQ(::mkdir(name.constData(), 0700), 0);
                ASSERT_EQ(::chmod(name.constData(), 0770), 0);
                break;
            case Made::LinkToAPrivateFolder:
                ASSERT_EQ(
                    ::symlink(QFile::encodeName(runtime.path()).constData(), name.constData()), 0);
                break;
            case Made::File:
                ASSERT_TRUE(QFile(own).open(QIODevice::WriteOnly));
                break;
            case Made::OtherUsersFolder:
                if (::getuid() != 0)
                    continue;  // only root can give a folder away
                ASSERT_EQ(::mkdir(name.constData(), 0700), 0);
                ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
                break;
        }
        const int mode = ModeOf(own);
        QString refusal;
        EXPECT_EQ(InstanceSocketName(&refusal), "");
        EXPECT_TRUE(refusal.contains(own)) << refusal.toStdString();
        EXPECT_EQ(ModeOf(own), mode);  // left as found
        EXPECT_FALSE(HandOver(InstanceSocketName(), Handover::Link, "kartoplan://10.0.0.5"));
        LinkReceiver receiver;
        EXPECT_FALSE(receiver.Listen(InstanceSocketName()));
    }
    QFile::remove(own);
}

// A process of another user (nobody) at the other end of a local socket: one that squats the
// name and answers "ok" to whatever it is sent, or a start that hands a link over. Its folder
// must be open to it. Only root can be another user; elsewhere the cases are skipped.
class OtherUser {
  public:
    static bool Possible() { return ::getuid() == 0; }
    ~OtherUser() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // Listens at path for one connection; ends with 0 when nothing was sent on it.
    void Listen(const QString& path) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const sockaddr_un address = AddressOf(path);
        pid_ = ::fork();
        if (pid_ == 0) {
            BecomeNobody();
            const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
                    0 ||
                ::listen(listener, 4) != 0)
                ::_exit(4);
            (void)!::write(ready[1], "r", 1);
            const int peer = ::accept(listener, nullptr, nullptr);
            const bool told = Heard(peer);
            if (told)
                (void)!::write(peer, "ok\n", 3);
            ::_exit(told ? 1 : 0);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
    }
    // Sends line to path; ends with 0 when no answer came.
    void Send(const QString& path, const QByteArray& line) {
        const sockaddr_un address = AddressOf(path);
        pid_ = ::fork();
        if (pid_ == 0) {
            BecomeNobody();
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                ::_exit(4);
            (void)!::write(socket, line.constData(), static_cast<size_t>(line.size()));
            ::_exit(Heard(socket) ? 1 : 0);
        }
    }
    // How the process ended, the event loop running meanwhile; -1 when it did not.
    int Result() {
        int status = 0;
        if (!WaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, 10000))
            return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    static sockaddr_un AddressOf(const QString& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(),
                    std::min(sizeof address.sun_path - 1, static_cast<size_t>(name.size())));
        return address;
    }
    static void BecomeNobody() {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
    }
    // Whether any byte comes within a few seconds, or the connection closes first.
    static bool Heard(int socket) {
        pollfd wait{socket, POLLIN, 0};
        char buffer[64];
        return ::poll(&wait, 1, 3000) == 1 && ::read(socket, buffer, sizeof buffer) > 0;
    }

    pid_t pid_ = -1;
};

// A folder another user may put a socket into. The case's own temporary folders above it are
// open to their owner only: the other user is let through them, up to the first folder that
// already lets anyone through.
QString OpenFolder(const QTemporaryDir& folder) {
    ::chmod(QFile::encodeName(folder.path()).constData(), 0777);
    for (QString above = QFileInfo(folder.path()).path();; above = QFileInfo(above).path()) {
        const QByteArray path = QFile::encodeName(above);
        struct stat status {};
        if (::stat(path.constData(), &status) != 0 || (status.st_mode & S_IXOTH) != 0)
            break;
        ::chmod(path.constData(), (status.st_mode & 07777) | S_IXOTH);
    }
    return folder.filePath(QStringLiteral("instance"));
}

TEST(InstanceSocket, EachEndTalksOnlyToItsOwnUser) {
    if (!OtherUser::Possible())
        GTEST_SKIP() << "only root can be another user";
    QTemporaryDir folder;
    const QString name = OpenFolder(folder);
    {
        OtherUser squatter;
        squatter.Listen(name);
        EXPECT_FALSE(HandOver(name, Handover::Link, QStringLiteral("kartoplans://10.0.0.5:4200")));
        EXPECT_FALSE(HandOver(name, Handover::File, QStringLiteral("/home/anna/plan.kplan")));
        EXPECT_EQ(squatter.Result(), 0);  // told nothing
    }
    QFile::remove(name);
    LinkReceiver receiver;
    ASSERT_TRUE(receiver.Listen(name));
    ::chmod(QFile::encodeName(name).constData(), 0777);
    QSignalSpy received(&receiver, &LinkReceiver::LinkReceived);
    OtherUser stranger;
    stranger.Send(name, "join kartoplan://10.0.0.5:4200\n");
    EXPECT_EQ(stranger.Result(), 0);  // no answer
    EXPECT_EQ(received.size(), 0);
    // The own user is still heard.
    EXPECT_EQ(Exchange(name, "join kartoplan://10.0.0.5:4200\n"), "ok\n");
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
    ExpectHandedOver({QStringLiteral("--join"), QString(10 * 1024, QLatin1Char('x'))});
    // A file goes the same way, a recording replayed over there.
    ExpectHandedOver({qEnvironmentVariable("KARTOPLAN_BUILD_DIR") +
                      QStringLiteral("/LogTraces/de_dust_beispiel.ltr")});
    EXPECT_EQ(first_.state(), QProcess::Running);

    first_.kill();
    ASSERT_TRUE(first_.waitForFinished(5000));
    ASSERT_TRUE(QFile::exists(socket_));  // left behind
    Start(third_, {QStringLiteral("--join"), QStringLiteral("127.0.0.1:4300")});
    ASSERT_TRUE(WaitFor([&] { return Listening(); }, 10000));
    EXPECT_EQ(third_.state(), QProcess::Running);  // the dialog waits for its user
    ExpectHandedOver({QStringLiteral("kartoplan://127.0.0.1:4301")});
}

// A start with a link whose socket is another user's, or whose folder is not the user's own,
// hands nothing over and runs as a copy of its own.
TEST_F(ProgramCopies, ASquattedSocketIsPassedBy) {
    const QStringList link{QStringLiteral("--join"), QStringLiteral("kartoplan://127.0.0.1:4300")};
    if (OtherUser::Possible()) {
        QTemporaryDir open;
        socket_ = OpenFolder(open);
        OtherUser squatter;
        squatter.Listen(socket_);
        Start(first_, link);
        EXPECT_EQ(squatter.Result(), 0);  // told nothing
        // Gone, its name is taken over by the new copy.
        EXPECT_TRUE(WaitFor([&] { return Listening(); }, 10000));
        EXPECT_EQ(first_.state(), QProcess::Running);
        first_.kill();
        first_.waitForFinished(5000);
    }

    // The temporary folder's own folder left open to others: its socket is not used.
    QTemporaryDir temporary;
    const QString own = OwnTemporaryFolder(temporary);
    ASSERT_TRUE(QDir().mkdir(own));
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0755), 0);
    LinkReceiver planted;
    ASSERT_TRUE(planted.Listen(own + QStringLiteral("/kartoplan-_9")));
    QSignalSpy received(&planted, &LinkReceiver::LinkReceived);
    QProcessEnvironment environment = Environment();
    environment.remove(QStringLiteral("KARTOPLAN_INSTANCE_SOCKET"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9"));
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    third_.setProcessEnvironment(environment);
    third_.start(qEnvironmentVariable("KARTOPLAN_BUILD_DIR") + QStringLiteral("/kartoplan"), link);
    QByteArray said;
    ASSERT_TRUE(WaitFor(
        [&] {
            said += third_.readAllStandardError();
            return said.contains(QFile::encodeName(own));
        },
        10000));
    EXPECT_EQ(third_.state(), QProcess::Running);
    EXPECT_EQ(received.size(), 0);
}

}  // namespace
}  // namespace kartoplan
