#pragma once
// A finder on a raw UDP socket for the discovery tests: asks 127.0.0.1 and nothing else. Its
// own address may be another loopback address, for a host's limit per asker.
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <string>

#include "session/discovery.h"
#include "support/wait.h"

namespace kartoplan::test {

class DiscoveryAsker {
  public:
    explicit DiscoveryAsker(const QHostAddress& from = QHostAddress(QHostAddress::LocalHost)) {
        socket_.bind(from, 0);
    }

    // The nonce of the asker's queries, echoed by the hosts.
    static constexpr std::string_view kNonce = "5eed00005eed0000";

    void Ask(quint16 port, const std::string& query = MakeDiscoveryQuery(kNonce)) {
        socket_.writeDatagram(query.data(), static_cast<qint64>(query.size()),
                              QHostAddress::LocalHost, port);
    }
    // The next datagram that comes back, or an empty one when none comes in time.
    QNetworkDatagram NextAnswer() {
        if (!WaitFor([this] { return socket_.hasPendingDatagrams(); }))
            return {};
        return socket_.receiveDatagram(kMaxDiscoveryDatagram + 1);
    }
    // The datagrams that have come back by now.
    int TakeAll() {
        int count = 0;
        for (; socket_.hasPendingDatagrams(); ++count)
            socket_.receiveDatagram(kMaxDiscoveryDatagram + 1);
        return count;
    }

  private:
    QUdpSocket socket_;
};

}  // namespace kartoplan::test
