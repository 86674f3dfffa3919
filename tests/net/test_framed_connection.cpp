#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/client_connection.h"
#include "platform/net/framed_connection.h"
#include "platform/net/output_budget.h"
#include "platform/net/self_signed_identity.h"
#include "platform/net/tcp_host_server.h"
#include "support/reserved_port.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::WaitFor;
using Messages = std::vector<std::string>;

// A listening server; each test makes a framed connection on one end and a raw socket,
// written and read byte for byte, on the other.
class FramedConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server_.listen(QHostAddress::Any)); }

    struct Pair {
        std::unique_ptr<FramedConnection> framed;
        std::unique_ptr<QTcpSocket> raw;
        Messages got;
        int closed = 0;
        int errors = 0;

        // What the framed end delivers and reports lands in got, closed and errors.
        void Record() {
            framed->SetHandlers({
                .onMessage = [this](std::string_view m) { got.emplace_back(m); },
                .onClosed = [this] { ++closed; },
                .onError = [this](const QString&) { ++errors; },
            });
        }
    };

    // The framed end is the host's (messages to the host) unless hostSide is false.
    std::unique_ptr<Pair> Connect(bool hostSide = true,
                                  std::size_t maxInput = FramedConnection::kMaxFromHost,
                                  FramedConnection::OutputLimit output = {},
                                  OutputBudget* budget = nullptr) {
        auto pair = std::make_unique<Pair>();
        auto outgoing = std::make_unique<QTcpSocket>();
        outgoing->connectToHost(QHostAddress::LocalHost, server_.serverPort());
        EXPECT_TRUE(WaitFor([&] {
            return server_.hasPendingConnections() &&
                   outgoing->state() == QAbstractSocket::ConnectedState;
        }));
        QTcpSocket* accepted = server_.nextPendingConnection();
        accepted->setParent(nullptr);
        QTcpSocket* framedSocket = hostSide ? accepted : outgoing.get();
        pair->raw.reset(hostSide ? outgoing.release() : accepted);
        if (!hostSide)
            outgoing.release();
        pair->framed = std::make_unique<FramedConnection>(
            framedSocket, hostSide ? Direction::ToHost : Direction::ToClient, maxInput, output,
            nullptr, budget);
        pair->Record();
        return pair;
    }

    static void Write(QTcpSocket& socket, std::string_view bytes) {
        socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
        socket.flush();
    }
    // The raw end stops taking bytes: what is sent to it stays with the framed end.
    static void StopReading(QTcpSocket& socket) {
        socket.setReadBufferSize(1024);
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    }
    // Gathers whatever the raw end receives.
    static void Collect(Pair& pair, std::string& into) {
        QTcpSocket* raw = pair.raw.get();
        QObject::connect(raw, &QTcpSocket::readyRead,
                         [raw, &into] { into += raw->readAll().toStdString(); });
    }
    static SharedText Filled(std::size_t size, char fill) {
        return std::make_shared<const std::string>(size, fill);
    }

    // A host's framed end over TLS, as the host serves it, and a TLS client that takes any
    // certificate as the raw end.
    std::unique_ptr<Pair> ConnectTls(FramedConnection::OutputLimit output) {
        if (!tlsServer_.isListening()) {
            const TlsIdentityRead identity = SelfSignedIdentity(identityFolder_.path());
            EXPECT_TRUE(identity.Ok());
            tlsServer_.tls = identity.value().ServerConfiguration();
            EXPECT_TRUE(tlsServer_.listen(QHostAddress::LocalHost));
        }
        auto pair = std::make_unique<Pair>();
        auto* client = new QSslSocket;
        pair->raw.reset(client);
        QObject::connect(client, &QSslSocket::sslErrors, [client] { client->ignoreSslErrors(); });
        client->connectToHostEncrypted(QStringLiteral("127.0.0.1"), tlsServer_.serverPort());
        EXPECT_TRUE(WaitFor([&] { return tlsServer_.hasPendingConnections(); }));
        auto* accepted = static_cast<QSslSocket*>(tlsServer_.nextPendingConnection());
        accepted->setParent(nullptr);
        pair->framed = std::make_unique<FramedConnection>(accepted, Direction::ToHost,
                                                          FramedConnection::kMaxFromClient, output);
        accepted->startServerEncryption();
        // Both ends: until the host's end has the client's last handshake message it holds
        // what it is sent unencrypted, which a short stall time would count as a stall.
        EXPECT_TRUE(WaitFor([&] { return client->isEncrypted() && accepted->isEncrypted(); }));
        pair->Record();
        return pair;
    }

    QTcpServer server_;
    QTemporaryDir identityFolder_;
    SocketListener tlsServer_;
};

TEST_F(FramedConnectionTest, JoinedAndSplitWritesArriveAsWholeMessages) {
    auto p = Connect();
    Write(*p->raw, "set_pointer&1&2&set_pointer&3&4&chat&An");
    ASSERT_TRUE(WaitFor([&] { return p->got.size() == 2; }));
    Write(*p->raw, "na&hal");
    Write(*p->raw, "lo");
    ASSERT_TRUE(WaitFor([&] { return p->got.size() == 3; }));  // after the quiet time
    Write(*p->raw, "enter&\n");
    ASSERT_TRUE(WaitFor([&] { return p->got.size() == 4; }));
    EXPECT_EQ(p->got,
              (Messages{"set_pointer&1&2&", "set_pointer&3&4&", "chat&Anna&hallo", "enter&"}));
    EXPECT_EQ(p->framed->PeerAddress(), "127.0.0.1");  // mapped back from the dual-stack form
}

TEST_F(FramedConnectionTest, AHundredThousandLineListOverManyReads) {
    auto p = Connect(false);
    std::string list = "send_lineslist&";
    for (int i = 0; i < 100000; ++i)
        list += std::to_string(i) + "&20&30&40&" + "1&";
    Write(*p->raw, list + "set_pointer&1&2&");
    ASSERT_TRUE(WaitFor([&] { return p->got.size() == 2; }, 20000));
    EXPECT_EQ(p->got[0], list);
    EXPECT_EQ(p->got[1], "set_pointer&1&2&");
}

TEST_F(FramedConnectionTest, SentMessagesLeaveInOrderAndCloseWritesThemFirst) {
    auto p = Connect();
    std::string received;
    QObject::connect(p->raw.get(), &QTcpSocket::readyRead,
                     [&] { received += p->raw->readAll().toStdString(); });
    p->framed->Send("chat&[s]&Anna&hallo&");
    p->framed->Send("kick&[s] x&Bob&");
    p->framed->Close();
    EXPECT_FALSE(p->framed->IsOpen());
    p->framed->Send("enter&late");  // not open any more: dropped
    ASSERT_TRUE(WaitFor([&] { return p->closed == 1; }));
    ASSERT_TRUE(WaitFor([&] { return p->raw->state() == QAbstractSocket::UnconnectedState; }));
    received += p->raw->readAll().toStdString();
    EXPECT_EQ(received, "chat&[s]&Anna&hallo&kick&[s] x&Bob&");
    p->framed->Close();
    EXPECT_EQ(p->closed, 1);
}

TEST_F(FramedConnectionTest, RemoteCloseDeliversTheRestThenClosesOnce) {
    auto p = Connect();
    Write(*p->raw, "chat&Anna&bye");
    p->raw->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return p->closed == 1; }));
    EXPECT_EQ(p->got, (Messages{"chat&Anna&bye"}));
    EXPECT_FALSE(p->framed->IsOpen());
}

TEST_F(FramedConnectionTest, AResetConnectionClosesOnce) {
    auto p = Connect(false);
    const linger hard{1, 0};  // close with RST
    ::setsockopt(static_cast<int>(p->raw->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard,
                 sizeof hard);
    p->raw->abort();
    ASSERT_TRUE(WaitFor([&] { return p->closed == 1; }));
    p->framed->Send("enter&");
    p->framed->Close();
    Write(*Connect()->raw, "enter&");  // events run on; no second report
    EXPECT_EQ(p->closed, 1);
}

TEST_F(FramedConnectionTest, DiscardIsSilent) {
    auto p = Connect();
    p->framed->Discard();
    ASSERT_TRUE(WaitFor([&] { return p->raw->state() == QAbstractSocket::UnconnectedState; }));
    Write(*Connect()->raw, "enter&");
    EXPECT_EQ(p->closed, 0);
}

TEST_F(FramedConnectionTest, APeerBeyondTheInputLimitIsCutOff) {
    auto p = Connect(true, 1024);
    Write(*p->raw, "chat&Anna&" + std::string(4096, 'a'));
    ASSERT_TRUE(WaitFor([&] { return p->closed == 1; }));
    ASSERT_TRUE(WaitFor([&] { return p->raw->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(p->got.empty());
}

TEST_F(FramedConnectionTest, APeerThatNeverReadsIsCutOffWithoutHoldingUpAnother) {
    auto stuck = Connect(true, FramedConnection::kMaxFromClient, {1 << 20});
    auto reading = Connect(true, FramedConnection::kMaxFromClient, {1 << 20});
    stuck->raw->setReadBufferSize(1024);
    stuck->raw->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    std::size_t received = 0;
    QObject::connect(reading->raw.get(), &QTcpSocket::readyRead,
                     [&] { received += static_cast<std::size_t>(reading->raw->readAll().size()); });
    const std::string block = "chat&[s]&A&" + std::string(64 * 1024, 'x') + "&";
    std::size_t sent = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (stuck->closed == 1)
                return true;
            stuck->framed->Send(block);
            reading->framed->Send("set_pointer&1&2&");
            sent += 16;
            return false;
        },
        20000));
    ASSERT_TRUE(WaitFor([&] { return received == sent; }));
    EXPECT_FALSE(stuck->framed->IsOpen());
    EXPECT_TRUE(reading->framed->IsOpen());
}

// Replies far beyond the output limit (a user list of long names, a scene of big text markers)
// reach every reader that keeps reading, whole and in order with the connection's own
// messages, and a close right after them waits until they are out.
TEST_F(FramedConnectionTest, ReadersGetSnapshotsBeyondTheirOutputLimitWhole) {
    constexpr std::size_t kLimit = 1 << 20;
    const SharedText users = Filled(4 << 20, 'u');
    const SharedText texts = Filled(6 << 20, 't');
    std::vector<std::unique_ptr<Pair>> readers;
    std::vector<std::string> received(3);
    for (std::string& into : received) {
        readers.push_back(Connect(true, FramedConnection::kMaxFromClient, {kLimit}));
        Collect(*readers.back(), into);
    }
    for (const auto& reader : readers) {
        FramedConnection& framed = *reader->framed;
        framed.Send("send_userlist&", users);
        framed.Send("send_textlist&", texts);
        framed.Send("send_userlist&", users);
        framed.Send("set_pointer&1&2&");
        framed.Close();
    }
    const std::string expected = "send_userlist&" + *users + "send_textlist&" + *texts +
                                 "send_userlist&" + *users + "set_pointer&1&2&";
    ASSERT_TRUE(WaitFor(
        [&] {
            return std::all_of(readers.begin(), readers.end(), [](const auto& r) {
                return r->closed == 1 && r->raw->state() == QAbstractSocket::UnconnectedState;
            });
        },
        20000));
    for (std::size_t i = 0; i < readers.size(); ++i) {
        received[i] += readers[i]->raw->readAll().toStdString();
        EXPECT_EQ(received[i].size(), expected.size()) << "reader " << i;
        EXPECT_TRUE(received[i] == expected) << "reader " << i;
    }
}

// Snapshots count against the limit of a peer that takes nothing, the same snapshot queued
// again counting each time: it is cut off once it has taken nothing for the stall time, while
// a peer sent the same that reads it stays.
TEST_F(FramedConnectionTest, APeerThatNeverReadsIsCutOffAtItsLimitBySnapshotsToo) {
    constexpr std::size_t kLimit = 1 << 20;
    const SharedText lines = Filled(512 << 10, 'l');
    // A short stall time: the cut comes after one or two rounds of it.
    const FramedConnection::OutputLimit limit{kLimit, 100};
    auto stuck = Connect(true, FramedConnection::kMaxFromClient, limit);
    auto reading = Connect(true, FramedConnection::kMaxFromClient, limit);
    StopReading(*stuck->raw);
    std::string received;
    Collect(*reading, received);
    for (int ask = 0; ask < 19; ++ask) {
        for (Pair* p : {stuck.get(), reading.get()}) {
            p->framed->Send("send_lineslist&", lines);
        }
    }
    ASSERT_TRUE(WaitFor([&] { return stuck->closed == 1; }));
    ASSERT_TRUE(WaitFor([&] { return received.size() == 19 * (15 + lines->size()); }));
    EXPECT_TRUE(reading->framed->IsOpen());
    EXPECT_EQ(reading->closed, 0);
}

// Over TLS the socket encrypts what it is given: every byte still arrives once and in order,
// gathered or alone, snapshots and own bytes, and what the socket holds encrypted for a peer
// that takes nothing counts against its limit, so it is cut off while a reader is not.
TEST_F(FramedConnectionTest, OverTlsEveryByteArrivesOnceInOrderAndAPeerThatNeverReadsIsCutOff) {
    constexpr std::size_t kLimit = 1 << 20;
    const SharedText lines = Filled(512 << 10, 'l');
    const FramedConnection::OutputLimit limit{kLimit, 100};
    auto stuck = ConnectTls(limit);
    auto alone = ConnectTls(limit);
    auto gathered = ConnectTls(limit);
    gathered->framed->GatherWrites();
    StopReading(*stuck->raw);
    std::string receivedAlone;
    std::string receivedGathered;
    Collect(*alone, receivedAlone);
    Collect(*gathered, receivedGathered);
    std::string expected;
    for (int ask = 0; ask < 19; ++ask) {
        const std::string pointer = "set_pointer&" + std::to_string(ask) + "&2&";
        for (Pair* p : {stuck.get(), alone.get(), gathered.get()}) {
            p->framed->Send("send_lineslist&", lines);
            p->framed->Send(pointer);
        }
        expected += "send_lineslist&" + *lines + pointer;
    }
    ASSERT_TRUE(WaitFor([&] { return stuck->closed == 1; }));
    EXPECT_EQ(stuck->framed->CutOffFor(), FramedConnection::CutOffCause::OutputLimit);
    ASSERT_TRUE(WaitFor([&] {
        return receivedAlone.size() >= expected.size() &&
               receivedGathered.size() >= expected.size();
    }));
    EXPECT_TRUE(receivedAlone == expected);
    EXPECT_TRUE(receivedGathered == expected);
    for (Pair* p : {alone.get(), gathered.get()}) {
        EXPECT_TRUE(p->framed->IsOpen());
        EXPECT_EQ(p->closed, 0);
    }

    // And the other way: what the peer sends arrives whole.
    Write(*alone->raw, "set_pointer&1&2&chat&Anna&hallo");
    ASSERT_TRUE(WaitFor([&] { return alone->got.size() == 2; }));
    EXPECT_EQ(alone->got, (Messages{"set_pointer&1&2&", "chat&Anna&hallo"}));
}

// Connections under one budget: a snapshot queued on all of them counts once; past the budget
// the connection holding the most unsent output goes first, also when another one's send
// passed it, and what only that one held is free again for the rest.
TEST_F(FramedConnectionTest, ABudgetCountsASnapshotOnceAndCutsTheBiggestHolderFirst) {
    constexpr std::size_t kMiB = 1 << 20;
    // Beside the texts, the queues' own few bytes per piece count too.
    OutputBudget budget(8 * kMiB + 4096);
    std::vector<std::unique_ptr<Pair>> peers;
    for (int i = 0; i < 4; ++i) {
        peers.push_back(Connect(true, FramedConnection::kMaxFromClient, {64 * kMiB}, &budget));
        StopReading(*peers.back()->raw);
        // Nothing leaves before the turn's write, so the sums below are exact.
        peers.back()->framed->GatherWrites();
    }
    const auto openPeers = [&] {
        std::vector<bool> open;
        for (const auto& p : peers)
            open.push_back(p->framed->IsOpen());
        return open;
    };
    // Copied for each, three asks of the same 4 MiB list by four peers would be 48 MiB.
    const SharedText lines = Filled(4 * kMiB, 'l');
    for (const auto& p : peers) {
        for (int ask = 0; ask < 3; ++ask)
            p->framed->Send({}, lines);
    }
    EXPECT_EQ(openPeers(), (std::vector<bool>{true, true, true, true}));

    // Texts of their own: 2 x 2 MiB fill the budget, one more MiB passes it.
    peers[1]->framed->Send({}, Filled(2 * kMiB, 'a'));
    peers[1]->framed->Send({}, Filled(2 * kMiB, 'b'));
    EXPECT_EQ(openPeers(), (std::vector<bool>{true, true, true, true}));
    peers[2]->framed->Send({}, Filled(1 * kMiB, 'c'));
    EXPECT_EQ(openPeers(), (std::vector<bool>{true, false, true, true}));
    // Peer 1's 4 MiB are free again; what is left leaves room for the writes to come.
    peers[3]->framed->Send({}, Filled(2 * kMiB, 'd'));
    EXPECT_EQ(openPeers(), (std::vector<bool>{true, false, true, true}));
    ASSERT_TRUE(WaitFor([&] { return peers[1]->closed == 1; }));
    EXPECT_EQ(peers[0]->closed + peers[2]->closed + peers[3]->closed, 0);
}

TEST_F(FramedConnectionTest, AHandlerWithANestedEventLoopIsNotReentered) {
    auto p = Connect();
    auto other = Connect();
    int depth = 0;
    int reentered = 0;
    p->framed->SetHandlers({
        .onMessage =
            [&](std::string_view m) {
                p->got.emplace_back(m);
                if (depth++ > 0)
                    ++reentered;
                if (p->got.size() == 1) {
                    // A modal box: the next message and another connection's arrive meanwhile.
                    QEventLoop modal;
                    QTimer::singleShot(0, &modal, [&] {
                        Write(*p->raw, "set_pointer&2&2&");
                        Write(*other->raw, "enter&");
                        WaitFor([&] { return other->got.size() == 1; });
                        modal.quit();
                    });
                    modal.exec();
                    EXPECT_EQ(p->got.size(), 1u);
                }
                --depth;
            },
        .onClosed = [&] { ++p->closed; },
        .onError = {},
    });
    Write(*p->raw, "set_pointer&1&1&");
    ASSERT_TRUE(WaitFor([&] { return p->got.size() == 2; }));
    // And the connection reads on after the nested loop.
    Write(*p->raw, "set_pointer&3&3&");
    ASSERT_TRUE(WaitFor([&] { return p->got.size() == 3; }));
    EXPECT_EQ(reentered, 0);
    EXPECT_EQ(p->got, (Messages{"set_pointer&1&1&", "set_pointer&2&2&", "set_pointer&3&3&"}));
}

TEST_F(FramedConnectionTest, AHandlerMayDeleteItsConnection) {
    auto p = Connect();
    FramedConnection* framed = p->framed.release();
    framed->SetHandlers({
        .onMessage =
            [&](std::string_view m) {
                p->got.emplace_back(m);
                delete framed;
            },
        .onClosed = [&] { ++p->closed; },
        .onError = {},
    });
    Write(*p->raw, "enter&enter&enter&");
    ASSERT_TRUE(WaitFor([&] { return p->raw->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(p->got, (Messages{"enter&"}));
    EXPECT_EQ(p->closed, 0);
}

// A host's framed connection on one end of a SOCK_SEQPACKET pair, whose raw end receives each
// write of the connection as one record: the records are its writes, one by one.
class WriteRecords {
  public:
    // sendBuffer: the framed end's kernel buffer, when set; small, it makes the connection wait.
    explicit WriteRecords(int sendBuffer = 0) {
        int fds[2] = {-1, -1};
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
        if (sendBuffer > 0)
            ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        raw_ = fds[1];
        framedEnd_ = fds[0];
        auto* socket = new QTcpSocket;
        EXPECT_TRUE(socket->setSocketDescriptor(fds[0]));
        framed = std::make_unique<FramedConnection>(socket, Direction::ToHost,
                                                    FramedConnection::kMaxFromClient,
                                                    FramedConnection::OutputLimit{});
    }
    ~WriteRecords() {
        framed.reset();
        ::close(raw_);
    }

    // Reads records while the event loop runs, until `bytes` have come in all.
    bool ReadUntil(std::size_t bytes) {
        return WaitFor([&] {
            TakeRecords();
            return received_ >= bytes;
        });
    }
    // The records that have come, without running the event loop.
    void TakeRecords() {
        std::string record(256 * 1024, '\0');
        for (ssize_t got; (got = ::recv(raw_, record.data(), record.size(), 0)) > 0;) {
            records.emplace_back(record, 0, static_cast<std::size_t>(got));
            received_ += static_cast<std::size_t>(got);
        }
    }
    // The peer sends bytes, and they are there for the framed end to read.
    void PeerSends(std::string_view bytes) {
        EXPECT_EQ(::send(raw_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        pollfd readable{framedEnd_, POLLIN, 0};
        EXPECT_EQ(::poll(&readable, 1, 5000), 1);
    }

    std::unique_ptr<FramedConnection> framed;
    Messages records;

  private:
    int raw_ = -1;
    int framedEnd_ = -1;  // owned by the framed connection's socket
    std::size_t received_ = 0;
};

std::size_t Bytes(const Messages& messages) {
    std::size_t bytes = 0;
    for (const auto& m : messages)
        bytes += m.size();
    return bytes;
}

// Until the peer greeted, every message of a turn leaves in a write of its own, a list answer
// with its snapshot body whole; then the turn's output leaves in one.
TEST(FramedConnectionWrites, EachMessageAloneUntilThePeerGreeted) {
    WriteRecords w;
    struct Message {
        std::string head;
        SharedText body;
    };
    const Message turn[] = {
        {"drawline&1&2&3&4&1&", {}},
        {"send_lineslist&", std::make_shared<const std::string>("1&2&3&4&1&")},
        {"send_textlist&", std::make_shared<const std::string>(40 * 1024, 't')},
        {"remove_all&", {}},
    };
    Messages expected;
    for (const Message& m : turn)
        expected.push_back(m.head + (m.body ? *m.body : std::string()));

    for (const Message& m : turn)
        w.framed->Send(m.head, m.body);
    ASSERT_TRUE(w.ReadUntil(Bytes(expected)));
    EXPECT_EQ(w.records, expected);

    w.records.clear();
    w.framed->GatherWrites();
    for (const Message& m : turn)
        w.framed->Send(m.head, m.body);
    ASSERT_TRUE(w.ReadUntil(2 * Bytes(expected)));
    std::string joined;
    for (const auto& m : expected)
        joined += m;
    EXPECT_EQ(w.records, Messages{joined});
}

// What a turn of the event loop reads goes out before the loop next waits: the turn that takes
// the bytes from the socket is followed by the relay's write, not by another turn first. (A
// host writing to hundreds of participants spends most turns writing; a relay a turn late waits
// out a whole further round of writes.)
TEST(FramedConnectionWrites, ARelayLeavesRightAfterTheTurnThatReadItsMessage) {
    WriteRecords sender;
    WriteRecords receiver;
    receiver.framed->GatherWrites();
    sender.framed->SetHandlers({.onMessage = [&](std::string_view m) { receiver.framed->Send(m); },
                                .onClosed = {},
                                .onError = {}});
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();  // nothing left from before
        sender.PeerSends("set_pointer&1&2&");
        QCoreApplication::processEvents();  // the turn that reads the bytes
        QCoreApplication::processEvents();  // the next one begins with the reads' writes
        receiver.TakeRecords();
        ASSERT_EQ(receiver.records.size(), static_cast<std::size_t>(round + 1))
            << "round " << round;
    }
    EXPECT_EQ(receiver.records, Messages(3, "set_pointer&1&2&"));
}

// A peer that reads slower than the host sends makes the messages wait; the writes that let
// them out, to the kernel or through the socket's own buffer, still end at each message's end.
TEST(FramedConnectionWrites, WaitingMessagesLeaveWithoutJoining) {
    WriteRecords w(4096);
    Messages sent;
    for (int i = 0; i < 300; ++i) {
        sent.push_back("chat&[s]&A&" + std::string(static_cast<std::size_t>(i * 37 % 3000), 'x') +
                       "&");
        w.framed->Send(sent.back());
    }
    EXPECT_GT(w.framed->Unsent(), 0u) << "the kernel took everything: nothing waited";
    ASSERT_TRUE(w.ReadUntil(Bytes(sent)));
    std::size_t message = 0;
    std::size_t at = 0;
    for (const std::string& record : w.records) {
        ASSERT_LT(message, sent.size());
        ASSERT_LE(at + record.size(), sent[message].size())
            << "a write ran past message " << message;
        ASSERT_EQ(sent[message].compare(at, record.size(), record), 0) << "message " << message;
        at += record.size();
        if (at == sent[message].size()) {
            ++message;
            at = 0;
        }
    }
    EXPECT_EQ(message, sent.size());
}

class ClientConnectionTest : public FramedConnectionTest {
  protected:
    struct Events {
        Messages got;
        std::vector<Command> commands;  // handed over with each message
        int disconnected = 0;
        int errors = 0;
        std::vector<QAbstractSocket::SocketError> failedConnects;
    };
    static void Watch(ClientConnection& client, Events& events) {
        client.SetHandlers({
            .onMessage =
                [&](Command command, std::string_view m) {
                    events.commands.push_back(command);
                    events.got.emplace_back(m);
                },
            .onDisconnected = [&] { ++events.disconnected; },
            .onError = [&](const QString&) { ++events.errors; },
            .onConnectFailed = [&](QAbstractSocket::SocketError error,
                                   const QString&) { events.failedConnects.push_back(error); },
        });
    }
};

TEST_F(ClientConnectionTest, ARefusedConnectSaysSoAndGivesNoDisconnect) {
    // Kept, but nobody listens there; nor can another case's host be given it meanwhile.
    const test::ReservedPort reserved(test::ReservedPort::Protocol::Tcp);
    const quint16 port = reserved.Port();
    ClientConnection client;
    Events events;
    Watch(client, events);
    ASSERT_TRUE(client.Connect("127.0.0.1", port));
    ASSERT_TRUE(WaitFor([&] { return events.failedConnects.size() == 1; }));
    EXPECT_FALSE(client.IsActive());
    EXPECT_FALSE(client.IsConnecting());
    EXPECT_TRUE(client.Connect("127.0.0.1", port));  // may try again
    ASSERT_TRUE(WaitFor([&] { return events.failedConnects.size() == 2; }));
    EXPECT_EQ(events.failedConnects, std::vector(2, QAbstractSocket::ConnectionRefusedError));
    EXPECT_EQ(events.errors, 0);
    EXPECT_EQ(events.disconnected, 0);
}

TEST_F(ClientConnectionTest, LocalhostReachesAHostListeningOnIPv4Only) {
    QTcpServer v4;
    ASSERT_TRUE(v4.listen(QHostAddress::AnyIPv4));
    ClientConnection client;
    Events events;
    Watch(client, events);
    ASSERT_TRUE(client.Connect("localhost", v4.serverPort()));
    ASSERT_TRUE(WaitFor([&] { return client.IsActive() || !events.failedConnects.empty(); }));
    EXPECT_TRUE(client.IsActive());
}

TEST_F(ClientConnectionTest, AConnectionEndedByTheHostDisconnectsOnce) {
    ClientConnection client;
    Events events;
    Watch(client, events);
    ASSERT_TRUE(client.Connect("localhost", server_.serverPort()));
    ASSERT_TRUE(WaitFor([&] { return server_.hasPendingConnections() && client.IsActive(); }));
    std::unique_ptr<QTcpSocket> host(server_.nextPendingConnection());
    Write(*host, "auth_beta4&session&S&Anna&");
    ASSERT_TRUE(WaitFor([&] { return events.got.size() == 2; }));
    std::string request;
    client.Send("auth_beta4&Anna&pw&");
    ASSERT_TRUE(WaitFor([&] {
        request += host->readAll().toStdString();
        return request == "auth_beta4&Anna&pw&";
    }));
    host->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return events.disconnected == 1; }));
    EXPECT_FALSE(client.IsActive());
    EXPECT_EQ(events.got, (Messages{"auth_beta4&", "session&S&Anna&"}));
    EXPECT_EQ(events.commands, (std::vector<Command>{Command::AuthBeta4, Command::Session}));
    EXPECT_EQ(events.errors, 0);
    client.Deactivate();
    EXPECT_EQ(events.disconnected, 1);
}

TEST_F(ClientConnectionTest, DeactivatingDisconnectsOnceAndStopsDelivery) {
    ClientConnection client;
    Events events;
    Watch(client, events);
    ASSERT_TRUE(client.Connect("127.0.0.1", server_.serverPort()));
    ASSERT_TRUE(WaitFor([&] { return server_.hasPendingConnections() && client.IsActive(); }));
    std::unique_ptr<QTcpSocket> host(server_.nextPendingConnection());
    client.SetHandlers({
        .onMessage =
            [&](Command, std::string_view m) {
                events.got.emplace_back(m);
                client.Deactivate();  // as on a kick: what follows is not handled
                EXPECT_FALSE(client.IsActive());
            },
        .onDisconnected = [&] { ++events.disconnected; },
        .onError = {},
    });
    Write(*host, "kick&[s] x&Anna&remove_all&");
    ASSERT_TRUE(WaitFor([&] { return events.disconnected == 1; }));
    EXPECT_EQ(events.got, (Messages{"kick&[s] x&Anna&"}));
    ASSERT_TRUE(WaitFor([&] { return host->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(events.disconnected, 1);
}

}  // namespace
}  // namespace kartoplan
