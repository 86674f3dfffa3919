#include "platform/net/tcp_host_server.h"

#include <QTcpSocket>
#include <algorithm>
#include <string>

#include "platform/net/framed_connection.h"

namespace kartoplan {
namespace {

// Connections the kernel may hold ready to be accepted (it caps this at net.core.somaxconn).
// Qt's default of 50 fills within a moment under a flood of refused connections, and then a
// newcomer's connection attempt waits for its retransmission, a second or more.
constexpr int kListenBacklog = 1024;

}  // namespace

TcpHostServer::TcpHostServer(const Clock& clock, HostSettings settings, Limits limits,
                             QObject* parent)
    : QObject(parent),
      clock_(clock),
      limits_(limits),
      outputBudget_(limits.maxOutputTotal),
      host_(static_cast<HostTransport&>(*this), clock, std::move(settings),
            {limits.maxConnections, limits.maxPendingPerAddress}) {
    deadlineTimer_.setSingleShot(true);
    connect(&deadlineTimer_, &QTimer::timeout, this, [this] {
        host_.Tick();
        ArmDeadlineTimer();
    });
    connect(&server_, &QTcpServer::newConnection, this, &TcpHostServer::AcceptPending);
}

TcpHostServer::~TcpHostServer() {
    Stop();
}

bool TcpHostServer::Listen(const QHostAddress& address, quint16 port, QString* error) {
    server_.setListenBacklogSize(kListenBacklog);
    if (server_.listen(address, port))
        return true;
    if (error != nullptr)
        *error = server_.errorString();
    return false;
}

void TcpHostServer::Stop() {
    server_.close();
    deadlineTimer_.stop();
    for (const Entry& entry : connections_) {
        entry.connection->Discard();
        entry.connection->deleteLater();
    }
    connections_.clear();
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
    auto* connection = new FramedConnection(socket, Direction::ToHost, limits_.maxInput,
                                            limits_.output, this, &outputBudget_);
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
            [this, id, connection](const QString&) {
                host_.OnError(id, connection->PeerAddress().toStdString());
            },
        .onDelivered =
            [this] {
                host_.ReleaseBroadcasts();
                // A running timer fires within the longest timeout and arms the next deadline
                // then; an idle one may have to watch an upload the read's messages opened
                // (once per read: finding the next deadline looks at every connection).
                if (!deadlineTimer_.isActive())
                    ArmDeadlineTimer();
            },
    });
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
    switch (connection->CutOffFor()) {
        case FramedConnection::CutOffCause::InputLimit:
            NoteConnection(true, "#" + std::to_string(id) +
                                     " cut off: a message over the input "
                                     "limit of " +
                                     std::to_string(limits_.maxInput) + " bytes");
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
    const int64_t deadline = host_.NextDeadlineMs();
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
