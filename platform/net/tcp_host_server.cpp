#include "platform/net/tcp_host_server.h"

#include <QTcpSocket>
#include <algorithm>

#include "platform/net/framed_connection.h"

namespace kartoplan {

TcpHostServer::TcpHostServer(const Clock& clock, HostSettings settings, Limits limits,
                             QObject* parent)
    : QObject(parent),
      clock_(clock),
      limits_(limits),
      host_(static_cast<HostTransport&>(*this), clock, std::move(settings)) {
    loginTimer_.setSingleShot(true);
    connect(&loginTimer_, &QTimer::timeout, this, [this] {
        host_.Tick();
        ArmLoginTimer();
    });
    connect(&server_, &QTcpServer::newConnection, this, &TcpHostServer::AcceptPending);
}

TcpHostServer::~TcpHostServer() {
    Stop();
}

bool TcpHostServer::Listen(const QHostAddress& address, quint16 port, QString* error) {
    if (server_.listen(address, port))
        return true;
    if (error != nullptr)
        *error = server_.errorString();
    return false;
}

void TcpHostServer::Stop() {
    server_.close();
    loginTimer_.stop();
    for (auto& [id, connection] : connections_) {
        connection->Discard();
        connection->deleteLater();
    }
    connections_.clear();
    host_.Stop();
}

void TcpHostServer::AcceptPending() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        if (connections_.size() >= limits_.maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Accept(socket);
    }
}

void TcpHostServer::Accept(QTcpSocket* socket) {
    const ConnectionId id = nextId_++;
    auto* connection =
        new FramedConnection(socket, Direction::ToHost, limits_.maxInput, limits_.maxOutput, this);
    connections_.emplace(id, connection);
    connection->SetHandlers({
        [this, id](std::string_view message) { host_.OnMessage(id, message); },
        [this, id] { ConnectionClosed(id); },
        [this, id, connection](const QString&) {
            host_.OnError(id, connection->PeerAddress().toStdString());
        },
    });
    host_.OnConnected(id);
    if (!loginTimer_.isActive())
        ArmLoginTimer();
}

void TcpHostServer::ConnectionClosed(ConnectionId id) {
    const auto it = connections_.find(id);
    if (it == connections_.end())
        return;
    it->second->deleteLater();
    connections_.erase(it);
    host_.OnClosed(id);
}

void TcpHostServer::ArmLoginTimer() {
    const int64_t deadline = host_.NextLoginDeadlineMs();
    if (deadline < 0) {
        loginTimer_.stop();
        return;
    }
    const int64_t wait = std::max<int64_t>(0, deadline - clock_.MonotonicMs());
    loginTimer_.start(static_cast<int>(std::min<int64_t>(wait, SessionHost::kLoginTimeoutMs)));
}

void TcpHostServer::Send(ConnectionId id, std::string_view head, std::string_view body) {
    const auto it = connections_.find(id);
    if (it == connections_.end())
        return;
    // Both pieces land in the same output buffer, written out in one go. A send over the
    // output limit cuts the peer off (and may drop it from the map), hence the pointer.
    FramedConnection* connection = it->second;
    connection->Send(head);
    if (!body.empty() && connection->IsOpen())
        connection->Send(body);
}

void TcpHostServer::Close(ConnectionId id) {
    const auto it = connections_.find(id);
    if (it != connections_.end())
        it->second->Close();
}

void TcpHostServer::Log(std::string_view line) {
    if (logSink_)
        logSink_(line);
}

}  // namespace kartoplan
