#pragma once
// The client's side of a session: one connection to a host, made by host name or dotted
// address, framed as messages from the host.
//
// Events (all from the event loop, never from inside a call of this class):
// - onMessage: one whole message of the host.
// - onDisconnected: exactly once for every connection that had been established, whatever
//   ended it, also when this side deactivated it.
// - onError: a failed connect (refused, host not found), or a transfer error on an
//   established connection (onDisconnected follows then). A failed connect gives no
//   onDisconnected.

#include <QObject>
#include <QString>
#include <functional>
#include <string_view>

#include "platform/net/framed_connection.h"

class QTcpSocket;

namespace kartoplan {

class ClientConnection : public QObject {
    Q_OBJECT
  public:
    struct Handlers {
        std::function<void(std::string_view message)> onMessage;
        std::function<void()> onDisconnected;
        std::function<void(const QString& error)> onError;
        // A message of the host whose end only the next one shows has begun.
        std::function<void(Command command)> onBegun = {};
    };

    explicit ClientConnection(std::size_t maxInput = FramedConnection::kMaxFromHost,
                              std::size_t maxOutput = FramedConnection::kMaxUnsent,
                              QObject* parent = nullptr);
    ~ClientConnection() override;

    // Not from inside a handler.
    void SetHandlers(Handlers handlers);

    // Starts connecting. Returns false (and does nothing) while a connection exists or is
    // being made.
    bool Connect(const QString& host, quint16 port);
    // From the completed connect until the connection ends or is deactivated.
    bool IsActive() const { return connection_ != nullptr && active_; }
    bool IsConnecting() const { return connecting_ != nullptr; }
    // Bytes of the host's unfinished message so far; 0 without a connection.
    std::size_t UndeliveredInput() const {
        return connection_ ? connection_->UndeliveredInput() : 0;
    }
    // Sends nothing unless active.
    void Send(std::string_view message);
    // Closes gracefully; onDisconnected follows once. A connect in progress is dropped
    // silently.
    void Deactivate();
    // Drops a connection being made or established at once; no handler follows.
    void Abort();

  private:
    void DropConnecting();
    void OnConnected();
    void OnConnectFailed();
    void OnClosed();

    std::size_t maxInput_;
    std::size_t maxOutput_;
    Handlers handlers_;
    QTcpSocket* connecting_ = nullptr;
    FramedConnection* connection_ = nullptr;
    bool active_ = false;
};

}  // namespace kartoplan
