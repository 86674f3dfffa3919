#pragma once
// The session host on real sockets: a QTcpServer whose accepted connections are framed and
// handed to SessionHost as connection events. One thread; the host's logic stays plain C++.

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/net/framed_connection.h"
#include "platform/net/output_budget.h"
#include "session/host_transport.h"
#include "session/session_host.h"

namespace kartoplan {

class TcpHostServer final : public QObject, private HostTransport {
    Q_OBJECT
  public:
    struct Limits {
        std::size_t maxConnections = 1024;
        std::size_t maxPendingPerAddress = 16;  // connections not logged in yet, per address
        std::size_t maxInput = FramedConnection::kMaxFromClient;  // one unfinished message
        FramedConnection::OutputLimit output;                     // of each connection
        // Unsent output of all connections together, a snapshot sent to many counted once;
        // past it the connections holding the most are cut off.
        std::size_t maxOutputTotal = std::size_t{256} * 1024 * 1024;
    };

    TcpHostServer(const Clock& clock, HostSettings settings, Limits limits,
                  QObject* parent = nullptr);
    ~TcpHostServer() override;

    // Starts listening; on failure gives a one-line reason in error and stays inactive.
    bool Listen(const QHostAddress& address, quint16 port, QString* error);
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
    void ConnectionClosed(ConnectionId id);
    void NoteRefused(std::string_view peerAddress);
    void NoteConnection(bool problem, std::string text);
    void ArmDeadlineTimer();
    // The connection with that id, or nullptr.
    FramedConnection* Find(ConnectionId id);

    const Clock& clock_;
    Limits limits_;
    OutputBudget outputBudget_;  // outlives every connection's end: Stop() ends them all
    QTcpServer server_;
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
    SessionHost host_;
    std::function<void(std::string_view)> logSink_;
    HostEventSink eventSink_;
};

}  // namespace kartoplan
