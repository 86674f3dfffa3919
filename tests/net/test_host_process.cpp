// kartoplan-host as a black box: the built program, raw TCP peers on loopback.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <memory>
#include <vector>

#include "support/wait.h"

namespace kartoplan {
namespace {

using test::WaitFor;

class Peer {
  public:
    // from: the local address to connect from; any loopback address will do.
    explicit Peer(quint16 port, const QHostAddress& from = QHostAddress::LocalHost) {
        QObject::connect(&socket_, &QTcpSocket::readyRead,
                         [this] { received_.append(socket_.readAll()); });
        socket_.bind(from);
        socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
    }

    void Write(const QByteArray& bytes) {
        socket_.write(bytes);
        socket_.flush();
    }
    // Writes and waits until the bytes have left, so the next write travels on its own.
    void WriteAlone(const QByteArray& bytes) {
        Write(bytes);
        WaitFor([this] { return socket_.bytesToWrite() == 0; });
    }
    bool Receives(const QByteArray& bytes) {
        return WaitFor([&] { return received_.contains(bytes); });
    }
    // For a long answer that comes last: searching for it after every read would be slow.
    bool ReceivesLast(const QByteArray& bytes) {
        return WaitFor([&] { return received_.endsWith(bytes); });
    }
    bool IsClosed() {
        return WaitFor([this] { return HasClosed(); });
    }
    bool HasClosed() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
    // Joins with the given name and returns once the user list came back.
    bool Join(const QByteArray& name, const QByteArray& password = {}) {
        if (!Receives("auth_beta4&"))
            return false;
        Write("auth_beta4&" + name + "&" + password + "&");
        if (!Receives("session&"))
            return false;
        Write("enter&");
        return Receives(" hat die Session betreten.");
    }
    const QByteArray& Received() const { return received_; }
    void Forget() { received_.clear(); }

  private:
    QTcpSocket socket_;
    QByteArray received_;
};

class HostProcessTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Starts the host and returns its port, or 0.
    quint16 Start(QStringList arguments = {},
                  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
        environment.remove(QStringLiteral("KARTOPLAN_SESSION_PASSWORD"));
        return StartWith(std::move(arguments), environment);
    }
    quint16 StartWith(QStringList arguments, const QProcessEnvironment& environment) {
        process_.setProcessEnvironment(environment);
        arguments << QStringLiteral("--port") << QStringLiteral("0") << QStringLiteral("--bind")
                  << QStringLiteral("127.0.0.1");
        process_.start(qEnvironmentVariable("KARTOPLAN_BUILD_DIR") + "/kartoplan-host", arguments);
        if (!WaitFor([this] { return process_.canReadLine(); }))
            return 0;
        const QByteArray line = process_.readLine().trimmed();
        if (!line.startsWith("listening on port "))
            return 0;
        return static_cast<quint16>(line.mid(18).toUInt());
    }

    QProcess process_;
};

TEST_F(HostProcessTest, HandshakeAndUserList) {
    const quint16 port = Start();
    ASSERT_NE(port, 0);
    Peer anna(port);
    ASSERT_TRUE(anna.Receives("auth_beta4&"));
    anna.Write("auth_beta4&Anna&egal&");
    ASSERT_TRUE(anna.Receives("auth_beta4&session&Tactical Ops Server&Anna&"));
    anna.Write("enter&");
    ASSERT_TRUE(anna.Receives(" ** Anna hat die Session betreten."));
    anna.Write("get_userlist&");
    EXPECT_TRUE(anna.Receives("send_userlist&@Anna&"));

    Peer second(port);
    ASSERT_TRUE(second.Join("anna"));
    EXPECT_TRUE(second.Received().contains("session&Tactical Ops Server&(d)anna&"));
}

TEST_F(HostProcessTest, WrongPasswordIsAnsweredAndClosed) {
    QTemporaryFile passwordFile;
    ASSERT_TRUE(passwordFile.open());
    passwordFile.write("geheim\n");
    passwordFile.flush();
    const quint16 port =
        Start({QStringLiteral("--password-file"), passwordFile.fileName(), "--session", "Abend"});
    ASSERT_NE(port, 0);

    Peer wrong(port);
    ASSERT_TRUE(wrong.Receives("auth_beta4&"));
    wrong.Write("auth_beta4&Anna&falsch&");
    EXPECT_TRUE(wrong.Receives(" *** Das Passwort f\xFCr diese Session war nicht korrekt!"));
    EXPECT_TRUE(wrong.Received().contains("error&["));
    EXPECT_TRUE(wrong.IsClosed());

    Peer right(port);
    ASSERT_TRUE(right.Receives("auth_beta4&"));
    right.Write("auth_beta4&Anna&geheim&");
    EXPECT_TRUE(right.Receives("session&Abend&Anna&"));
}

TEST_F(HostProcessTest, PasswordFromTheEnvironment) {
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KARTOPLAN_SESSION_PASSWORD"), QStringLiteral("geheim"));
    const quint16 port = StartWith({}, environment);
    ASSERT_NE(port, 0);
    Peer wrong(port);
    ASSERT_TRUE(wrong.Receives("auth_beta4&"));
    wrong.Write("auth_beta4&Anna&&");
    EXPECT_TRUE(wrong.Receives("error&["));
    Peer right(port);
    EXPECT_TRUE(right.Join("Anna", "geheim"));
}

TEST_F(HostProcessTest, RelayedChangeReachesEveryParticipant) {
    const quint16 port = Start();
    ASSERT_NE(port, 0);
    Peer op(port), bob(port), cleo(port);
    ASSERT_TRUE(op.Join("Op"));
    ASSERT_TRUE(bob.Join("Bob"));
    ASSERT_TRUE(cleo.Join("Cleo"));
    op.Write("drawline&1&2&3&4&1&");
    for (Peer* peer : {&op, &bob, &cleo})
        EXPECT_TRUE(peer->Receives("drawline&1&2&3&4&1&"));

    bob.Write("drawline&9&9&9&9&1&");  // Role none: refused
    op.Write("get_lineslist&");
    EXPECT_TRUE(op.Receives("send_lineslist&1&2&3&4&1&"));
    EXPECT_FALSE(cleo.Received().contains("drawline&9&"));
}

TEST_F(HostProcessTest, KickThenLeave) {
    const quint16 port = Start();
    ASSERT_NE(port, 0);
    Peer op(port), bob(port), cleo(port);
    ASSERT_TRUE(op.Join("Op"));
    ASSERT_TRUE(bob.Join("Bob"));
    ASSERT_TRUE(cleo.Join("Cleo"));
    cleo.Forget();
    op.Write("kick&Bob");
    EXPECT_TRUE(bob.Receives(" ** Op hat Bob gekickt.&Bob&"));
    EXPECT_TRUE(bob.IsClosed());
    ASSERT_TRUE(cleo.Receives(" ** Bob hat die Session verlassen"));
    const QByteArray& seen = cleo.Received();
    EXPECT_LT(seen.indexOf("kick&"), seen.indexOf("leave&"));
    EXPECT_EQ(seen.count("leave&"), 1);

    // With the middle connection gone, relays still reach the ones before and after it.
    op.Write("set_pointer&5&6&");
    EXPECT_TRUE(op.Receives("set_pointer&5&6&"));
    EXPECT_TRUE(cleo.Receives("set_pointer&5&6&"));
}

TEST_F(HostProcessTest, JoinedAndSplitWrites) {
    const quint16 port = Start();
    ASSERT_NE(port, 0);
    Peer joined(port);
    ASSERT_TRUE(joined.Receives("auth_beta4&"));
    joined.Write("auth_beta4&Anna&&enter&get_userlist&get_scene&");
    EXPECT_TRUE(joined.Receives("session&Tactical Ops Server&Anna&"));
    EXPECT_TRUE(joined.Receives(" ** Anna hat die Session betreten."));
    EXPECT_TRUE(joined.Receives("send_userlist&@Anna&"));
    EXPECT_TRUE(joined.Receives("set_scene&"));

    Peer split(port);
    ASSERT_TRUE(split.Receives("auth_beta4&"));
    split.WriteAlone("auth_be");
    split.WriteAlone("ta4&Bo");
    split.WriteAlone("b&&");
    EXPECT_TRUE(split.Receives("session&Tactical Ops Server&Bob&"));
    joined.Write("set_pointer&41");
    joined.Write("2&230&");
    EXPECT_TRUE(split.Receives("set_pointer&412&230&"));
}

// A line end between messages is dropped, one inside a field is a byte of it: names are then
// cleaned of it like of any control character.
TEST_F(HostProcessTest, LineBreaksInsideANameAreCleanedFromIt) {
    const quint16 port = Start();
    ASSERT_NE(port, 0);
    Peer peer(port);
    ASSERT_TRUE(peer.Receives("auth_beta4&"));
    peer.Write("auth_beta4&Jz\r\n&x&\r\n");
    ASSERT_TRUE(peer.Receives("session&Tactical Ops Server&Jz&"));
    peer.Write("enter&\n");
    ASSERT_TRUE(peer.Receives(" ** Jz hat die Session betreten."));
    peer.WriteAlone("rename&Q\rz");
    EXPECT_TRUE(peer.Receives(" ** Jz hat sich in Qz umbenannt.&Jz&Qz&"));
}

TEST_F(HostProcessTest, OversizedInputCutsOnlyThatPeerOff) {
    const quint16 port = Start();
    ASSERT_NE(port, 0);
    Peer op(port), flooder(port);
    ASSERT_TRUE(op.Join("Op"));
    ASSERT_TRUE(flooder.Join("Flood"));
    flooder.Write("chat&Flood&" + QByteArray(1 << 20, 'x'));
    EXPECT_TRUE(flooder.IsClosed());
    op.Write("get_userlist&");
    EXPECT_TRUE(op.Receives(" ** Flood hat die Session verlassen"));
    EXPECT_TRUE(op.Receives("send_userlist&@Op&"));
}

TEST_F(HostProcessTest, ConnectionsBeyondTheCapAreRefused) {
    const quint16 port = Start({QStringLiteral("--max-connections"), QStringLiteral("2")});
    ASSERT_NE(port, 0);
    Peer first(port), second(port);
    ASSERT_TRUE(first.Join("A"));
    ASSERT_TRUE(second.Join("B"));
    Peer third(port);
    EXPECT_TRUE(third.IsClosed());
    EXPECT_TRUE(third.Received().isEmpty());
    first.Write("get_userlist&");
    EXPECT_TRUE(first.Receives("send_userlist&@A&B&"));
}

TEST_F(HostProcessTest, HugeNamesComeBackCut) {
    const quint16 port = Start();
    ASSERT_NE(port, 0);
    const QByteArray name64(64, 'n');
    Peer peer(port), other(port);
    ASSERT_TRUE(peer.Join(QByteArray(60000, 'n')));
    EXPECT_TRUE(peer.Received().contains("session&Tactical Ops Server&" + name64 + "&"));
    EXPECT_TRUE(peer.Received().contains(" ** " + name64 + " hat die Session betreten."));
    ASSERT_TRUE(other.Join("Bob"));
    peer.Write("rename&" + QByteArray(60000, 'r'));
    const QByteArray rename = "&" + name64 + "&" + QByteArray(64, 'r') + "&";
    EXPECT_TRUE(other.Receives(" umbenannt." + rename));
    EXPECT_FALSE(other.Received().contains(QByteArray(65, 'r')));
}

TEST_F(HostProcessTest, HugeTextMarkersAreStoredCut) {
    const quint16 port = Start();
    ASSERT_NE(port, 0);
    Peer op(port), bob(port);
    ASSERT_TRUE(op.Join("Op"));
    ASSERT_TRUE(bob.Join("Bob"));
    const QByteArray huge = "drawtext&" + QByteArray(60000, 't') + "&1&2&3&4&1&";
    for (int i = 0; i < 400; ++i)
        op.Write(huge);
    QByteArray stored = "send_textlist&";
    for (int i = 0; i < 400; ++i)
        stored += QByteArray(256, 't') + "&1&2&3&4&1&";
    op.Write("get_textlist&");
    EXPECT_TRUE(op.ReceivesLast(stored));
}

TEST_F(HostProcessTest, TheLineAfterTwentyThousandIsRefused) {
    const quint16 port = Start();
    ASSERT_NE(port, 0);
    Peer op(port), bob(port);
    ASSERT_TRUE(op.Join("Op"));
    ASSERT_TRUE(bob.Join("Bob"));
    QByteArray lines, stored = "send_lineslist&";
    for (int i = 0; i < 20000; ++i) {
        lines += "drawline&1&2&3&4&1&";
        stored += "1&2&3&4&1&";
    }
    op.Write(lines);
    op.Write("drawline&9&9&9&9&9&");
    EXPECT_TRUE(op.Receives(" *** Die Anzahl der Linien ist auf 20000 beschr\xE4nkt."));
    EXPECT_TRUE(op.Received().contains("msg&["));
    bob.Write("get_lineslist&");
    EXPECT_TRUE(bob.ReceivesLast(stored));
    EXPECT_FALSE(bob.Received().contains("9&9&9&9&9&"));
    EXPECT_FALSE(bob.Received().contains("msg&"));
}

// One address that never logs in holds at most 16 places; everybody else still gets in.
TEST_F(HostProcessTest, AFloodFromOneAddressLeavesRoomForOthers) {
    const quint16 port = Start({QStringLiteral("--max-connections"), QStringLiteral("100")});
    ASSERT_NE(port, 0);
    const QHostAddress attacker(QStringLiteral("127.0.0.2"));
    std::vector<std::unique_ptr<Peer>> flood;
    int admitted = 0;
    for (int i = 0; i < 200; ++i) {
        auto& peer = *flood.emplace_back(std::make_unique<Peer>(port, attacker));
        ASSERT_TRUE(WaitFor([&] { return !peer.Received().isEmpty() || peer.HasClosed(); }));
        if (peer.HasClosed()) {
            EXPECT_TRUE(peer.Received().isEmpty());
        } else {
            EXPECT_EQ(peer.Received(), "auth_beta4&");
            ++admitted;
        }
    }
    EXPECT_EQ(admitted, 16);
    Peer newcomer(port);
    EXPECT_TRUE(newcomer.Join("Anna"));
    Peer another(port, attacker);
    EXPECT_TRUE(another.IsClosed());
}

TEST_F(HostProcessTest, SigtermStopsWithoutLeaveLines) {
    const quint16 port = Start();
    ASSERT_NE(port, 0);
    Peer op(port), bob(port);
    ASSERT_TRUE(op.Join("Op"));
    ASSERT_TRUE(bob.Join("Bob"));
    process_.terminate();
    ASSERT_TRUE(process_.waitForFinished(5000));
    EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process_.exitCode(), 0);
    EXPECT_TRUE(op.IsClosed());
    EXPECT_TRUE(bob.IsClosed());
    EXPECT_FALSE(op.Received().contains("leave&"));
}

TEST_F(HostProcessTest, BadOptionsExitWithTwo) {
    const QStringList bad[] = {
        {QStringLiteral("--no-such-option")},
        {QStringLiteral("--port"), QStringLiteral("70000")},
        {QStringLiteral("--bind"), QStringLiteral("not an address")},
        {QStringLiteral("--password-file"), QStringLiteral("/nonexistent/password")},
        {QStringLiteral("--max-pending-per-address"), QStringLiteral("0")},
        {QStringLiteral("--max-pending-per-address"), QStringLiteral("many")},
    };
    for (const auto& arguments : bad) {
        QProcess host;
        host.start(qEnvironmentVariable("KARTOPLAN_BUILD_DIR") + "/kartoplan-host", arguments);
        ASSERT_TRUE(host.waitForFinished(5000));
        EXPECT_EQ(host.exitCode(), 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(host.readAllStandardError().count('\n'), 1);
    }

    // A port already taken.
    const quint16 port = Start();
    ASSERT_NE(port, 0);
    QProcess second;
    second.start(qEnvironmentVariable("KARTOPLAN_BUILD_DIR") + "/kartoplan-host",
                 {QStringLiteral("--port"), QString::number(port), QStringLiteral("--bind"),
                  QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitCode(), 2);
}

}  // namespace
}  // namespace kartoplan
