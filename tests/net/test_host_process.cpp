// kartoplan-host as a black box: the built program, raw TCP peers on loopback.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <memory>
#include <string>
#include <vector>

#include "protocol/greeting.h"
#include "support/host_process_case.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::WaitFor;
using Peer = test::RawPeer;

using HostProcessTest = test::HostProcessCase;

// Runs the built host as a child process and talks to it over loopback in raw protocol bytes,
// covering login, relaying and its order, kicks, input and output limits, shutdown and bad
// options. StartJoined starts the host and lets the named peers join in order, Joined gives access
// to them by index, and the first to enter is the operator, shown with @ in user lists. Because
// messages of one connection are handled in order, a request whose answer is awaited often serves
// as proof that the earlier ones are done. SilentPeer stands in for participants whose output has
// to pile up in the host.
TEST_F(HostProcessTest, HandshakeAndUserList) {
    const quint16 port = process_.Start();
    ASSERT_NE(port, 0);
    Peer anna(port);
    ASSERT_TRUE(anna.Receives("auth_beta4&"));
    // No password is set for this host, so whatever stands in the password field is accepted.
    anna.Write("auth_beta4&Anna&egal&");
    ASSERT_TRUE(anna.Receives("auth_beta4&session&Tactical Ops Server&Anna&"));
    anna.Write("enter&");
    ASSERT_TRUE(anna.Receives(" ** Anna hat die Session betreten."));
    anna.Write("get_userlist&");
    EXPECT_TRUE(anna.Receives("send_userlist&@Anna&"));

    Peer second(port);
    // The name differs from Anna only in case and still counts as taken, which gives the second
    // one the prefix (d).
    ASSERT_TRUE(second.Join("anna"));
    EXPECT_TRUE(second.Received().contains("session&Tactical Ops Server&(d)anna&"));
}

// The session's password, from a file or from the environment: a wrong one is answered and
// closed, the right one gets in.
TEST_F(HostProcessTest, WrongPasswordIsAnsweredAndClosed) {
    QTemporaryFile passwordFile;
    ASSERT_TRUE(passwordFile.open());
    passwordFile.write("geheim\n");
    // The file stays open while the host reads it, so the text has to leave QFile's buffer here.
    passwordFile.flush();
    const struct {
        const char* from;
        QStringList arguments;
        QString environment;  // KARTOPLAN_SESSION_PASSWORD; none: not set
        QByteArray wrong;
        QByteArray session;
    } cases[] = {
        {"a file",
         {QStringLiteral("--password-file"), passwordFile.fileName(), "--session", "Abend"},
         {},
         "falsch",
         "Abend"},
        {"the environment", {}, QStringLiteral("geheim"), "", "Tactical Ops Server"},
    };
    // Kept from before the loop, so that a password variable set for one case never reaches the
    // next.
    const QProcessEnvironment plain = process_.processEnvironment();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        QProcessEnvironment environment = plain;
        // A null string means not set, which differs from a variable set to an empty value.
        if (!c.environment.isNull())
            environment.insert(QStringLiteral("KARTOPLAN_SESSION_PASSWORD"), c.environment);
        // One process object serves all cases; a new environment takes effect only at the next
        // start, so the running host has to end first.
        process_.Stop();
        process_.setProcessEnvironment(environment);
        const quint16 port = process_.Start(c.arguments);
        ASSERT_NE(port, 0);

        Peer wrong(port);
        // In the environment case the wrong password is the empty one: leaving the field blank
        // must not get in either.
        ASSERT_TRUE(wrong.SendLogin("Anna", c.wrong));
        EXPECT_TRUE(wrong.Receives(" *** Das Passwort f\xFCr diese Session war nicht korrekt!"));
        EXPECT_TRUE(wrong.Received().contains("error&["));
        EXPECT_TRUE(wrong.IsClosed());

        Peer right(port);
        ASSERT_TRUE(right.Join("Anna", "geheim"));
        EXPECT_TRUE(right.Received().contains("session&" + c.session + "&Anna&"));
    }
}

TEST_F(HostProcessTest, RelayedChangeReachesEveryParticipant) {
    ASSERT_TRUE(StartJoined({"Op", "Bob", "Cleo"}));
    Peer &op = Joined(0), &bob = Joined(1), &cleo = Joined(2);
    // The sender is among the receivers: the operator gets its own change back from the host like
    // everybody else.
    op.Write("drawline&1&2&3&4&1&");
    for (Peer* peer : {&op, &bob, &cleo})
        EXPECT_TRUE(peer->Receives("drawline&1&2&3&4&1&"));

    bob.Write("drawline&9&9&9&9&1&");  // Role none: refused
    op.Write("get_lineslist&");
    EXPECT_TRUE(op.Receives("send_lineslist&1&2&3&4&1&"));
    EXPECT_FALSE(cleo.Received().contains("drawline&9&"));
}

// The host greets back a participant that greeted, and never one that did not.
TEST_F(HostProcessTest, OnlyAParticipantThatGreetedIsGreetedBack) {
    ASSERT_TRUE(StartJoined({"Ours", "Orig"}));
    Peer &ours = Joined(0), &original = Joined(1);
    ASSERT_TRUE(ours.Send("hello&plans,zoom&"));
    EXPECT_TRUE(ours.Receives(QByteArray::fromStdString(GreetingMessage())));
    ours.Write("drawline&1&2&3&4&1&");
    for (Peer* peer : {&ours, &original})
        EXPECT_TRUE(peer->Receives("drawline&1&2&3&4&1&"));
    // The drawing was sent after the greeting, so a greeting relayed to this peer would have
    // arrived before the drawline it has just received.
    EXPECT_FALSE(original.Received().contains("hello&"));
}

// Relays read at once go out together; an answer among them keeps its place for the asker, and
// every participant, greeted or not, gets them all in the order sent.
TEST_F(HostProcessTest, RelaysOfOneReadKeepTheirOrder) {
    ASSERT_TRUE(StartJoined({"Op", "Ours", "Orig"}));
    Peer &op = Joined(0), &ours = Joined(1), &original = Joined(2);
    ASSERT_TRUE(ours.Send("hello&plans&"));
    ASSERT_TRUE(ours.Receives(QByteArray::fromStdString(GreetingMessage())));
    QByteArray before, after;
    // Pointers 0 to 19 go before the line and 20 to 39 after it, so each message can be told apart
    // and a swap would show.
    for (int i = 0; i < 40; ++i)
        (i < 20 ? before : after).append("set_pointer&" + QByteArray::number(i) + "&7&");
    const QByteArray line = "drawline&1&2&3&4&1&";
    // A single write lets the host read many messages at once. Only the asker finds the list
    // between the two halves; the others get the same bytes without it.
    op.Write(before + line + "get_lineslist&" + after);
    EXPECT_TRUE(op.Receives(before + line + "send_lineslist&1&2&3&4&1&" + after));
    for (Peer* peer : {&ours, &original})
        EXPECT_TRUE(peer->Receives(before + line + after));
}

TEST_F(HostProcessTest, KickThenLeave) {
    ASSERT_TRUE(StartJoined({"Op", "Bob", "Cleo"}));
    Peer &op = Joined(0), &bob = Joined(1), &cleo = Joined(2);
    // Drops what came in while joining, so the positions and the count below concern the kick
    // alone.
    cleo.Forget();
    // No & follows the name, and the kick takes effect all the same.
    op.Write("kick&Bob");
    EXPECT_TRUE(bob.Receives(" ** Op hat Bob gekickt.&Bob&"));
    EXPECT_TRUE(bob.IsClosed());
    ASSERT_TRUE(cleo.Receives(" ** Bob hat die Session verlassen"));
    const QByteArray& seen = cleo.Received();
    EXPECT_LT(seen.indexOf("kick&"), seen.indexOf("leave&"));
    // The kick and the closing of Bob's connection must not each announce a leave.
    EXPECT_EQ(seen.count("leave&"), 1);

    // With the middle connection gone, relays still reach the ones before and after it.
    op.Write("set_pointer&5&6&");
    EXPECT_TRUE(op.Receives("set_pointer&5&6&"));
    EXPECT_TRUE(cleo.Receives("set_pointer&5&6&"));
}

TEST_F(HostProcessTest, JoinedAndSplitWrites) {
    const quint16 port = process_.Start();
    ASSERT_NE(port, 0);
    Peer joined(port);
    ASSERT_TRUE(joined.Receives("auth_beta4&"));
    // Four messages in one write, with an empty password field after Anna; each of them has to be
    // answered as if it had come alone.
    joined.Write("auth_beta4&Anna&&enter&get_userlist&get_scene&");
    EXPECT_TRUE(joined.Receives("session&Tactical Ops Server&Anna&"));
    EXPECT_TRUE(joined.Receives(" ** Anna hat die Session betreten."));
    EXPECT_TRUE(joined.Receives("send_userlist&@Anna&"));
    EXPECT_TRUE(joined.Receives("set_scene&"));

    Peer split(port);
    ASSERT_TRUE(split.Receives("auth_beta4&"));
    // The cuts fall inside the command and inside the name, so the host has to join the pieces
    // before it can act.
    split.Send("auth_be");
    split.Send("ta4&Bo");
    split.Send("b&&");
    EXPECT_TRUE(split.Receives("session&Tactical Ops Server&Bob&"));
    // The first number is cut after 41; the relay has to show 412, not a number taken from one
    // piece.
    joined.Write("set_pointer&41");
    joined.Write("2&230&");
    EXPECT_TRUE(split.Receives("set_pointer&412&230&"));
}

// A line end between messages is dropped, one inside a field is a byte of it: names are then
// cleaned of it like of any control character.
TEST_F(HostProcessTest, LineBreaksInsideANameAreCleanedFromIt) {
    const quint16 port = process_.Start();
    ASSERT_NE(port, 0);
    Peer peer(port);
    ASSERT_TRUE(peer.Receives("auth_beta4&"));
    peer.Write("auth_beta4&Jz\r\n&x&\r\n");
    ASSERT_TRUE(peer.Receives("session&Tactical Ops Server&Jz&"));
    peer.Write("enter&\n");
    ASSERT_TRUE(peer.Receives(" ** Jz hat die Session betreten."));
    // The CR stands in the middle of the new name: it is taken out and the rest is kept, giving
    // Qz.
    peer.Send("rename&Q\rz");
    EXPECT_TRUE(peer.Receives(" ** Jz hat sich in Qz umbenannt.&Jz&Qz&"));
}

TEST_F(HostProcessTest, OversizedInputCutsOnlyThatPeerOff) {
    ASSERT_TRUE(StartJoined({"Op", "Flood"}));
    Peer &op = Joined(0), &flooder = Joined(1);
    // The chat text of 1 MiB has no closing &, so it stays one unfinished message far beyond the
    // input limit.
    flooder.Write("chat&Flood&" + QByteArray(1 << 20, 'x'));
    EXPECT_TRUE(flooder.IsClosed());
    op.Write("get_userlist&");
    EXPECT_TRUE(op.Receives(" ** Flood hat die Session verlassen"));
    EXPECT_TRUE(op.Receives("send_userlist&@Op&"));
}

TEST_F(HostProcessTest, ConnectionsBeyondTheCapAreRefused) {
    ASSERT_TRUE(
        StartJoined({"A", "B"}, {QStringLiteral("--max-connections"), QStringLiteral("2")}));
    Peer third(Port());
    EXPECT_TRUE(third.IsClosed());
    // Not even the greeting is sent, so a refused connection sees nothing but the close.
    EXPECT_TRUE(third.Received().isEmpty());
    Joined(0).Write("get_userlist&");
    EXPECT_TRUE(Joined(0).Receives("send_userlist&@A&B&"));
}

TEST_F(HostProcessTest, HugeNamesComeBackCut) {
    const quint16 port = process_.Start();
    ASSERT_NE(port, 0);
    const QByteArray name64(64, 'n');
    Peer peer(port), other(port);
    ASSERT_TRUE(peer.Receives("auth_beta4&"));
    // With 60,000 bytes the name stays below the input limit of 65,536, so it is cut to 64 bytes
    // instead of ending the connection.
    peer.Send("auth_beta4&" + QByteArray(60000, 'n') + "&&");
    ASSERT_TRUE(peer.Receives("session&"));
    peer.Send("enter&");
    ASSERT_TRUE(peer.Receives(" hat die Session betreten."));
    EXPECT_TRUE(peer.Received().contains("session&Tactical Ops Server&" + name64 + "&"));
    EXPECT_TRUE(peer.Received().contains(" ** " + name64 + " hat die Session betreten."));
    // Has to be in the session before the rename, since it checks what the others are told.
    ASSERT_TRUE(other.Join("Bob"));
    peer.Write("rename&" + QByteArray(60000, 'r'));
    const QByteArray rename = "&" + name64 + "&" + QByteArray(64, 'r') + "&";
    EXPECT_TRUE(other.Receives(" umbenannt." + rename));
    // 65 times r in a row would mean that the new name went out longer than the 64 bytes allowed.
    EXPECT_FALSE(other.Received().contains(QByteArray(65, 'r')));
}

TEST_F(HostProcessTest, HugeTextMarkersAreStoredCut) {
    ASSERT_TRUE(StartJoined({"Op", "Bob"}));
    Peer& op = Joined(0);
    // A message has 60,020 bytes and passes the input limit, but 400 of them make about 24 MB.
    const QByteArray huge = "drawtext&" + QByteArray(60000, 't') + "&1&2&3&4&1&";
    for (int i = 0; i < 400; ++i)
        op.Write(huge);
    QByteArray stored = "send_textlist&";
    // Each stored marker keeps 256 bytes of text and 11 bytes of fields, so the whole list has 14
    // + 400 * 267 = 106,814 bytes.
    for (int i = 0; i < 400; ++i)
        stored += QByteArray(256, 't') + "&1&2&3&4&1&";
    op.Write("get_textlist&");
    EXPECT_TRUE(op.ReceivesLast(stored));
}

TEST_F(HostProcessTest, TheLineAfterTwentyThousandIsRefused) {
    ASSERT_TRUE(StartJoined({"Op", "Bob"}));
    Peer &op = Joined(0), &bob = Joined(1);
    QByteArray lines, stored = "send_lineslist&";
    // Fills the scene to its limit of 20,000 lines, and builds the list expected from it
    // alongside.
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
    // The refusal goes to the sender alone; Bob sees neither the line nor the message about it.
    EXPECT_FALSE(bob.Received().contains("msg&"));
}

// One address that never logs in holds at most 16 places; everybody else still gets in.
TEST_F(HostProcessTest, AFloodFromOneAddressLeavesRoomForOthers) {
    // The total of 100 lies well above 16, so the limit for a single address is reached first and
    // places remain for others.
    const quint16 port =
        process_.Start({QStringLiteral("--max-connections"), QStringLiteral("100")});
    ASSERT_NE(port, 0);
    const QHostAddress attacker(QStringLiteral("127.0.0.2"));
    // Keeps the admitted peers connected, as each holds its place only while its connection is
    // open.
    std::vector<std::unique_ptr<Peer>> flood;
    int admitted = 0;
    for (int i = 0; i < 200; ++i) {
        auto& peer = *flood.emplace_back(std::make_unique<Peer>(port, attacker));
        // Waits until this connection is either greeted or closed before the next one is opened,
        // which settles the count one by one.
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
    // The first 16 still hold their places, so the address stays shut out even after somebody else
    // got in.
    Peer another(port, attacker);
    EXPECT_TRUE(another.IsClosed());
}

TEST_F(HostProcessTest, SigtermStopsWithoutLeaveLines) {
    ASSERT_TRUE(StartJoined({"Op", "Bob"}));
    Peer &op = Joined(0), &bob = Joined(1);
    // Sends SIGTERM. A process killed by the signal's default action would be reported as a crash
    // exit, so the two checks below show that the host ends by itself.
    process_.terminate();
    ASSERT_TRUE(process_.waitForFinished(5000));
    EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process_.exitCode(), 0);
    EXPECT_TRUE(op.IsClosed());
    EXPECT_TRUE(bob.IsClosed());
    EXPECT_FALSE(op.Received().contains("leave&"));
}

// The line after the port names the link to pass on, with the address chosen by --bind.
TEST_F(HostProcessTest, TellsItsLinkAfterThePort) {
    const quint16 port = process_.Start();
    ASSERT_NE(port, 0);
    // Start has already taken the line with the port, so the next one is the link.
    ASSERT_TRUE(WaitFor([&] { return process_.canReadLine(); }));
    EXPECT_EQ(process_.readLine().trimmed(),
              QStringLiteral("link kartoplan://127.0.0.1:%1").arg(port).toLatin1());
}

TEST_F(HostProcessTest, BadOptionsExitWithTwo) {
    // Values out of range, values that are no whole number, paths that do not exist, and a pair
    // that contradicts itself: 4300 is a possible port, but not together with --no-discovery. The
    // last row names an existing file where a folder is needed.
    const QStringList bad[] = {
        {QStringLiteral("--no-such-option")},
        {QStringLiteral("--port"), QStringLiteral("70000")},
        {QStringLiteral("--bind"), QStringLiteral("not an address")},
        {QStringLiteral("--password-file"), QStringLiteral("/nonexistent/password")},
        {QStringLiteral("--max-pending-per-address"), QStringLiteral("0")},
        {QStringLiteral("--max-pending-per-address"), QStringLiteral("many")},
        {QStringLiteral("--max-output-mib"), QStringLiteral("0")},
        {QStringLiteral("--max-output-mib"), QStringLiteral("many")},
        {QStringLiteral("--max-output-mib"), QStringLiteral("2000000")},
        {QStringLiteral("--login-timeout"), QStringLiteral("0")},
        {QStringLiteral("--login-timeout"), QStringLiteral("3601")},
        {QStringLiteral("--login-timeout"), QStringLiteral("1.5")},
        {QStringLiteral("--discovery-port"), QStringLiteral("0")},
        {QStringLiteral("--discovery-port"), QStringLiteral("70000")},
        {QStringLiteral("--discovery-port"), QStringLiteral("many")},
        {QStringLiteral("--no-discovery"), QStringLiteral("--discovery-port"),
         QStringLiteral("4300")},
        {QStringLiteral("--scenarios"), QStringLiteral("/nonexistent/scenarios")},
        {QStringLiteral("--scenarios"),
         qEnvironmentVariable("KARTOPLAN_BUILD_DIR") + QStringLiteral("/kartoplan-host")},
    };
    for (const auto& arguments : bad) {
        QProcess host;
        host.start(test::HostProgram(), arguments);
        ASSERT_TRUE(host.waitForFinished(5000));
        EXPECT_EQ(host.exitCode(), 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(host.readAllStandardError().count('\n'), 1);
    }

    // A port already taken.
    const quint16 port = process_.Start();
    ASSERT_NE(port, 0);
    QProcess second;
    // Address and port both have to match those of the running host for the second one to find
    // them taken.
    second.start(test::HostProgram(), {QStringLiteral("--port"), QString::number(port),
                                       QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitCode(), 2);
}

// A participant that joins and then never reads again: a plain socket with a small receive
// buffer, so that what the host sends it stays with the host.
class SilentPeer {
  public:
    explicit SilentPeer(quint16 port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        // Set before connect, because the buffer size influences the window that TCP offers from
        // the handshake on. Once this little buffer is full, further output stays on the host's
        // side.
        const int small = 4096;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A constructor cannot return the failure, so it is kept for Join, which then gives false.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SilentPeer() { ::close(fd_); }
    // The destructor closes fd_, so a copy would close the same descriptor a second time.
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;

    // Authenticates and enters; reads only what the login needs.
    bool Join(const std::string& name) {
        // The first step that fails ends the chain. The answer to enter is not awaited; tests see
        // the entry through another peer.
        return connected_ && ReadUntil("auth_beta4&") && Write("auth_beta4&" + name + "&&") &&
               ReadUntil("session&") && Write("enter&");
    }
    bool Write(std::string_view bytes) {
        // MSG_NOSIGNAL turns a write to a connection the host has closed into a false result,
        // where SIGPIPE would end the whole test program. A partly sent message also counts as
        // failure.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }

  private:
    bool ReadUntil(std::string_view marker) {
        // One deadline of five seconds covers the whole wait, however many pieces arrive.
        const QDeadlineTimer deadline(5000);
        // Searches everything received since the connection began, so a marker that came together
        // with an earlier one is found without another read.
        while (received_.find(marker) == std::string::npos) {
            pollfd readable{fd_, POLLIN, 0};
            if (deadline.hasExpired() ||
                ::poll(&readable, 1, static_cast<int>(deadline.remainingTime())) <= 0) {
                return false;
            }
            char buffer[4096];
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            // Zero means that the host closed the connection, a negative value an error; the
            // marker can no longer come in either case.
            if (got <= 0)
                return false;
            received_.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    int fd_;
    bool connected_ = false;
    std::string received_;
};

// A line list of about 600 KB, drawn by the operator before anyone else joins; the scene holds
// 20,000 lines at most.
QByteArray DrawLines(int count) {
    QByteArray lines;
    for (int i = 0; i < count; ++i) {
        // The third number, 400 + i, makes every line different. For i = 705 the result is
        // drawline&105&101&1105&1005&4&.
        lines += "drawline&" + QByteArray::number(100 + i % 700) + "&" +
                 QByteArray::number(100 + i / 700) + "&" + QByteArray::number(400 + i) + "&" +
                 QByteArray::number(300 + i) + "&" + QByteArray::number(1 + i % 6) + "&";
    }
    return lines;
}

QByteArray EnterLine(const QByteArray& name) {
    return " ** " + name + " hat die Session betreten.";
}

QByteArray LeaveLine(const QByteArray& name) {
    return " ** " + name + " hat die Session verlassen";
}

// Many participants that never read ask for the same big line list again and again: the host
// keeps one copy for all of them, so a budget far below the copies' sum cuts nobody off.
TEST_F(HostProcessTest, NeverReadingAskersOfOneListShareOneCopy) {
    ASSERT_TRUE(StartJoined({"Op"}, {QStringLiteral("--max-output-mib"), QStringLiteral("8")}));
    const quint16 port = Port();
    Peer& op = Joined(0);
    const QByteArray lines = DrawLines(20000);
    op.Write(lines);
    // The operator gets its lines back in order. The last line has 31 bytes and is unlike any
    // other, so these 40 bytes at the end mean that all 20,000 have been handled.
    ASSERT_TRUE(WaitFor([&] { return op.Received().endsWith(lines.right(40)); }, 20000));

    // Copied for each, 20 x 10 asks of the list would be about 120 MB.
    std::vector<std::unique_ptr<SilentPeer>> askers;
    for (int i = 0; i < 20; ++i) {
        askers.push_back(std::make_unique<SilentPeer>(port));
        const std::string name = "S" + std::to_string(i);
        ASSERT_TRUE(askers.back()->Join(name));
        std::string asks;
        for (int ask = 0; ask < 10; ++ask)
            asks += "get_lineslist&";
        // The second enter is handled after the ten asks of the same connection. When op has seen
        // the entry twice, once from Join and once from here, the host has taken all ten asks.
        ASSERT_TRUE(askers.back()->Write(asks + "enter&"));  // seen by op after its asks
        ASSERT_TRUE(WaitFor(
            [&] { return op.Received().count(EnterLine(QByteArray::fromStdString(name))) == 2; }));
    }
    op.Forget();
    op.Write("get_userlist&");
    // The list names participants in the order they joined, so S19 is its end and the names before
    // it have arrived too.
    ASSERT_TRUE(op.Receives("&S19&"));
    EXPECT_TRUE(op.Received().contains("send_userlist&@Op&S0&S1&S2&"));
    EXPECT_FALSE(op.Received().contains("verlassen"));
}

// Under a small budget the participant holding the most unsent output (many versions of the
// list, never read) is cut off first with its leave announced; one that never reads but holds
// little stays, and a participant that reads is served throughout.
TEST_F(HostProcessTest, TheOutputBudgetCutsTheBiggestHolderFirst) {
    ASSERT_TRUE(StartJoined({"Op"}, {QStringLiteral("--max-output-mib"), QStringLiteral("8")}));
    const quint16 port = Port();
    Peer& op = Joined(0);
    // Room for one more line a round.
    const QByteArray lines = DrawLines(19950);
    op.Write(lines);
    ASSERT_TRUE(WaitFor([&] { return op.Received().endsWith(lines.right(40)); }, 20000));
    Peer reader(port);
    ASSERT_TRUE(reader.Join("Leser"));
    SilentPeer big(port), small(port);
    ASSERT_TRUE(big.Join("Gross"));
    ASSERT_TRUE(small.Join("Klein"));
    // Klein joins last, so from here on everybody is in the session and the rounds start from a
    // known state.
    ASSERT_TRUE(op.Receives(EnterLine("Klein")));

    // Each round changes the list, so every ask holds a version of its own.
    for (int round = 1; round <= 40 && !op.Received().contains(LeaveLine("Gross")); ++round) {
        // The round number is part of the line, so the wait below cannot be met by the line of an
        // earlier round.
        const QByteArray line = "drawline&1&2&3&" + QByteArray::number(round) + "&1&";
        op.Write(line);
        ASSERT_TRUE(op.Receives(line));
        reader.Write("get_lineslist&");
        // The small holder asks once and so keeps one version of the list, while the big one
        // gathers another in each round.
        if (round == 5) {
            ASSERT_TRUE(small.Write("get_lineslist&"));
        }
        // Fails once the host has closed this connection; the loop then ends when the leave line
        // reaches op.
        if (big.Write("get_lineslist&enter&")) {
            // Entries seen are one from Join and one for each round, so round 3 waits for four.
            // The leave line has to end the wait as well, since the cut can come before the enter
            // is handled.
            ASSERT_TRUE(WaitFor([&] {
                return op.Received().count(EnterLine("Gross")) == round + 1 ||
                       op.Received().contains(LeaveLine("Gross"));
            }));
        }
    }
    EXPECT_TRUE(op.Receives(LeaveLine("Gross")));
    EXPECT_TRUE(reader.Receives(LeaveLine("Gross")));
    op.Write("set_pointer&7&8&");
    EXPECT_TRUE(reader.Receives("set_pointer&7&8&"));
    reader.Write("get_userlist&");
    // Gross is missing and Klein is still there, although neither of them read anything after
    // joining.
    EXPECT_TRUE(reader.Receives("send_userlist&@Op&Leser&Klein&"));
    EXPECT_FALSE(reader.Received().contains(LeaveLine("Klein")));
}

// An editor stores 400 text markers of 60,000 bytes: they are kept cut, and the text list reaches
// every late joiner whole, each of them staying.
TEST_F(HostProcessTest, LateJoinersGetATextListBeyondTheOutputLimitWhole) {
    ASSERT_TRUE(StartJoined({"Op"}));
    Peer& op = Joined(0);
    // In batches, each relayed back before the next, as an editor's client would send them.
    QByteArray markers;
    // 20 batches of 20 markers make 400, numbered T0 to T399.
    for (int batch = 0; batch < 20; ++batch) {
        QByteArray some;
        QByteArray stored;
        for (int i = batch * 20; i < batch * 20 + 20; ++i) {
            some += "drawtext&T" + QByteArray::number(i) + QByteArray(60000, 'x') + "&1&2&3&4&1&";
            // Overwritten each time, so after the batch it holds the last marker, while markers
            // collects them all. The number counts towards the 256 bytes: T7 keeps 254 times x,
            // T399 keeps 252.
            stored =
                ("T" + QByteArray::number(i) + QByteArray(60000, 'x')).left(256) + "&1&2&3&4&1&";
            markers += stored;
        }
        op.Write(some);
        // The relayed message is cut like the stored one. The number in the last marker makes this
        // ending belong to the current batch.
        ASSERT_TRUE(WaitFor([&] { return op.Received().endsWith("drawtext&" + stored); }, 20000));
    }
    const QByteArray list = "send_textlist&" + markers;

    std::vector<std::unique_ptr<Peer>> joiners;
    for (int i = 0; i < 3; ++i) {
        joiners.push_back(std::make_unique<Peer>(Port()));
        ASSERT_TRUE(joiners.back()->Join("Spaet" + QByteArray::number(i)));
    }
    // All joiners ask before any answer is awaited, so the host has the list to deliver to several
    // at a time.
    for (const auto& joiner : joiners) {
        // Without the login's bytes, the size alone tells when enough has arrived for the list to
        // be complete.
        joiner->Forget();
        joiner->Write("get_textlist&");
    }
    for (const auto& joiner : joiners) {
        ASSERT_TRUE(WaitFor([&] { return joiner->Received().size() >= list.size(); }, 20000));
        EXPECT_TRUE(joiner->Received().contains(list));
    }
    // All three names are still listed, so none was cut off for the amount of output sent to it.
    op.Write("get_userlist&");
    EXPECT_TRUE(op.Receives("send_userlist&@Op&Spaet0&Spaet1&Spaet2&"));
}

}  // namespace
}  // namespace kartoplan
