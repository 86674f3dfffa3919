// Sessions over TLS through the windows of two program copies and a real kartoplan-host: a
// hosting window's link joins without a question and nothing of the session crosses in the
// clear; a headless host's self-signed certificate is trusted once and pinned; the pinning
// table (a link with the right fingerprint, a wrong one, none then trust, a changed
// certificate); a certificate an authority vouches for, for this name or another; plain and
// TLS against each other both ways; and a hosting identity that cannot be used.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "app/app_folder.h"
#include "map/ui/map_view.h"
#include "platform/net/self_signed_identity.h"
#include "platform/text/qt_text.h"
#include "platform/ui/ui_fonts.h"
#include "session/certificate_fingerprint.h"
#include "session/join_link.h"
#include "session/ui/join_session_dialog.h"
#include "support/host_process.h"
#include "support/program_copy.h"
#include "support/raw_peer.h"
#include "support/recording_relay.h"
#include "support/reserved_port.h"
#include "support/test_certificates.h"
#include "support/user_data_folder.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::Copy;
using test::WaitFor;

// The tests meet a fingerprint in two forms: dialogs, warnings and log lines show it grouped,
// while links and the pinned setting hold it raw. Text the user sees is compared through this
// helper.
QString Grouped(const std::string& fingerprint) {
    return QString::fromStdString(GroupedFingerprint(fingerprint));
}

// Members are destroyed in reverse order, so host_ goes before folder_ and the state directory
// handed to the host still exists until then.
class TlsSessionTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InstallUiFonts(); }
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    // A kartoplan-host with the arguments; its fingerprint, when it prints one, in fingerprint_.
    quint16 StartHost(const QStringList& arguments) {
        const quint16 port = host_.Start(arguments);
        // Cleared first, so a host that prints no fingerprint does not leave the previous host's
        // value behind.
        fingerprint_.clear();
        // Only the first line is looked at. A host that prints nothing costs the full two seconds
        // and leaves fingerprint_ empty, which is no failure here.
        if (WaitFor([&] { return host_.canReadLine(); }, 2000)) {
            const QByteArray line = host_.readLine().trimmed();
            // The prefix with its space is twelve characters, so mid(12) leaves the value alone;
            // trimmed() has already taken off the line end.
            if (line.startsWith("fingerprint "))
                fingerprint_ = line.mid(12).toStdString();
        }
        return port;
    }
    // Each state name is a folder of its own below folder_, and a new name gives the host a new
    // certificate. With port 0 no --port is passed, and the caller works with the returned number.
    quint16 StartSelfSigned(const QString& state, quint16 port = 0) {
        QStringList arguments{"--tls-self-signed", "--state-dir", folder_.filePath(state)};
        if (port != 0)
            arguments << "--port" << QString::number(port);
        return StartHost(arguments);
    }
    // The name localhost matters: certificates are checked against it, and it is the first half of
    // the pinned address. An empty link stands for an address without a known fingerprint. Callers
    // have to wait for the outcome themselves.
    static void Join(Copy& copy, quint16 port, bool encrypted, const std::string& link = {}) {
        copy.session.JoinWith({QStringLiteral("localhost"),
                               QString::number(port),
                               {},
                               QStringLiteral("Bert"),
                               encrypted,
                               link});
    }
    // Success is read from the user list, which shows that the session itself answered and not
    // just that a connection was opened.
    static bool Joined(Copy& copy) {
        // The first of a headless host's session is its operator.
        return WaitFor([&] { return copy.Users().contains(QStringLiteral("@Bert")); });
    }
    // A missing setting reads as an empty string, so "nothing pinned" compares equal to "". Tests
    // compare the whole value, for example "localhost:PORT FINGERPRINT", so a leftover second
    // entry would fail them too.
    static std::string Pinned(Copy& copy) {
        return copy.window.SettingsKey()
            .ReadString(QStringLiteral("PinnedCertificates"))
            .value_or(QString())
            .toStdString();
    }
    // The lines of the copy's chat log that hold text.
    static int LinesWith(const Copy& copy, const QString& text) {
        // Counts lines and not occurrences: a line that holds the text twice adds one.
        int count = 0;
        for (const QString& line : copy.Log())
            count += line.contains(text) ? 1 : 0;
        return count;
    }

    QTemporaryDir folder_;
    test::HostProcess host_;
    // In raw form. Every StartHost overwrites it, so a test that compares two hosts copies the
    // first value beforehand.
    std::string fingerprint_;
};

TEST_F(TlsSessionTest, AHostingWindowsLinkJoinsWithoutAQuestionAndNothingCrossesInTheClear) {
    // Declared first and therefore destroyed last, after both windows; hosting keeps its identity
    // file below UserDataFolder().
    test::UserDataFolder data;
    Copy anna;
    Copy bert;
    // Port 0 lets the system pick a free port; the copied link has to name the one picked.
    anna.session.HostOnPort({QStringLiteral("Planung"), QStringLiteral("geheim"),
                             QStringLiteral("Anna"), QStringLiteral("0"), true},
                            0);
    ASSERT_TRUE(WaitFor([&] { return anna.Users() == QStringList{"@Anna"}; }));
    EXPECT_TRUE(anna.Logged(QStringLiteral("** Die Session ist verschlüsselt (TLS).")));
    EXPECT_TRUE(anna.Logged(QStringLiteral("** Die Verbindung ist verschlüsselt (TLS 1.3, ")));
    EXPECT_TRUE(QFile::exists(UserDataFolder() + QStringLiteral("/tls-identity.pem")));

    // Emptied first, so the text read below can only come from the command.
    QApplication::clipboard()->clear();
    anna.window.Command(CommandId::CopyLink)->trigger();
    const JoinLink link = ParseJoinLink(ToWire(QApplication::clipboard()->text()));
    ASSERT_EQ(link.problem, "");
    ASSERT_TRUE(link.encrypted);
    ASSERT_TRUE(ParseFingerprint(link.fingerprint));
    EXPECT_TRUE(anna.Logged(QString::fromStdString(GroupedFingerprint(link.fingerprint))));
    ASSERT_EQ(link.port, anna.session.Session().Port());

    // The link handed on, through a relay on loopback that sees every byte.
    test::RecordingRelay relay(*link.port);
    // The relay passes the bytes through, so Bert still meets Anna's certificate and her
    // fingerprint stays valid although the port is the relay's.
    const QString relayed = QString::fromStdString(
        FormatEncryptedJoinLink("127.0.0.1", relay.Port(), link.fingerprint));
    bool filled = false;
    // OfferLink does not return while its modal dialog is open, so the answer is queued beforehand
    // and runs in the dialog's event loop. A failed ASSERT inside the lambda leaves only the
    // lambda; the flag filled tells the test body whether the answer got through.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitFor([] {
            return qobject_cast<TfrmJoinSession*>(QApplication::activeModalWidget()) != nullptr;
        }));
        QWidget* dialog = QApplication::activeModalWidget();
        EXPECT_TRUE(dialog->findChild<QCheckBox*>("chb_encrypted")->isChecked());
        EXPECT_TRUE(dialog->findChild<QLabel*>("lbl_fingerprint")
                        ->text()
                        .contains(Grouped(link.fingerprint)));
        // The link was built from address, port and fingerprint only, so password and name have to
        // be typed in.
        dialog->findChild<QLineEdit*>("edi_password")->setText(QStringLiteral("geheim"));
        dialog->findChild<QLineEdit*>("edi_username")->setText(QStringLiteral("Bert"));
        // Set before the click, so the flag does not depend on what accepting the dialog sets off.
        filled = true;
        dialog->findChild<QPushButton*>("btnOk")->click();
    });
    bert.session.OfferLink(relayed);
    ASSERT_TRUE(filled);
    ASSERT_TRUE(WaitFor([&] { return anna.Users() == QStringList{"@Anna", "Bert"}; }));
    // The fingerprint in the link takes the place of the question, so no warning may appear.
    EXPECT_TRUE(bert.boxes->warnings.empty());
    EXPECT_TRUE(bert.Logged(QStringLiteral("** Die Verbindung ist verschlüsselt (TLS 1.3, ")));
    // The pin belongs to the address Bert connected to, which is the relay's and not that of
    // Anna's session.
    EXPECT_EQ(Pinned(bert), "127.0.0.1:" + std::to_string(relay.Port()) + " " + link.fingerprint);

    anna.Moderate(QStringLiteral("Bert"), &TfrmMain::pmUsClick);
    // Bert joined without a mark. Waiting for "+Bert" in his own window makes sure the change has
    // arrived there before he speaks.
    ASSERT_TRUE(WaitFor([&] { return bert.Users() == QStringList{"@Anna", "+Bert"}; }));
    anna.Say(QStringLiteral("Rauch auf Mitte"));
    bert.Say(QStringLiteral("Verstanden"));
    // Both directions must have arrived before the recording is read, or the search below could
    // miss a line still on its way.
    ASSERT_TRUE(WaitFor([&] {
        return bert.Logged(QStringLiteral("<Anna> Rauch auf Mitte")) &&
               anna.Logged(QStringLiteral("<Bert> Verstanden"));
    }));
    const QByteArray seen = relay.Seen();
    // Guards the search below, which would pass on an empty or very short recording without
    // proving anything.
    ASSERT_GT(seen.size(), 1000);
    EXPECT_TRUE(seen.startsWith("\x16\x03"));  // a TLS handshake record
    // All of these are plain ASCII, so a simple byte search would find them whatever the text
    // encoding.
    for (const QByteArray& secret : {QByteArray("geheim"), QByteArray("Anna"), QByteArray("Bert"),
                                     QByteArray("Rauch auf Mitte"), QByteArray("Verstanden"),
                                     QByteArray("Planung"), QByteArray("auth_beta4")}) {
        EXPECT_FALSE(seen.contains(secret)) << secret.toStdString();
    }
}

TEST_F(TlsSessionTest, AHeadlessHostsSelfSignedCertificateIsTrustedOnceAndPinned) {
    const quint16 port = StartSelfSigned("state");
    ASSERT_NE(port, 0);
    // Without this check an empty fingerprint could let the contains() checks below pass on any
    // text.
    ASSERT_TRUE(ParseFingerprint(fingerprint_));
    const QString where = QStringLiteral("localhost:%1").arg(port);
    Copy bert;

    // Not trusted: one question, naming the fingerprint, and nothing kept.
    bert.boxes->answer = Answer::No;
    Join(bert, port, true);
    ASSERT_TRUE(WaitFor([&] { return bert.Logged(QStringLiteral("wird nicht vertraut")); }));
    // ASSERT and not EXPECT, because warnings[0] is read next.
    ASSERT_EQ(bert.boxes->warnings.size(), 1u);
    EXPECT_TRUE(bert.boxes->warnings[0].contains(where));
    EXPECT_TRUE(bert.boxes->warnings[0].contains(Grouped(fingerprint_)));
    EXPECT_FALSE(bert.session.ClientActive());
    EXPECT_EQ(Pinned(bert), "");

    // Trusted: asked once more, then joined and pinned for the address.
    bert.boxes->answer = Answer::Yes;
    Join(bert, port, true);
    ASSERT_TRUE(Joined(bert));
    // The list grows over the whole test: one question from the refused join and one from this
    // one.
    EXPECT_EQ(bert.boxes->warnings.size(), 2u);
    EXPECT_TRUE(bert.Logged(
        QStringLiteral("** Dem Zertifikat von %1 wird von nun an vertraut.").arg(where)));
    EXPECT_EQ(Pinned(bert), "localhost:" + std::to_string(port) + " " + fingerprint_);

    // The next join knows it.
    bert.session.Session().Quit();
    // The old connection has to be gone first, since its user list could otherwise satisfy
    // Joined() before the new join has done anything. Bert was alone, so he comes back as
    // operator.
    ASSERT_TRUE(WaitFor([&] { return !bert.session.ClientActive(); }));
    Join(bert, port, true);
    ASSERT_TRUE(Joined(bert));
    // Still two: the pin answered in place of the user.
    EXPECT_EQ(bert.boxes->warnings.size(), 2u);
}

TEST_F(TlsSessionTest, ALinksFingerprintIsCheckedAndAChangedCertificateOnlyReplacedOnRequest) {
    // The second host starts on the first one's port, kept meanwhile.
    const test::ReservedPort reserved(test::ReservedPort::Protocol::Tcp);
    quint16 port = StartSelfSigned("first", reserved.Port());
    ASSERT_NE(port, 0);
    // Copied because starting the second host overwrites fingerprint_.
    const std::string first = fingerprint_;
    // One digit repeated, which a real certificate practically never yields. The refusal has to
    // name it next to the real fingerprint.
    const std::string wrong(64, 'e');
    const QString where = QStringLiteral("localhost:%1").arg(port);

    Copy bert;
    // A fingerprint from a link is binding: on a mismatch the join ends with a log line, and the
    // user is not asked whether to go on.
    Join(bert, port, true, wrong);
    ASSERT_TRUE(WaitFor([&] { return bert.Logged(QStringLiteral("Verbindung abgelehnt")); }));
    EXPECT_TRUE(bert.Logged(QStringLiteral("*** %1 zeigt ein anderes Zertifikat, als der Link "
                                           "nennt: Fingerabdruck %2 statt %3.")
                                .arg(where, Grouped(first), Grouped(wrong))));
    EXPECT_TRUE(bert.boxes->warnings.empty());
    EXPECT_FALSE(bert.session.ClientActive());

    // The matching fingerprint is pinned without a question, which sets up the changed certificate
    // below.
    Join(bert, port, true, first);
    ASSERT_TRUE(Joined(bert));
    EXPECT_TRUE(bert.boxes->warnings.empty());
    EXPECT_EQ(Pinned(bert), "localhost:" + std::to_string(port) + " " + first);
    bert.session.Session().Quit();
    ASSERT_TRUE(WaitFor([&] { return !bert.session.ClientActive(); }));

    // The same address with another certificate: refused, naming both, until the user agrees.
    host_.Stop();
    // The pin is kept per address, so the port must stay the same while the new state folder
    // brings the new certificate. The first host has to stop before its port can be taken.
    ASSERT_EQ(StartSelfSigned("second", port), port);
    const std::string second = fingerprint_;
    ASSERT_NE(second, first);
    // The order matters: No leaves the old pin in place, so the second round meets the same change
    // again. After a Yes the new certificate would be known and no question would come.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        bert.boxes->answer = answer;
        // Neither join before the loop warned, so asked is 0 in the first round and 1 in the
        // second. The log also grows, so the line is expected once and then twice.
        const std::size_t asked = bert.boxes->warnings.size();
        Join(bert, port, true);
        ASSERT_TRUE(WaitFor([&] { return bert.boxes->warnings.size() == asked + 1; }));
        EXPECT_TRUE(bert.boxes->warnings.back().contains(Grouped(first)));
        EXPECT_TRUE(bert.boxes->warnings.back().contains(Grouped(second)));
        EXPECT_EQ(LinesWith(bert, QStringLiteral("*** Das Zertifikat von %1 hat sich geändert: "
                                                 "bisher Fingerabdruck %2, jetzt %3.")
                                      .arg(where, Grouped(first), Grouped(second))),
                  static_cast<int>(asked) + 1);
        if (answer == Answer::No) {
            // A wait that is meant to run out: it gives an unwanted connection 300 ms to show
            // itself.
            EXPECT_FALSE(WaitFor([&] { return bert.session.ClientActive(); }, 300));
            EXPECT_EQ(Pinned(bert), "localhost:" + std::to_string(port) + " " + first);
        }
    }
    // The join of the Yes round is awaited here, after the loop.
    ASSERT_TRUE(Joined(bert));
    // The whole value is compared, so the new fingerprint must have replaced the old one and not
    // been added to it.
    EXPECT_EQ(Pinned(bert), "localhost:" + std::to_string(port) + " " + second);
}

TEST_F(TlsSessionTest, ACertificateAnAuthorityVouchesForIsTakenForItsNameOnly) {
    const test::TestCertificate authority = test::MakeCertificate(test::Authority());
    // The default configuration holds for the whole process, so the earlier one is kept and put
    // back at the end.
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = before;
    trusting.addCaCertificate(QSslCertificate(authority.pem));
    // Qt sockets take the default configuration when they are created, so this has to come before
    // the copies that connect.
    QSslConfiguration::setDefaultConfiguration(trusting);
    struct Case {
        const char* name;
        bool joins;
    };
    // Both certificates come from the same authority and Bert connects to localhost each time, so
    // only the name decides.
    for (const Case c : {Case{"localhost", true}, Case{"other.example", false}}) {
        SCOPED_TRACE(c.name);
        const test::TestCertificate made =
            test::MakeCertificate(test::MadeOutFor(c.name), &authority);
        // Key and certificate share one PEM file, which is why both host options name the same
        // path.
        const QString file = test::WriteFile(folder_.filePath(QStringLiteral("%1.pem").arg(c.name)),
                                             made.key.pem + made.pem);
        const quint16 port = StartHost({"--tls-cert", file, "--tls-key", file});
        ASSERT_NE(port, 0);
        // A new copy per round, so the warnings and log lines checked below belong to this case
        // alone.
        Copy bert;
        Join(bert, port, true);
        if (c.joins) {
            EXPECT_TRUE(Joined(bert));
        } else {
            EXPECT_TRUE(WaitFor([&] {
                return bert.Logged(QStringLiteral("*** Das Zertifikat von localhost:%1 ist für "
                                                  "other.example ausgestellt, nicht für localhost.")
                                       .arg(port));
            }));
            EXPECT_FALSE(bert.session.ClientActive());
        }
        // Holds for both cases: the wrong name is refused outright and not offered to the user for
        // trust.
        EXPECT_TRUE(bert.boxes->warnings.empty());
        EXPECT_EQ(Pinned(bert), "");  // the authority vouches; nothing to pin
        host_.Stop();
    }
    QSslConfiguration::setDefaultConfiguration(before);
}

TEST_F(TlsSessionTest, PlainAndTlsMeetWithOneClearLineWithinTheBoundedWait) {
    struct Case {
        const char* what;
        bool hostTls;
        // Only a part of the expected log line, enough to tell which way round the mismatch was.
        QString line;
    };
    const Case cases[] = {
        {"a plain join on a TLS port", true,
         QStringLiteral("erwartet eine verschlüsselte Verbindung: mit \"Verschlüsselt\"")},
        {"a TLS join on a plain port", false,
         QStringLiteral("erwartet eine unverschlüsselte Verbindung: ohne \"Verschlüsselt\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const quint16 port = c.hostTls ? StartSelfSigned("state") : StartHost({});
        ASSERT_NE(port, 0);
        Copy bert;
        // Joins in the mode the host does not speak. The eight seconds below lie between the two
        // times named there, so a pass means the notice arrived and not that the join gave up.
        Join(bert, port, !c.hostTls);
        // The host's notice comes after its 3 s; the join itself would wait 10 s.
        EXPECT_TRUE(WaitFor([&] { return bert.Logged(c.line); }, 8000));
        // Ordinary notices start with two stars and do not contain "*** ", so this counts problem
        // lines only: the mismatch is reported once, with no second line for the closed
        // connection.
        EXPECT_EQ(LinesWith(bert, QStringLiteral("*** ")), 1)
            << bert.Log().join('\n').toStdString();
        EXPECT_FALSE(bert.session.ClientActive());
        EXPECT_FALSE(bert.session.Session().JoinPending());
        // The host serves on those who speak as it does.
        test::RawPeer anna(port, QHostAddress::LocalHost,
                           c.hostTls ? test::PeerTls::Encrypted : test::PeerTls::None);
        EXPECT_TRUE(anna.Join("Anna"));
        host_.Stop();
    }
}

TEST_F(TlsSessionTest, AHostingIdentityThatCannotBeUsedStopsHostingWithItsReason) {
    test::UserDataFolder data;
    // The damaged file is written before any hosting, so its folder may not exist yet.
    QDir().mkpath(UserDataFolder());
    test::WriteFile(UserDataFolder() + QStringLiteral("/tls-identity.pem"), "damaged\n");
    Copy anna;
    anna.session.HostOnPort(
        {QStringLiteral("Planung"), {}, QStringLiteral("Anna"), QStringLiteral("0"), true}, 0);
    // Checked without a wait: the error has to be there when HostOnPort returns.
    ASSERT_EQ(anna.boxes->errors.size(), 1u);
    EXPECT_TRUE(anna.boxes->errors[0].contains(
        QStringLiteral("Die verschlüsselte Session kann nicht eröffnet werden")));
    // The message must also tell the user the way out, which is to delete the file by hand.
    EXPECT_TRUE(anna.boxes->errors[0].contains(QStringLiteral("Löschen Sie die Datei")));
    EXPECT_FALSE(anna.session.HostActive());
    // Left as it was: a new one would change the fingerprint the others pinned.
    QFile file(UserDataFolder() + QStringLiteral("/tls-identity.pem"));
    // Opening it also proves that the failed attempt did not remove the file.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "damaged\n");
}

}  // namespace
}  // namespace kartoplan
