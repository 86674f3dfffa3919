#include "platform/net/tcp_host_server.h"

#include <unistd.h>

#include <QSslCipher>
#include <QSslSocket>
#include <QTcpSocket>
#include <algorithm>
#include <string>

#include "platform/net/framed_connection.h"
#include "session/encryption_notice.h"

namespace kartoplan {
namespace {

// Connections the kernel may hold ready to be accepted (it caps this at net.core.somaxconn).
// Qt's default of 50 fills within a moment under a flood of refused connections, and then a
// newcomer's connection attempt waits for its retransmission, a second or more.
constexpr int kListenBacklog = 1024;

}  // namespace

void SocketListener::incomingConnection(qintptr descriptor) {
    if (!tls) {
        QTcpServer::incomingConnection(descriptor);
        return;
    }
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(static_cast<int>(descriptor));
        return;
    }
    socket->setSslConfiguration(*tls);
    addPendingConnection(socket);
}

TcpHostServer::TcpHostServer(const Clock& clock, HostSettings settings, Limits limits,
                             QObject* parent)
    : QObject(parent),
      clock_(clock),
      limits_(limits),
      outputBudget_(limits.maxOutputTotal),
      host_(static_cast<HostTransport&>(*this), clock, std::move(settings),
            {limits.maxConnections, limits.maxPendingPerAddress, limits.loginTimeoutMs}) {
    deadlineTimer_.setSingleShot(true);
    connect(&deadlineTimer_, &QTimer::timeout, this, [this] {
        ExpireHandshakes();
        host_.Tick();
        ArmDeadlineTimer();
    });
    connect(&server_, &QTcpServer::newConnection, this, &TcpHostServer::AcceptPending);
}

TcpHostServer::~TcpHostServer() {
    Stop();
}

void TcpHostServer::ServeTls(const TlsIdentity* identity) {
    if (identity == nullptr)
        server_.tls.reset();
    else
        server_.tls = identity->ServerConfiguration();
}

Result<void, QString> TcpHostServer::Listen(const QHostAddress& address, quint16 port) {
    server_.setListenBacklogSize(kListenBacklog);
    if (!server_.listen(address, port))
        return Failed{server_.errorString()};
    return {};
}

void TcpHostServer::Stop() {
    server_.close();
    deadlineTimer_.stop();
    for (const Entry& entry : connections_) {
        entry.connection->Discard();
        entry.connection->deleteLater();
    }
    connections_.clear();
    awaitedHandshakes_.clear();
    inHandshake_.clear();
    host_.Stop();
}

void TcpHostServer::SetEventSink(HostEventSink sink) {
    eventSink_ = sink;
    host_.SetEventSink(std::move(sink));
}

void TcpHostServer::AcceptPending() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Refused before anything is set up for it: a flood costs as little as it can.
        const std::string address = socket->peerAddress().toString().toStdString();
        if (!host_.Admits(address)) {
            NoteRefused(address);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Accept(socket, address);
    }
}

void TcpHostServer::Accept(QTcpSocket* socket, std::string_view peerAddress) {
    const ConnectionId id = nextId_++;
    auto* tls = qobject_cast<QSslSocket*>(socket);
    // Told before the connection itself hears of its socket's errors.
    if (tls != nullptr)
        WatchHandshake(id, *tls);
    auto* connection = new FramedConnection(socket, Direction::ToHost, limits_.maxInput,
                                            limits_.output, this, &outputBudget_);
    connection->LimitMessageTime(clock_, limits_.maxMessageMs);
    connections_.push_back({id, connection});
    if (eventSink_)
        NoteConnection(false, "#" + std::to_string(id) + " accepted from " + LogText(peerAddress));
    connection->SetHandlers({
        .onMessage =
            [this, id, connection](std::string_view message) {
                host_.HoldBroadcasts();  // until the read's last message is handled
                host_.OnMessage(id, connection->MessageCommand(), message);
            },
        .onClosed = [this, id] { ConnectionClosed(id); },
        .onError =
            [this, id, connection](const QString& error) {
                const std::string address = connection->PeerAddress().toStdString();
                host_.OnError(id, address);
                // A failed handshake has had its line.
                if (std::erase(failedHandshakes_, id) == 0) {
                    NoteConnection(false, "#" + std::to_string(id) + " from " + LogText(address) +
                                              ": connection error (" +
                                              LogText(error.toStdString()) + ")");
                }
            },
        .onDelivered =
            [this] {
                host_.ReleaseBroadcasts();
                // A running timer fires within the longest timeout and arms the next deadline
                // then; an idle one may have to watch an upload the read's messages opened, and
                // one armed for later an older copy's lists, due within a moment (once per read:
                // finding the next deadline looks at every connection).
                const bool sooner = host_.TakeSoonerDeadline();
                if (!deadlineTimer_.isActive() || sooner)
                    ArmDeadlineTimer();
            },
    });
    // Before the greeting is written: it waits for the handshake instead of leaving in plain.
    if (tls != nullptr)
        tls->startServerEncryption();
    host_.OnConnected(id, peerAddress);
    // Each newcomer may have shortened the login time.
    ArmDeadlineTimer();
}

void TcpHostServer::ConnectionClosed(ConnectionId id) {
    FramedConnection* connection = Find(id);
    if (connection == nullptr)
        return;
    connection->deleteLater();
    connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(lastFound_));
    std::erase(failedHandshakes_, id);
    HandshakeBegun(id);
    // A peer that refuses the certificate ends it so; nothing else has said why it went.
    if (HandshakeEnded(id)) {
        NoteConnection(true, "#" + std::to_string(id) + " from " +
                                 LogText(connection->PeerAddress().toStdString()) +
                                 ": closed during the TLS handshake");
    }
    switch (connection->CutOffFor()) {
        case FramedConnection::CutOffCause::InputLimit:
            NoteConnection(true, "#" + std::to_string(id) +
                                     " cut off: a message over the input "
                                     "limit of " +
                                     std::to_string(limits_.maxInput) + " bytes");
            break;
        case FramedConnection::CutOffCause::MessageTime:
            NoteConnection(
                true, "#" + std::to_string(id) + " cut off: a message not complete within " +
                          std::to_string(limits_.maxMessageMs / 1000) + " s of its first byte");
            break;
        case FramedConnection::CutOffCause::OutputLimit:
            NoteConnection(true, "#" + std::to_string(id) +
                                     " cut off: its unsent output over the output limit");
            break;
        case FramedConnection::CutOffCause::None:
            break;
    }
    host_.OnClosed(id);
}

void TcpHostServer::WatchHandshake(ConnectionId id, QSslSocket& socket) {
    awaitedHandshakes_.push_back({id, clock_.MonotonicMs()});
    inHandshake_.push_back(id);
    // The host's first encrypted bytes answer the peer's: a handshake has begun.
    connect(
        &socket, &QSslSocket::encryptedBytesWritten, this, [this, id] { HandshakeBegun(id); },
        Qt::SingleShotConnection);
    // Made while the peer's first bytes are taken, before the handshake is said to fail; the
    // socket sends it after that.
    connect(&socket, &QSslSocket::alertSent, this,
            [this, id](QSsl::AlertLevel level, QSsl::AlertType, const QString&) {
                if (level != QSsl::AlertLevel::Fatal)
                    return;
                for (AwaitedHandshake& awaited : awaitedHandshakes_) {
                    if (awaited.id == id)
                        awaited.alerted = true;
                }
            });
    connect(&socket, &QSslSocket::errorOccurred, this,
            [this, id, &socket](QAbstractSocket::SocketError error) {
                if (error == QAbstractSocket::SslHandshakeFailedError)
                    HandshakeFailed(id, socket);
            });
    connect(&socket, &QSslSocket::encrypted, this, [this, id, &socket] {
        HandshakeEnded(id);
        NoteConnection(false, "#" + std::to_string(id) + " encrypted: " +
                                  TlsProtocolName(socket.sessionProtocol()).toStdString() + ", " +
                                  socket.sessionCipher().name().toStdString());
    });
}

void TcpHostServer::HandshakeBegun(ConnectionId id) {
    std::erase_if(awaitedHandshakes_, [id](const AwaitedHandshake& h) { return h.id == id; });
}

bool TcpHostServer::HandshakeEnded(ConnectionId id) {
    return std::erase(inHandshake_, id) > 0;
}

void TcpHostServer::HandshakeFailed(ConnectionId id, QSslSocket& socket) {
    HandshakeEnded(id);
    failedHandshakes_.push_back(id);
    std::string line = "#" + std::to_string(id) + " from " +
                       LogText(socket.peerAddress().toString().toStdString()) +
                       ": TLS handshake failed (" + LogText(socket.errorString().toStdString()) +
                       ")";
    // A handshake the host cannot take (an old version) is answered in TLS; bytes that start
    // no handshake come most likely from a client without TLS.
    if (AlertMade(id))
        line += ", answered with a TLS alert";
    else if (TellNotTls(id))
        line += ", told that TLS is expected";
    NoteConnection(true, line + ", closed");
}

void TcpHostServer::ExpireHandshakes() {
    const int64_t now = clock_.MonotonicMs();
    while (!awaitedHandshakes_.empty() &&
           now - awaitedHandshakes_.front().acceptedMs >= kHandshakeStartMs) {
        const AwaitedHandshake awaited = awaitedHandshakes_.front();
        FramedConnection* connection = Find(awaited.id);
        if (connection == nullptr || !TellNotTls(awaited.id)) {
            HandshakeBegun(awaited.id);
            continue;
        }
        HandshakeEnded(awaited.id);
        NoteConnection(true, "#" + std::to_string(awaited.id) + " from " +
                                 LogText(connection->PeerAddress().toStdString()) +
                                 ": no TLS handshake within " +
                                 std::to_string(kHandshakeStartMs / 1000) +
                                 " s, told that TLS is expected and closed");
        connection->Abort();
    }
}

bool TcpHostServer::TellNotTls(ConnectionId id) {
    const bool awaited = std::any_of(awaitedHandshakes_.begin(), awaitedHandshakes_.end(),
                                     [id](const AwaitedHandshake& h) { return h.id == id; });
    HandshakeBegun(id);
    FramedConnection* connection = Find(id);
    return awaited && connection != nullptr &&
           connection->TellBesideTls(ExpectsEncryptionMessage(clock_.Now()));
}

bool TcpHostServer::AlertMade(ConnectionId id) {
    const auto awaited = std::find_if(awaitedHandshakes_.begin(), awaitedHandshakes_.end(),
                                      [id](const AwaitedHandshake& h) { return h.id == id; });
    if (awaited == awaitedHandshakes_.end() || !awaited->alerted)
        return false;
    HandshakeBegun(id);
    return true;
}

void TcpHostServer::NoteRefused(std::string_view peerAddress) {
    if (!eventSink_)
        return;
    const std::string from = "connection from " + LogText(peerAddress) + " refused: ";
    if (host_.ConnectionCount() >= limits_.maxConnections) {
        NoteConnection(true, from + "the connection limit of " +
                                 std::to_string(limits_.maxConnections) + " is reached");
    } else {
        NoteConnection(true, from + std::to_string(limits_.maxPendingPerAddress) +
                                 " connections from this address have not logged in yet");
    }
}

void TcpHostServer::NoteConnection(bool problem, std::string text) {
    if (eventSink_)
        eventSink_({.problem = problem, .perConnection = true, .text = std::move(text)});
}

FramedConnection* TcpHostServer::Find(ConnectionId id) {
    for (const std::size_t guess : {lastFound_ + 1, lastFound_}) {
        if (guess < connections_.size() && connections_[guess].id == id) {
            lastFound_ = guess;
            return connections_[guess].connection;
        }
    }
    const auto it = std::lower_bound(connections_.begin(), connections_.end(), id,
                                     [](const Entry& e, ConnectionId key) { return e.id < key; });
    if (it == connections_.end() || it->id != id)
        return nullptr;
    lastFound_ = static_cast<std::size_t>(it - connections_.begin());
    return it->connection;
}

void TcpHostServer::ArmDeadlineTimer() {
    int64_t deadline = host_.NextDeadlineMs();
    if (!awaitedHandshakes_.empty()) {
        const int64_t handshake = awaitedHandshakes_.front().acceptedMs + kHandshakeStartMs;
        deadline = deadline < 0 ? handshake : std::min(deadline, handshake);
    }
    if (deadline < 0) {
        deadlineTimer_.stop();
        return;
    }
    const int64_t wait = std::max<int64_t>(0, deadline - clock_.MonotonicMs());
    deadlineTimer_.start(static_cast<int>(std::min<int64_t>(wait, SessionHost::kLoginTimeoutMs)));
}

void TcpHostServer::Send(ConnectionId id, std::string_view head, const SharedText& body) {
    FramedConnection* connection = Find(id);
    if (connection == nullptr)
        return;
    // One message, its body from the stored snapshot. A send over an output limit cuts the
    // peer off (reported later, from the event loop).
    connection->Send(head, body);
}

void TcpHostServer::GatherWrites(ConnectionId id) {
    if (FramedConnection* connection = Find(id))
        connection->GatherWrites();
}

void TcpHostServer::Close(ConnectionId id) {
    if (FramedConnection* connection = Find(id))
        connection->Close();
}

void TcpHostServer::Log(std::string_view line) {
    if (logSink_)
        logSink_(line);
}

}  // namespace kartoplan
