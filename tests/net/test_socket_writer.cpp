#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/self_signed_identity.h"
#include "platform/net/socket_writer.h"
#include "platform/net/tcp_host_server.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::WaitFor;
using State = SocketWriter::State;

// A writer on one end of a loopback connection, and the raw other end that reads when told.
class SocketWriterTest : public ::testing::Test {
  protected:
    struct End {
        std::unique_ptr<QTcpSocket> socket;
        std::unique_ptr<SocketWriter> writer;
        std::unique_ptr<QTcpSocket> peer;
        int rooms = 0;
        std::vector<QString> failures;
        std::string received;

        void Make() {
            writer = std::make_unique<SocketWriter>(
                *socket, SocketWriter::Handlers{
                             .onRoom = [this] { ++rooms; },
                             .onFailed = [this](const QString& e) { failures.push_back(e); },
                         });
        }
        void ReadFromNowOn() {
            QTcpSocket* raw = peer.get();
            raw->setReadBufferSize(0);
            QObject::connect(raw, &QTcpSocket::readyRead,
                             [this, raw] { received += raw->readAll().toStdString(); });
            received += raw->readAll().toStdString();
        }
        std::size_t Write(std::string_view bytes) {
            // Two pieces, as the queue and a message give them.
            auto* data = const_cast<char*>(bytes.data());
            const std::size_t half = bytes.size() / 2;
            const iovec pieces[] = {{data, half}, {data + half, bytes.size() - half}};
            return writer->Write(std::span<const iovec>(pieces).subspan(half == 0 ? 1 : 0));
        }
        // Writes text from offset on until the writer takes less than offered.
        std::size_t FillFrom(const std::string& text, std::size_t offset) {
            while (writer->Now() == State::Ready && offset < text.size())
                offset += Write(std::string_view(text).substr(offset));
            return offset;
        }
    };

    // The writer on the connecting end, made before it connects; the peer keeps its receive
    // buffer small, and reads nothing until told.
    std::unique_ptr<End> ConnectPlain() {
        EXPECT_TRUE(server_.isListening() || server_.listen(QHostAddress::LocalHost));
        auto end = std::make_unique<End>();
        end->socket = std::make_unique<QTcpSocket>();
        end->Make();
        EXPECT_EQ(end->writer->WritePath(), SocketWriter::Path::Descriptor);
        EXPECT_EQ(end->writer->Now(), State::Unconnected);
        EXPECT_EQ(end->Write("chat&early"), 0u);
        end->socket->connectToHost(QHostAddress::LocalHost, server_.serverPort());
        EXPECT_TRUE(WaitFor([&] {
            return server_.hasPendingConnections() &&
                   end->socket->state() == QAbstractSocket::ConnectedState;
        }));
        end->peer.reset(server_.nextPendingConnection());
        end->peer->setParent(nullptr);
        end->peer->setReadBufferSize(1024);
        end->socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4096);
        return end;
    }

    // The writer on a host's TLS end as the host serves it; a client that takes any certificate.
    void ListenTls() {
        const TlsIdentityRead identity = SelfSignedIdentity(identityFolder_.path());
        ASSERT_TRUE(identity.Ok());
        tlsServer_.tls = identity.value().ServerConfiguration();
        ASSERT_TRUE(tlsServer_.listen(QHostAddress::LocalHost));
    }
    std::unique_ptr<End> ConnectTls() {
        ListenTls();
        auto end = std::make_unique<End>();
        auto* client = new QSslSocket;
        end->peer.reset(client);
        QObject::connect(client, &QSslSocket::sslErrors, [client] { client->ignoreSslErrors(); });
        client->connectToHostEncrypted(QStringLiteral("127.0.0.1"), tlsServer_.serverPort());
        EXPECT_TRUE(WaitFor([&] { return tlsServer_.hasPendingConnections(); }));
        auto* accepted = static_cast<QSslSocket*>(tlsServer_.nextPendingConnection());
        accepted->setParent(nullptr);
        end->socket.reset(accepted);
        end->Make();
        accepted->startServerEncryption();
        EXPECT_TRUE(WaitFor([&] { return client->isEncrypted() && accepted->isEncrypted(); }));
        client->setReadBufferSize(1024);
        return end;
    }

    static std::string Pattern(std::size_t size) {
        std::string text(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
        return text;
    }

    QTcpServer server_;
    QTemporaryDir identityFolder_;
    SocketListener tlsServer_;
};

// Unconnected, Ready, Full and back: every byte through the descriptor, none through the
// socket's own buffer, and all of them arrive once, in order.
TEST_F(SocketWriterTest, APlainSocketGoesFullWhenTheKernelIsAndReadyWhenItTakesMore) {
    auto end = ConnectPlain();
    ASSERT_EQ(end->writer->Now(), State::Ready);
    const std::string text = Pattern(2 << 20);
    std::size_t sent = end->FillFrom(text, 0);
    ASSERT_LT(sent, text.size());
    EXPECT_EQ(end->writer->Now(), State::Full);
    EXPECT_EQ(end->Write(std::string_view(text).substr(sent)), 0u);
    EXPECT_EQ(end->socket->bytesToWrite(), 0);
    EXPECT_EQ(end->writer->Held(), 0u);
    EXPECT_EQ(end->rooms, 0);

    end->ReadFromNowOn();
    while (sent < text.size()) {
        ASSERT_TRUE(WaitFor([&] { return end->writer->Now() == State::Ready; }));
        sent = end->FillFrom(text, sent);
        EXPECT_EQ(end->socket->bytesToWrite(), 0);
    }
    ASSERT_TRUE(WaitFor([&] { return end->received.size() >= text.size(); }));
    EXPECT_TRUE(end->received == text);
    EXPECT_GT(end->rooms, 0);
    EXPECT_TRUE(end->failures.empty());
}

// A peer that closes is seen by the socket; one that resets fails the next write, which
// says nothing more than that the peer is gone. Either way the writer ends and takes nothing.
TEST_F(SocketWriterTest, APeerThatClosesOrResetsEndsTheWriter) {
    auto closed = ConnectPlain();
    closed->peer->disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return closed->writer->Now() == State::Ended; }));
    EXPECT_EQ(closed->Write("chat&late"), 0u);
    EXPECT_TRUE(closed->failures.empty());

    auto reset = ConnectPlain();
    const int descriptor = static_cast<int>(reset->socket->socketDescriptor());
    const linger abortive{1, 0};
    ::setsockopt(static_cast<int>(reset->peer->socketDescriptor()), SOL_SOCKET, SO_LINGER,
                 &abortive, sizeof abortive);
    reset->peer->close();
    // Without the event loop, so that the socket has not seen the reset yet: the write does.
    pollfd watched{descriptor, POLLIN, 0};
    ASSERT_EQ(::poll(&watched, 1, 5000), 1);
    EXPECT_EQ(reset->writer->Now(), State::Ready);
    EXPECT_EQ(reset->Write("chat&late"), 0u);
    EXPECT_EQ(reset->writer->Now(), State::Ended);
    ASSERT_EQ(reset->failures.size(), 1u);
    EXPECT_TRUE(reset->failures.front().isEmpty());
    EXPECT_EQ(reset->Write("chat&later"), 0u);
    EXPECT_EQ(reset->failures.size(), 1u);
}

// Over TLS the socket is given what it may hold, plain and encrypted together, and no more
// until the kernel takes encrypted bytes.
TEST_F(SocketWriterTest, ATlsSocketIsGivenWhatItMayHoldAndReadyWhenTheKernelTakesMore) {
    auto end = ConnectTls();
    EXPECT_EQ(end->writer->WritePath(), SocketWriter::Path::Socket);
    ASSERT_EQ(end->writer->Now(), State::Ready);
    // The handshake's last records (a session ticket) may still wait in the socket; once the
    // kernel has them, what the socket holds is what the writer gave it.
    ASSERT_TRUE(WaitFor([&] { return end->writer->Held() == 0; }));
    const std::string text = Pattern(2 << 20);
    const int handshakeRooms = end->rooms;
    std::size_t sent = end->FillFrom(text, 0);
    EXPECT_EQ(sent, SocketWriter::kSocketHeld);
    EXPECT_EQ(end->writer->Now(), State::Full);
    EXPECT_EQ(end->writer->Held(), SocketWriter::kSocketHeld);
    EXPECT_EQ(end->Write(std::string_view(text).substr(sent)), 0u);
    EXPECT_EQ(end->rooms, handshakeRooms);

    end->ReadFromNowOn();
    while (sent < text.size()) {
        ASSERT_TRUE(WaitFor([&] { return end->writer->Now() == State::Ready; }));
        sent = end->FillFrom(text, sent);
        end->writer->Push();
    }
    ASSERT_TRUE(WaitFor([&] { return end->received.size() >= text.size(); }));
    EXPECT_TRUE(end->received == text);
    EXPECT_TRUE(end->failures.empty());
    // Encrypted bytes have left: no plain text may follow them.
    EXPECT_FALSE(end->writer->TellBesideTls("plain"));
}

// A peer that speaks no TLS is told so in plain, once, while nothing encrypted has left; the
// writer takes nothing after it.
TEST_F(SocketWriterTest, APlainNoticeBesideTlsIsTheLastWrite) {
    ListenTls();
    QTcpSocket plain;
    plain.connectToHost(QHostAddress::LocalHost, tlsServer_.serverPort());
    ASSERT_TRUE(WaitFor([&] { return tlsServer_.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> accepted(tlsServer_.nextPendingConnection());
    accepted->setParent(nullptr);
    SocketWriter writer(*accepted, {.onRoom = [] {}, .onFailed = [](const QString&) {}});
    static_cast<QSslSocket&>(*accepted).startServerEncryption();
    EXPECT_TRUE(writer.TellBesideTls("expects TLS"));
    EXPECT_EQ(writer.Now(), State::Ended);
    char late[] = "chat&late";
    const iovec more[] = {{late, sizeof late - 1}};
    EXPECT_EQ(writer.Write(more), 0u);
    EXPECT_FALSE(writer.TellBesideTls("again"));
    std::string received;
    ASSERT_TRUE(WaitFor([&] {
        received += plain.readAll().toStdString();
        return received.size() >= 11;
    }));
    EXPECT_EQ(received, "expects TLS");
}

}  // namespace
}  // namespace kartoplan
