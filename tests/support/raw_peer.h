#pragma once
// A participant of a host speaking the protocol on a raw socket, as a peer built elsewhere
// would: for the window tests and the tool that records the example session.
#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

#include "support/wait.h"

namespace kartoplan::test {

class RawPeer {
  public:
    explicit RawPeer(quint16 port) {
        QObject::connect(&socket_, &QTcpSocket::readyRead,
                         [this] { received_.append(socket_.readAll()); });
        socket_.connectToHost(QHostAddress::LocalHost, port);
    }
    // Sends one message and waits until it has left, so each travels on its own.
    bool Send(const QByteArray& message) {
        socket_.write(message);
        return WaitFor([this] { return socket_.bytesToWrite() == 0; });
    }
    bool Receives(const QByteArray& bytes) {
        return WaitFor([&] { return received_.contains(bytes); });
    }
    // Logs in and enters; true once the host has announced the entry.
    bool Join(const QByteArray& name, const QByteArray& password = {}) {
        return Receives("auth_beta4&") && Send("auth_beta4&" + name + "&" + password + "&") &&
               Receives("session&") && Send("enter&") &&
               Receives(name + " hat die Session betreten.");
    }
    const QByteArray& Received() const { return received_; }

  private:
    QTcpSocket socket_;
    QByteArray received_;
};

}  // namespace kartoplan::test
