#pragma once
// A participant of a host speaking the protocol on a raw socket, as a peer built elsewhere
// would: for the window tests, the host-process tests and the tool that records the example
// session.
#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

#include "support/wait.h"

namespace kartoplan::test {

class RawPeer {
  public:
    // from: the local address to connect from; any loopback address will do.
    explicit RawPeer(quint16 port, const QHostAddress& from = QHostAddress::LocalHost) {
        QObject::connect(&socket_, &QTcpSocket::readyRead,
                         [this] { received_.append(socket_.readAll()); });
        socket_.bind(from);
        socket_.connectToHost(QHostAddress::LocalHost, port);
    }
    // Writes without waiting: bytes written back to back may arrive in one read.
    void Write(const QByteArray& bytes) {
        socket_.write(bytes);
        socket_.flush();
    }
    // Sends one message and waits until it has left, so each travels on its own.
    bool Send(const QByteArray& message) {
        socket_.write(message);
        return WaitFor([this] { return socket_.bytesToWrite() == 0; });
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
    // Logs in and enters; true once the host has announced the entry.
    bool Join(const QByteArray& name, const QByteArray& password = {}) {
        return Receives("auth_beta4&") && Send("auth_beta4&" + name + "&" + password + "&") &&
               Receives("session&") && Send("enter&") &&
               Receives(name + " hat die Session betreten.");
    }
    const QByteArray& Received() const { return received_; }
    void Forget() { received_.clear(); }

  private:
    QTcpSocket socket_;
    QByteArray received_;
};

}  // namespace kartoplan::test
