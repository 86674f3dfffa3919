#pragma once
// A participant of a host speaking the protocol on a raw socket, as a peer built elsewhere
// would: for the window tests, the host-process tests and the tool that records the example
// session. Over TLS it takes any certificate and tells which one it was shown.
#include <QByteArray>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QSslSocket>
#include <QTcpSocket>
#include <memory>
#include <string>

#include "support/wait.h"

namespace kartoplan::test {

enum class PeerTls {
    None,
    Encrypted,
    StallHandshake,  // stops at the host's certificate and never goes on
    Refusing,        // refuses the host's certificate, as a client that does not trust it
};

class RawPeer {
  public:
    // from: the local address to connect from; any loopback address will do.
    explicit RawPeer(quint16 port, const QHostAddress& from = QHostAddress::LocalHost,
                     PeerTls tls = PeerTls::None) {
        if (tls == PeerTls::None) {
            socket_ = std::make_unique<QTcpSocket>();
        } else {
            auto* secure = new QSslSocket;
            socket_.reset(secure);
            if (tls == PeerTls::StallHandshake)
                secure->setPauseMode(QAbstractSocket::PauseOnSslErrors);
            if (tls == PeerTls::Encrypted)
                QObject::connect(secure, &QSslSocket::sslErrors,
                                 [secure] { secure->ignoreSslErrors(); });
        }
        QObject::connect(socket_.get(), &QTcpSocket::readyRead,
                         [this] { received_.append(socket_->readAll()); });
        socket_->bind(from);
        if (tls == PeerTls::None)
            socket_->connectToHost(QHostAddress::LocalHost, port);
        else
            static_cast<QSslSocket*>(socket_.get())
                ->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port,
                                         QStringLiteral("localhost"));
    }
    // The connection is made (over TLS: the handshake may still run).
    bool Connects() {
        return WaitFor([this] { return socket_->state() == QAbstractSocket::ConnectedState; });
    }
    // Writes without waiting: bytes written back to back may arrive in one read.
    void Write(const QByteArray& bytes) {
        socket_->write(bytes);
        socket_->flush();
    }
    // Sends one message and waits until it has left, so each travels on its own.
    bool Send(const QByteArray& message) {
        socket_->write(message);
        return WaitFor([this] { return socket_->bytesToWrite() == 0; });
    }
    bool Receives(const QByteArray& bytes, int timeoutMs = 5000) {
        return WaitFor([&] { return received_.contains(bytes); }, timeoutMs);
    }
    // For a long answer that comes last: searching for it after every read would be slow.
    bool ReceivesLast(const QByteArray& bytes) {
        return WaitFor([&] { return received_.endsWith(bytes); });
    }
    bool IsClosed(int timeoutMs = 5000) {
        return WaitFor([this] { return HasClosed(); }, timeoutMs);
    }
    bool HasClosed() const { return socket_->state() == QAbstractSocket::UnconnectedState; }
    // Waits for the host's prompt and sends the login, and waits for no answer: for a login
    // that is to fail, or one whose answer the test reads itself.
    bool SendLogin(const QByteArray& name, const QByteArray& password = {}) {
        return Receives("auth_beta4&") && Send("auth_beta4&" + name + "&" + password + "&");
    }
    // Logs in and enters; true once the host has announced the entry.
    bool Join(const QByteArray& name, const QByteArray& password = {}) {
        return SendLogin(name, password) && Receives("session&") && Send("enter&") &&
               Receives(name + " hat die Session betreten.");
    }
    const QByteArray& Received() const { return received_; }
    void Forget() { received_.clear(); }
    // Over TLS: the fingerprint of the certificate the host showed (stored form).
    std::string Fingerprint() const {
        const auto* secure = qobject_cast<const QSslSocket*>(socket_.get());
        return secure == nullptr ? std::string()
                                 : secure->peerCertificate()
                                       .digest(QCryptographicHash::Sha256)
                                       .toHex()
                                       .toStdString();
    }
    bool IsEncrypted() const {
        const auto* secure = qobject_cast<const QSslSocket*>(socket_.get());
        return secure != nullptr && secure->isEncrypted();
    }

  private:
    std::unique_ptr<QTcpSocket> socket_;
    QByteArray received_;
};

}  // namespace kartoplan::test
