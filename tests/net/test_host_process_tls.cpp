// kartoplan-host serving TLS, through the built program: the protocol unchanged inside, its own
// self-signed certificate made once and kept, peers without TLS told so within a few seconds,
// a peer refusing the certificate, a stalled handshake that holds up nobody, old TLS answered
// in TLS, failed handshakes logged once each, and certificate files that stop the start.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "session/certificate_fingerprint.h"
#include "support/host_process.h"
#include "support/raw_peer.h"
#include "support/test_certificates.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::PeerTls;
using test::WaitFor;
using Peer = test::RawPeer;

// The bytes as they travel: the u-umlaut is the single Latin-1 byte 0xFC, not the two bytes of
// UTF-8. This is only the beginning of the notice, so the tests search for it with a contains
// check instead of comparing the whole message.
const QByteArray kNotice =
    "*** Der Host erwartet eine verschl\xFC"
    "sselte Verbindung";

class HostProcessTlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        auto environment = process_.processEnvironment();
        environment.remove(QStringLiteral("STATE_DIRECTORY"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), folder_.filePath("xdg-state"));
        process_.setProcessEnvironment(environment);
    }
    void Stop() {
        process_.Stop();
        log_.Clear();
    }

    quint16 Start(const QStringList& arguments) { return process_.Start(arguments); }
    quint16 StartSelfSigned() {
        return Start({"--tls-self-signed", "--state-dir", folder_.filePath("state")});
    }
    // The lines the host printed on standard output after "listening on port N".
    QByteArray Printed() {
        WaitFor([&] { return process_.canReadLine(); });
        QByteArray lines;
        while (process_.canReadLine() || WaitFor([&] { return process_.canReadLine(); }, 200))
            lines += process_.readLine();
        return lines;
    }
    const QByteArray& Log() { return log_.Text(); }
    bool Logs(const QByteArray& text, int timeoutMs = 5000) { return log_.Shows(text, timeoutMs); }

    QTemporaryDir folder_;
    test::HostProcess process_;
    // Must stay below process_: members are built in order of declaration and destroyed in
    // reverse, so the log never outlives the process it reads from.
    test::HostErrorLog log_{process_};
};

TEST_F(HostProcessTlsTest, ASelfSignedSessionSpeaksTheSameProtocolAndKeepsItsCertificate) {
    const quint16 port = StartSelfSigned();
    ASSERT_NE(port, 0);
    const QByteArray printed = Printed();
    const QByteArray state = QFile::encodeName(folder_.filePath("state"));
    ASSERT_TRUE(printed.startsWith("fingerprint ")) << printed.toStdString();
    // "fingerprint " is 12 characters long and a SHA-256 takes 64 hex digits, hence mid(12, 64).
    const std::string fingerprint = printed.mid(12, 64).toStdString();
    ASSERT_TRUE(ParseFingerprint(fingerprint));
    EXPECT_TRUE(printed.contains("\nlink kartoplans://127.0.0.1:" + QByteArray::number(port) +
                                 "?fp=" + QByteArray::fromStdString(fingerprint) + "\n"));
    // The first start says "new self-signed certificate"; the restart at the end of this test
    // expects the wording without "new". The log shows the fingerprint in its grouped form, unlike
    // standard output.
    EXPECT_TRUE(Logs("serving TLS only with the new self-signed certificate in " + state +
                     "/tls-identity.pem; SHA-256 fingerprint " +
                     QByteArray::fromStdString(GroupedFingerprint(fingerprint))));

    // Inside TLS the join is the plain one, byte for byte.
    Peer anna(port, QHostAddress::LocalHost, PeerTls::Encrypted);
    ASSERT_TRUE(anna.Join("Anna"));
    EXPECT_TRUE(anna.IsEncrypted());
    // The certificate seen by the client during the handshake is the one whose fingerprint the
    // host printed.
    EXPECT_EQ(anna.Fingerprint(), fingerprint);
    EXPECT_TRUE(anna.Received().startsWith("auth_beta4&session&Tactical Ops Server&Anna&enter&["));
    Peer bob(port, QHostAddress::LocalHost, PeerTls::Encrypted);
    ASSERT_TRUE(bob.Join("Bob"));
    anna.Write("drawline&1&2&3&4&1&");
    EXPECT_TRUE(bob.Receives("drawline&1&2&3&4&1&"));
    EXPECT_TRUE(Logs("#1 encrypted: TLS 1.3, "));
    EXPECT_TRUE(Logs("#1 Anna logged in as operator"));

    // Made once, kept private, and the same at the next start.
    struct stat file {};
    struct stat folder {};
    ASSERT_EQ(::stat((state + "/tls-identity.pem").constData(), &file), 0);
    ASSERT_EQ(::stat(state.constData(), &folder), 0);
    // The mask drops the file type bits that stat also returns in st_mode, leaving the
    // permissions: read and write for the owner on the file, and owner access alone on the folder.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    Stop();
    ASSERT_NE(StartSelfSigned(), 0);
    EXPECT_TRUE(Printed().startsWith("fingerprint " + QByteArray::fromStdString(fingerprint)));
    EXPECT_TRUE(Logs("serving TLS only with the self-signed certificate in "));
}

TEST_F(HostProcessTlsTest, TheStateFolderComesFromSystemdOrTheUsersStateFolder) {
    auto environment = process_.processEnvironment();
    // systemd separates several state folders with colons. The host is expected to use the first,
    // so the second entry here is never looked at. The folder does not exist beforehand; the host
    // makes it.
    environment.insert(QStringLiteral("STATE_DIRECTORY"),
                       folder_.filePath("systemd") + QStringLiteral(":/elsewhere"));
    process_.setProcessEnvironment(environment);
    ASSERT_NE(Start({"--tls-self-signed"}), 0);
    EXPECT_TRUE(QFile::exists(folder_.filePath("systemd/tls-identity.pem")));
    Stop();
    // Without the variable the host falls back to XDG_STATE_HOME, which SetUp points into folder_,
    // and adds a subfolder of its own name.
    environment.remove(QStringLiteral("STATE_DIRECTORY"));
    process_.setProcessEnvironment(environment);
    ASSERT_NE(Start({"--tls-self-signed"}), 0);
    EXPECT_TRUE(QFile::exists(folder_.filePath("xdg-state/kartoplan-host/tls-identity.pem")));
}

// The peers that fail in different ways come from different loopback addresses, so that each log
// line can be matched to its peer. The order of the steps matters: the silent peer's 3 s run from
// its connection while the others are handled.
TEST_F(HostProcessTlsTest, APeerWithoutTlsIsToldAndClosedWhileTheOthersAreServed) {
    const quint16 port = StartSelfSigned();
    ASSERT_NE(port, 0);
    // Stops at the certificate: the handshake has begun and counts against the login time.
    Peer stalled(port, QHostAddress::LocalHost, PeerTls::StallHandshake);
    Peer silent(port);                              // says nothing, as clients wait
    Peer talking(port, QHostAddress("127.0.0.2"));  // talks first, in plain text
    ASSERT_TRUE(talking.Connects());
    talking.Write("auth_beta4&Eve&&");
    // One second is well below the 3 s granted to a silent peer, so the notice must come from the
    // failed handshake itself and not from the timer.
    EXPECT_TRUE(talking.Receives(kNotice, 1000));
    EXPECT_TRUE(talking.Received().startsWith("error&["));
    EXPECT_TRUE(talking.IsClosed());
    EXPECT_TRUE(Logs("from 127.0.0.2: TLS handshake failed ("));
    EXPECT_TRUE(Logs("told that TLS is expected, closed"));

    Peer refusing(port, QHostAddress("127.0.0.3"), PeerTls::Refusing);
    // This peer does start TLS and then rejects the certificate, so the host logs a close during
    // the handshake instead of a missing one.
    EXPECT_TRUE(refusing.IsClosed());
    EXPECT_TRUE(Logs("from 127.0.0.3: closed during the TLS handshake"));

    Peer anna(port, QHostAddress::LocalHost, PeerTls::Encrypted);
    ASSERT_TRUE(anna.Join("Anna"));
    // A successful join before the silent peer was told anything shows that its wait holds up
    // nobody. It also relies on the steps so far taking less than 3 s.
    EXPECT_FALSE(silent.Received().contains(kNotice));
    // The limit of 6 s leaves room beyond the host's 3 s on a slow machine.
    EXPECT_TRUE(silent.Receives(kNotice, 6000));
    // The notice alone, in plain text: one error message of the original protocol.
    EXPECT_TRUE(silent.Received().startsWith("error&["));
    EXPECT_TRUE(silent.Received().endsWith("kartoplans://)."));
    EXPECT_TRUE(silent.IsClosed());
    EXPECT_TRUE(
        Logs("from 127.0.0.1: no TLS handshake within 3 s, told that TLS is expected "
             "and closed"));

    // The stalled handshake is left to the login time; meanwhile the session goes on.
    anna.Write("drawline&1&2&3&4&1&");
    EXPECT_TRUE(anna.Receives("drawline&1&2&3&4&1&"));
    // By now the 3 s are over, as the silent peer has been closed, yet the stalled one stays open
    // and has received nothing: having begun a handshake, it does not fall under that limit.
    EXPECT_FALSE(stalled.HasClosed());
    EXPECT_TRUE(stalled.Received().isEmpty());
    // The stalled, the silent and the encrypted peer share this address. A single such line, the
    // one for the silent peer, means that nothing was logged in this form about the other two.
    EXPECT_EQ(Log().count("from 127.0.0.1:"), 1) << Log().toStdString();
}

// A ClientHello of the given version, written by hand: what a client of an older TLS sends.
QByteArray ClientHello(quint16 version) {
    QByteArray body;
    body += static_cast<char>(version >> 8);
    body += static_cast<char>(version & 0xFF);
    body += QByteArray(32, '\x2A');                     // random
    body += QByteArray("\x00", 1);                      // no session id
    body += QByteArray("\x00\x04\x00\x2F\x00\xFF", 6);  // two suites
    body += QByteArray("\x01\x00", 2);                  // no compression
    QByteArray handshake("\x01\x00", 2);                // ClientHello, 24-bit length
    handshake += static_cast<char>(body.size() >> 8);
    handshake += static_cast<char>(body.size() & 0xFF);
    handshake += body;
    QByteArray record("\x16\x03\x01", 3);
    record += static_cast<char>(handshake.size() >> 8);
    record += static_cast<char>(handshake.size() & 0xFF);
    return record + handshake;
}

// Whether a TLS 1.2 client that offers this one suite gets an encrypted connection.
bool AgreesOnTls12(quint16 port, const QString& suite) {
    QSslSocket socket;
    QSslConfiguration configuration = socket.sslConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2);
    configuration.setCiphers({QSslCipher(suite)});
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.setSslConfiguration(configuration);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    WaitFor([&] {
        return socket.isEncrypted() || socket.state() == QAbstractSocket::UnconnectedState;
    });
    return socket.isEncrypted();
}

// A peer that speaks TLS the host will not take hears so in TLS: an alert record (content
// type 21), not the plain-text notice, which stays for a peer that speaks no TLS at all.
TEST_F(HostProcessTlsTest, AnOldTlsClientGetsAnAlertAndOnlyForwardSecretAeadSuitesAgree) {
    const quint16 port = StartSelfSigned();
    ASSERT_NE(port, 0);
    const struct {
        const char* what;
        QByteArray first;
        bool alert;
    } cases[] = {
        {"TLS 1.0", ClientHello(0x0301), true},
        {"TLS 1.1", ClientHello(0x0302), true},
        {"no TLS", "auth_beta4&Eve&&", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Peer peer(port);
        ASSERT_TRUE(peer.Connects());
        peer.Write(c.first);
        EXPECT_TRUE(peer.IsClosed());
        const QByteArray& got = peer.Received();
        if (c.alert) {
            // Level fatal (2), protocol_version (70).
            ASSERT_EQ(got.size(), 7) << got.toHex().toStdString();
            EXPECT_EQ(got.at(0), 21);
            EXPECT_EQ(got.mid(5), QByteArray("\x02\x46", 2));
        } else {
            EXPECT_TRUE(got.startsWith("error&[")) << got.toStdString();
        }
    }
    EXPECT_TRUE(Logs("TLS handshake failed (Error during SSL handshake: "));
    EXPECT_EQ(Log().count("answered with a TLS alert, closed"), 2) << Log().toStdString();
    EXPECT_EQ(Log().count("told that TLS is expected, closed"), 1) << Log().toStdString();

    // The self-signed certificate's key is an EC key: ECDSA suites are the ones to try.
    const struct {
        const char* suite;
        bool agrees;
    } suites[] = {
        {"ECDHE-ECDSA-AES128-GCM-SHA256", true},
        {"ECDHE-ECDSA-AES256-GCM-SHA384", true},
        {"ECDHE-ECDSA-CHACHA20-POLY1305", true},
        {"ECDHE-ECDSA-AES128-SHA256", false},  // no authenticated cipher
        {"ECDHE-ECDSA-AES256-SHA", false},
        {"AES128-GCM-SHA256", false},  // no forward secrecy
    };
    for (const auto& s : suites)
        EXPECT_EQ(AgreesOnTls12(port, QString::fromLatin1(s.suite)), s.agrees) << s.suite;
}

// Each failed handshake is one line of the log, rate-limited like every line a peer causes.
TEST_F(HostProcessTlsTest, FailedHandshakesAreLoggedOnceEachWithinTheRateLimit) {
    const quint16 port =
        Start({"--tls-self-signed", "--state-dir", folder_.filePath("state"), "--quiet"});
    ASSERT_NE(port, 0);
    for (int i = 0; i < 50; ++i) {
        Peer talking(port, QHostAddress(QStringLiteral("127.0.1.%1").arg(i + 1)));
        ASSERT_TRUE(talking.Connects());
        talking.Write("auth_beta4&Eve&&");
        ASSERT_TRUE(talking.Receives(kNotice));
        ASSERT_TRUE(talking.IsClosed());
    }
    // A line of the host itself comes after everything the connections caused.
    ::kill(static_cast<pid_t>(process_.processId()), SIGHUP);
    ASSERT_TRUE(Logs("SIGHUP: no password file")) << Log().toStdString();
    const QList<QByteArray> lines = Log().trimmed().split('\n');
    for (const QByteArray& line : lines)
        EXPECT_TRUE(line.startsWith("kartoplan-host: #") || line.contains("SIGHUP"))
            << line.toStdString();
    // 20 in 10 s; the count of the other 30 follows when the 10 s are over.
    EXPECT_EQ(Log().count("TLS handshake failed ("), 20) << Log().toStdString();
    EXPECT_EQ(lines.size(), 21) << Log().toStdString();
}

TEST_F(HostProcessTlsTest, BadCertificateFilesStopTheStartWithOneLine) {
    const test::TestCertificate good = test::MakeCertificate({});
    // Each of these has a matching key and differs from the good one in its validity period, so
    // nothing but the dates can be the reason for refusal.
    const test::TestCertificate expired = test::MakeCertificate(test::ValidDuring(-30, -1));
    const test::TestCertificate future = test::MakeCertificate(test::ValidDuring(2, 30));
    const QString certificate = test::WriteFile(folder_.filePath("good.crt"), good.pem);
    const QString key = test::WriteFile(folder_.filePath("good.key"), good.key.pem);
    const QString both = test::WriteFile(folder_.filePath("both.pem"), good.key.pem + good.pem);
    const QString otherKey = test::WriteFile(folder_.filePath("other.key"), test::MakeKey().pem);
    const QString garbage = test::WriteFile(folder_.filePath("garbage.pem"), "no PEM here\n");
    // 2 MiB is 2048 KiB, twice the 1024 KiB named in the expected message.
    const QString large =
        test::WriteFile(folder_.filePath("large.pem"), QByteArray(2 * 1024 * 1024, 'x'));
    const QString expiredFile =
        test::WriteFile(folder_.filePath("expired.pem"), expired.key.pem + expired.pem);
    const QString futureFile =
        test::WriteFile(folder_.filePath("future.pem"), future.key.pem + future.pem);
    const QString missing = folder_.filePath("missing.pem");
    QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner);

    struct Case {
        const char* what;
        QStringList arguments;
        QString line;  // a part of the one line on standard error
    };
    // Each case breaks one thing and keeps the rest usable, so the expected text points to a
    // single check. The certificate file passed as its own key is valid PEM but holds no key. In
    // the last case the parent of the state folder is a regular file, so creating the folder fails
    // whatever rights the tests run with.
    const Case cases[] = {
        {"a missing certificate",
         {"--tls-cert", missing, "--tls-key", key},
         "TLS file " + missing + " is not there"},
        {"a folder", {"--tls-cert", folder_.path(), "--tls-key", key}, "is no regular file"},
        {"no certificate in it",
         {"--tls-cert", garbage, "--tls-key", key},
         "holds no PEM certificate"},
        {"too large", {"--tls-cert", large, "--tls-key", key}, "is larger than 1024 KiB"},
        {"a missing key", {"--tls-cert", certificate, "--tls-key", missing}, "is not there"},
        {"no key in it",
         {"--tls-cert", certificate, "--tls-key", certificate},
         "holds no PEM private key"},
        {"a key of another certificate",
         {"--tls-cert", certificate, "--tls-key", otherKey},
         "the key in " + otherKey + " does not belong to the certificate"},
        {"expired", {"--tls-cert", expiredFile, "--tls-key", expiredFile}, "expired on "},
        {"not valid yet", {"--tls-cert", futureFile, "--tls-key", futureFile}, "is valid from"},
        {"a certificate without its key",
         {"--tls-cert", certificate},
         "--tls-cert and --tls-key go together"},
        {"both kinds",
         {"--tls-self-signed", "--tls-cert", certificate, "--tls-key", key},
         "exclude each other"},
        {"a state folder without a self-signed certificate",
         {"--state-dir", folder_.path()},
         "needs --tls-self-signed"},
        {"a state folder that cannot be made",
         {"--tls-self-signed", "--state-dir", garbage + "/state"},
         "cannot make a self-signed certificate in " + garbage + "/state/tls-identity.pem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A process per case keeps output and exit code from mixing between cases, and its
        // destructor kills the host if an assertion leaves the loop early.
        QProcess host;
        host.setProcessEnvironment(process_.processEnvironment());
        host.start(test::HostProgram(), c.arguments + QStringList{"--no-discovery", "--port", "0",
                                                                  "--bind", "127.0.0.1"});
        // A host that accepted the arguments would keep serving, so ending by itself within 5 s is
        // already part of the result.
        ASSERT_TRUE(host.waitForFinished(5000));
        // Nothing on standard output means that the host stopped before announcing a port.
        EXPECT_EQ(host.readAllStandardOutput(), "");
        EXPECT_EQ(host.exitCode(), 2);
        const QString error = QString::fromUtf8(host.readAllStandardError());
        // Counting newlines proves that the message is one line, so a second diagnostic beside the
        // expected one would fail here.
        EXPECT_EQ(error.count(QLatin1Char('\n')), 1) << error.toStdString();
        EXPECT_TRUE(error.startsWith("kartoplan-host: ")) << error.toStdString();
        EXPECT_TRUE(error.contains(c.line)) << error.toStdString();
    }

    // The same files, good: one file for both, or the certificate and the key apart.
    for (const QStringList& arguments :
         {QStringList{"--tls-cert", both, "--tls-key", both},
          QStringList{"--tls-cert", certificate, "--tls-key", key}}) {
        const quint16 port = Start(arguments);
        ASSERT_NE(port, 0);
        // The printed fingerprint is that of the given certificate, and the peer below must see
        // the same one, so the host serves the file and not a certificate of its own making.
        EXPECT_TRUE(
            Printed().startsWith("fingerprint " + QByteArray::fromStdString(good.Fingerprint())));
        Peer anna(port, QHostAddress::LocalHost, PeerTls::Encrypted);
        EXPECT_TRUE(anna.Join("Anna"));
        EXPECT_EQ(anna.Fingerprint(), good.Fingerprint());
        // The next round starts process_ again, which needs the old host gone and its log cleared.
        Stop();
    }
}

}  // namespace
}  // namespace kartoplan
