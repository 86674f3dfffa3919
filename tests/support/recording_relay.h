#pragma once
// A relay on loopback between clients and a host that keeps every byte it passes, both ways:
// what a packet capture of the session would show.
#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace kartoplan::test {

class RecordingRelay {
  public:
    explicit RecordingRelay(quint16 hostPort) : hostPort_(hostPort) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = server_.nextPendingConnection())
                Relay(client);
        });
    }
    quint16 Port() const { return server_.serverPort(); }
    const QByteArray& Seen() const { return seen_; }

  private:
    void Relay(QTcpSocket* client) {
        auto* host = new QTcpSocket(client);
        // The client's bytes wait in its socket until the host's side is connected.
        QObject::connect(host, &QTcpSocket::connected, client, [this, client, host] {
            const auto pass = [this](QTcpSocket* from, QTcpSocket* to) {
                const QByteArray bytes = from->readAll();
                seen_ += bytes;
                to->write(bytes);
            };
            QObject::connect(client, &QTcpSocket::readyRead, host,
                             [pass, client, host] { pass(client, host); });
            QObject::connect(host, &QTcpSocket::readyRead, client,
                             [pass, client, host] { pass(host, client); });
            QObject::connect(client, &QTcpSocket::disconnected, host,
                             &QTcpSocket::disconnectFromHost);
            QObject::connect(host, &QTcpSocket::disconnected, client,
                             &QTcpSocket::disconnectFromHost);
            pass(client, host);
        });
        host->connectToHost(QHostAddress::LocalHost, hostPort_);
    }

    quint16 hostPort_;
    QTcpServer server_;
    QByteArray seen_;
};

}  // namespace kartoplan::test
