#pragma once
// The session host on real sockets: a QTcpServer whose accepted connections are framed and
// handed to SessionHost as connection events. One thread; the host's logic stays plain C++.
//
// Served over TLS (ServeTls), every connection is a QSslSocket whose handshake starts at once;
// the protocol inside is the same. A connection counts against the limits and the login time
// from its acceptance, its handshake included. A peer that starts no handshake within
// kHandshakeStartMs, or whose first bytes are no handshake, is told in plain text that the
// host expects TLS (session/encryption_notice.h) and closed; one that speaks TLS but cannot
// agree with the host (an old version, no common cipher suite) gets the TLS alert that says
// why; one whose handshake fails later is closed. Plain and TLS never share a port.

#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/net/framed_connection.h"
#include "platform/net/output_budget.h"
#include "platform/net/tls_identity.h"
#include "session/host_transport.h"
#include "session/session_host.h"

class QSslSocket;

namespace kartoplan {

// Hands out QSslSockets, their handshake not begun, while it serves TLS.
class SocketListener final : public QTcpServer {
  public:
    // Set once, handed to every socket: each builds its own TLS context from it.
    std::optional<QSslConfiguration> tls;

  protected:
    void incomingConnection(qintptr descriptor) override;
};

class TcpHostServer final : public QObject, private HostTransport {
    Q_OBJECT
  public:
    // A TLS client sends its first bytes at once; a peer silent this long speaks no TLS.
    static constexpr int64_t kHandshakeStartMs = 3000;
    static constexpr int64_t kMaxMessageMs = 30000;

    struct Limits {
        std::size_t maxConnections = 1024;
        std::size_t maxPendingPerAddress = 16;  // connections not logged in yet, per address
        int64_t loginTimeoutMs = SessionHost::kLoginTimeoutMs;
        std::size_t maxInput = FramedConnection::kMaxFromClient;  // one unfinished message
        // From the read with a message's first byte to its end; a trickle is cut off then.
        int64_t maxMessageMs = kMaxMessageMs;
        FramedConnection::OutputLimit output;  // of each connection
        // Unsent output of all connections together, a snapshot sent to many counted once;
        // past it the connections holding the most are cut off.
        std::size_t maxOutputTotal = std::size_t{256} * 1024 * 1024;
    };

    TcpHostServer(const Clock& clock, HostSettings settings, Limits limits,
                  QObject* parent = nullptr);
    ~TcpHostServer() override;

    // From the next Listen on, the port serves TLS only, with this identity; nullptr: plain TCP.
    void ServeTls(const TlsIdentity* identity);
    bool ServesTls() const { return server_.tls.has_value(); }
    // Starts listening; on failure stays inactive and gives the one-line reason.
    Result<void, QString> Listen(const QHostAddress& address, quint16 port);
    bool IsListening() const { return server_.isListening(); }
    quint16 Port() const { return server_.serverPort(); }
    // Stops listening and drops every connection at once, without the closed-connection
    // handling: no participant hears of another leaving.
    void Stop();

    SessionHost& Host() { return host_; }
    const SessionHost& Host() const { return host_; }
    // Receives the lines of the host's own chat log (Windows-1252).
    void SetLogSink(std::function<void(std::string_view line)> sink) { logSink_ = std::move(sink); }
    // Receives the events of the host's log: connections accepted, refused at a limit or cut
    // off, and those of the session (SessionHost::SetEventSink). Empty: nobody.
    void SetEventSink(HostEventSink sink);

  private:
    void Send(ConnectionId id, std::string_view head, const SharedText& body) override;
    void Close(ConnectionId id) override;
    void GatherWrites(ConnectionId id) override;
    void Log(std::string_view line) override;

    void AcceptPending();
    void Accept(QTcpSocket* socket, std::string_view peerAddress);
    // The handshake of a TLS connection: watched until the host answered its first bytes.
    void WatchHandshake(ConnectionId id, QSslSocket& socket);
    void HandshakeBegun(ConnectionId id);
    // The handshake is over, said or done; false when it was already.
    bool HandshakeEnded(ConnectionId id);
    void HandshakeFailed(ConnectionId id, QSslSocket& socket);
    void ExpireHandshakes();
    // The notice for a peer that speaks no TLS, in plain text, while the socket has sent
    // nothing yet. False when it is not waiting for a handshake any more.
    bool TellNotTls(ConnectionId id);
    // Whether the TLS library made a fatal alert for the peer's first bytes, which were a
    // handshake then; the socket sends it. False when it is not waiting for a handshake.
    bool AlertMade(ConnectionId id);
    void ConnectionClosed(ConnectionId id);
    void NoteRefused(std::string_view peerAddress);
    void NoteConnection(bool problem, std::string text);
    void ArmDeadlineTimer();
    // The connection with that id, or nullptr.
    FramedConnection* Find(ConnectionId id);

    const Clock& clock_;
    Limits limits_;
    OutputBudget outputBudget_;  // outlives every connection's end: Stop() ends them all
    SocketListener server_;
    QTimer deadlineTimer_;
    struct Entry {
        ConnectionId id;
        FramedConnection* connection;
    };
    // By increasing id, which is the order of acceptance. A broadcast sends in that order, so
    // the entry after the last one found is tried first.
    std::vector<Entry> connections_;
    std::size_t lastFound_ = 0;
    ConnectionId nextId_ = 1;
    struct AwaitedHandshake {
        ConnectionId id;
        int64_t acceptedMs;
        bool alerted = false;  // the TLS library made a fatal alert for the peer's first bytes
    };
    std::deque<AwaitedHandshake> awaitedHandshakes_;  // in the order of acceptance
    std::vector<ConnectionId> inHandshake_;           // TLS connections not encrypted yet
    std::vector<ConnectionId> failedHandshakes_;      // logged already: their error says no more
    SessionHost host_;
    std::function<void(std::string_view)> logSink_;
    HostEventSink eventSink_;
};

}  // namespace kartoplan
