#include "platform/net/client_connection.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace kartoplan {

ClientConnection::ClientConnection(std::size_t maxInput, std::size_t maxOutput, QObject* parent)
    : QObject(parent), maxInput_(maxInput), maxOutput_(maxOutput) {}

ClientConnection::~ClientConnection() {
    // Ending with the owner is silent; nobody is left to tell.
    if (connection_)
        connection_->Discard();
}

void ClientConnection::SetHandlers(Handlers handlers) {
    handlers_ = std::move(handlers);
}

bool ClientConnection::Connect(const QString& host, quint16 port) {
    if (connecting_ || connection_)
        return false;
    connecting_ = new QTcpSocket(this);
    connect(connecting_, &QTcpSocket::connected, this, &ClientConnection::OnConnected);
    connect(connecting_, &QTcpSocket::errorOccurred, this, &ClientConnection::OnConnectFailed);
    // "localhost" is always the loopback address; a system without a hosts entry for it
    // (a bare container, a broken resolver) would otherwise keep the host's own client out.
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        connecting_->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    else
        connecting_->connectToHost(host, port);
    return true;
}

void ClientConnection::Send(std::string_view message) {
    if (IsActive())
        connection_->Send(message);
}

void ClientConnection::Deactivate() {
    DropConnecting();
    if (!IsActive())
        return;
    active_ = false;
    connection_->Close();
}

void ClientConnection::Abort() {
    DropConnecting();
    if (!connection_)
        return;
    connection_->Discard();
    connection_->deleteLater();
    connection_ = nullptr;
    active_ = false;
}

void ClientConnection::DropConnecting() {
    if (!connecting_)
        return;
    connecting_->disconnect(this);
    connecting_->abort();
    connecting_->deleteLater();
    connecting_ = nullptr;
}

void ClientConnection::OnConnected() {
    QTcpSocket* socket = connecting_;
    connecting_ = nullptr;
    socket->disconnect(this);
    connection_ = new FramedConnection(socket, Direction::ToClient, maxInput_, {maxOutput_}, this);
    active_ = true;
    connection_->SetHandlers({
        .onMessage =
            [this](std::string_view message) {
                if (active_ && handlers_.onMessage)
                    handlers_.onMessage(message);
            },
        .onClosed = [this] { OnClosed(); },
        .onError =
            [this](const QString& error) {
                if (handlers_.onError)
                    handlers_.onError(error);
            },
    });
    connection_->SetBegunHandler([this](Command command) {
        if (active_ && handlers_.onBegun)
            handlers_.onBegun(command);
    });
}

void ClientConnection::OnConnectFailed() {
    // Still inside the socket's own signal: let go of it later, report from the event loop.
    QTcpSocket* socket = connecting_;
    connecting_ = nullptr;
    socket->disconnect(this);
    socket->deleteLater();
    const QString error = socket->errorString();
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            if (handlers_.onError)
                handlers_.onError(error);
        },
        Qt::QueuedConnection);
}

void ClientConnection::OnClosed() {
    connection_->deleteLater();
    connection_ = nullptr;
    active_ = false;
    if (handlers_.onDisconnected)
        handlers_.onDisconnected();
}

}  // namespace kartoplan
