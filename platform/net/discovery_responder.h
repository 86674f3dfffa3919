#pragma once
// Answers queries for sessions on the local network on a UDP port shared with every other
// host of this machine (each one answers a broadcast query). The decisions are the core's
// DiscoveryAnswerer; this is the socket.

#include <QObject>
#include <QString>
#include <QUdpSocket>
#include <functional>

#include "base/result.h"
#include "protocol/clock.h"
#include "session/discovery.h"
#include "session/discovery_answerer.h"

namespace kartoplan {

class DiscoveryResponder final : public QObject {
    Q_OBJECT
  public:
    // advert tells the session as it is at the moment of each answer.
    DiscoveryResponder(const Clock& clock, std::function<SessionAdvert()> advert,
                       QObject* parent = nullptr);

    // Binds the port on `address` (every local IPv4 address, or loopback for a host that only
    // loopback reaches, which then answers no asker elsewhere); on failure stays inactive and
    // gives the reason.
    Result<void, QString> Start(const QHostAddress& address, quint16 port);
    void Stop() { socket_.close(); }
    bool IsActive() const { return socket_.state() == QAbstractSocket::BoundState; }

  private:
    void ReadPending();

    DiscoveryAnswerer answerer_;
    std::function<SessionAdvert()> advert_;
    QUdpSocket socket_;
};

}  // namespace kartoplan
