#pragma once
// Looks for sessions on the local network while started: sends a query to the discovery
// address every two seconds, with a nonce drawn anew at each start, and lists the hosts that
// answer it. A list entry is only shown;
// joining stays the user's choice.

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>
#include <string>
#include <vector>

#include "protocol/clock.h"
#include "session/found_sessions.h"

namespace kartoplan {

// Where queries go: the broadcast address for a user, 127.0.0.1 in tests. A null address asks
// nobody.
struct DiscoveryTarget {
    QHostAddress address;
    quint16 port = kDefaultDiscoveryPort;
};

class SessionFinder final : public QObject {
    Q_OBJECT
  public:
    static constexpr int kQueryIntervalMs = 2000;

    SessionFinder(const Clock& clock, DiscoveryTarget target, QObject* parent = nullptr);

    // Sends the first query at once. Nothing when the target's address is null.
    void Start();
    // Stops asking and forgets what was found.
    void Stop();

    const DiscoveryTarget& Target() const { return target_; }
    const std::vector<FoundSession>& Entries() const { return found_.Entries(); }

  signals:
    void EntriesChanged();

  private:
    void Ask();
    void ReadPending();

    const Clock& clock_;
    DiscoveryTarget target_;
    QUdpSocket socket_;
    QTimer queryTimer_;
    FoundSessions found_;
    std::string nonce_;  // of the queries since Start; answers must echo it
};

}  // namespace kartoplan
