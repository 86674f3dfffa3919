#pragma once
// Hosting and joining: the in-process host, the client connection and the dispatcher that
// applies what the host sends. The window asks and shows; this class holds the connections
// and turns their events into the chat lines, cues and resets the window shows.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "map/scenario_pool.h"
#include "platform/net/client_connection.h"
#include "platform/net/discovery_responder.h"
#include "platform/net/tcp_host_server.h"
#include "platform/net/tls_identity.h"
#include "platform/settings/pinned_certificates.h"
#include "protocol/clock.h"
#include "session/client_state.h"
#include "session/client_view.h"
#include "session/server_message_dispatcher.h"

namespace kartoplan {

class PaintHold;

// A port text as the dialogs give it: a whole number from 1 to 65535, or the reason.
Result<quint16, QString> ParsePortText(const QString& text);

// The line after "*** Error during transfer!" that says why a connect to host:port failed, from
// Qt's error; text is Qt's own (English) words, named where no line of ours fits.
QString ConnectFailureLine(QAbstractSocket::SocketError error, const QString& text,
                           const QString& host, quint16 port);

// A join is pending from the start of connecting until the first user list arrives. It ends
// by itself when the host stays silent this long, at first or after any message of the chain.
inline constexpr int64_t kJoinSilenceMs = 10000;

// How a join reaches its host: over TLS or not, and the fingerprint its link named.
struct JoinSecurity {
    bool encrypted = false;
    std::string linkFingerprint;  // stored form; empty for none
};

// The user's word on a host certificate, asked by the window; true trusts it. where:
// "host:port"; fingerprints in their stored form.
struct CertificateQuestions {
    std::function<bool(const QString& where, const std::string& fingerprint)> firstUse;
    std::function<bool(const QString& where, const std::string& pinned, const std::string& seen)>
        replace;
};

class SessionController : public QObject {
    Q_OBJECT
  public:
    SessionController(ClientState& state, ClientView& view, ScenarioSource& scenarios,
                      const Clock& clock, QObject* parent = nullptr);
    ~SessionController() override;

    // mnHostSessionClick after the dialog, its port text checked with ParsePortText: listens on
    // every local IPv4 address, then joins through "localhost". Port 0 takes any free port
    // (Port() tells which). With tls, the port serves TLS only and the own join checks the
    // certificate's fingerprint. Fails with a reason in the user's language and starts nothing.
    Result<void, QString> Host(const std::string& sessionName, const std::string& password,
                               quint16 port, const TlsIdentity* tls);
    // The UDP port the next hosting answers discovery queries on; 0: none. A port that cannot
    // be had only costs the listing, said so in the chat log.
    // The UDP port hosting answers discovery queries on (0: none), on loopback only or on
    // every local IPv4 address.
    void SetDiscovery(quint16 port, bool loopbackOnly) {
        discoveryPort_ = port;
        discoveryLoopbackOnly_ = loopbackOnly;
    }
    bool AnswersDiscovery() const { return discovery_.IsActive(); }
    // mnJoinSessionClick after the dialog.
    Result<void, QString> Join(const QString& hostAddress, const QString& portText,
                               const JoinSecurity& security);
    // Where joins over TLS keep the fingerprints of the certificates the user trusted, and how
    // they ask; without them a certificate nothing vouches for is refused.
    void SetCertificateTrust(PinnedCertificates* pins, CertificateQuestions questions) {
        pins_ = pins;
        questions_ = std::move(questions);
    }
    // mnQuitSessionClick; the disconnect handling follows. A pending join is cancelled.
    void Quit();
    // The client's own end of the connection (an error reply, its own kick): closed
    // gracefully, the disconnect handling follows.
    void Disconnect() { client_.Deactivate(); }
    // mnStopSessionClick: every connection is dropped without leave lines.
    void StopHosting();

    bool HostActive() const { return server_.IsListening(); }
    quint16 Port() const { return server_.Port(); }
    // The fingerprint of the certificate hosting serves TLS with; empty when it serves none.
    const std::string& HostFingerprint() const { return hostFingerprint_; }
    bool ClientActive() const { return client_.IsActive(); }
    // Connecting or waiting for the chain up to the first user list.
    bool JoinPending() const { return pending_.has_value(); }
    // From the connect until the join chain's last answer came (ServerMessageDispatcher::
    // ChainRunning) while the connection lasts.
    bool JoinChainRunning() const { return client_.IsActive() && dispatcher_.ChainRunning(); }
    // Local reset of a copy that does not host: the host's lists go with the view.
    void ClearHostLists() { server_.Host().ResetLists(); }
    const SessionHost& Host() const { return server_.Host(); }

    ServerMessageDispatcher& Dispatcher() { return dispatcher_; }
    // Told of every message of the host once the dispatcher has applied it, with the command
    // the framing found in it.
    void SetAppliedHook(std::function<void(Command command, std::string_view message)> applied) {
        applied_ = std::move(applied);
    }
    // Held from each connect until the join chain has run (ServerMessageDispatcher::
    // ChainRunning) or the connection ended.
    void SetPaintHold(PaintHold* hold) { paintHold_ = hold; }
    // The window's and LogTrace's messages: sent on the client connection, and told to the
    // dispatcher; nothing while none is active (as during a replay, which only runs without
    // one).
    void Send(std::string_view message);
    // The operator loads a scenario: its picture file in the pool's folders, when this copy has
    // one, is offered to a host that serves pictures first (ServerMessageDispatcher::
    // LoadScenario).
    void LoadScenario(std::string_view name, const ScenarioPool& pool);
    // A request of the feature "phases", paced by the dispatcher (QueuePhaseRequest); false
    // when it cannot go.
    bool SendPhaseRequest(std::string message);

  private:
    // The dispatcher's own way out, straight to the client connection.
    class DispatcherSender final : public MessageSender {
      public:
        explicit DispatcherSender(ClientConnection& client) : client_(client) {}
        void Send(std::string_view message) override { client_.Send(message); }

      private:
        ClientConnection& client_;
    };

    // Where a join goes, kept for a second try once the user trusted its certificate.
    struct Target {
        QString host;
        quint16 port = 0;
        std::optional<JoinSecurity> tls;
        bool ownHost = false;  // this copy's own session
        QString Where() const { return QStringLiteral("%1:%2").arg(host).arg(port); }
    };
    struct PendingJoin {
        QString where;  // "host:port", for the lines
        int64_t lastHeardMs = 0;
        bool heardHost = false;
    };

    // A message of the host, with the command the framing found in it.
    void OnMessage(Command command, std::string_view message);
    void OnDisconnected();
    void OnConnectFailed();
    Result<void, QString> Connect(const Target& target);
    void OnEncrypted(const TlsSession& session);
    void OnTlsRefused(const TlsRefusal& refusal);
    // The certificate refused, said; true when the user trusts it after all (pinned then).
    bool RefusedCertificate(const TlsRefusal& refusal);
    void CheckPendingJoin();
    // Runs the clock of the greeting and of a picture's download while the dispatcher has
    // something due.
    void WatchGreeting();
    // Ends a pending join at once with the line, then the local reset.
    void EndPendingJoin(const QString& line);
    void AddLine(const QString& line);
    // Ends the paint hold once the join chain has run or the connection is gone.
    void ReleasePaintsWhenJoined();

    ClientState& state_;
    ClientView& view_;
    const Clock& clock_;
    TcpHostServer server_;
    DiscoveryResponder discovery_;
    quint16 discoveryPort_ = 0;
    bool discoveryLoopbackOnly_ = false;
    ClientConnection client_;
    DispatcherSender dispatcherSender_{client_};
    ServerMessageDispatcher dispatcher_;
    // Shows the count of held-back failure lines while the host is silent.
    QTimer failureFlush_;
    std::function<void(Command command, std::string_view message)> applied_;
    std::optional<PendingJoin> pending_;
    QTimer pendingWatch_;
    // A child named "greetingWatch": its looks at the clock can be followed.
    QTimer greetingWatch_{this};
    Target target_;  // of the last join
    std::string hostFingerprint_;
    PinnedCertificates* pins_ = nullptr;
    CertificateQuestions questions_;
    PaintHold* paintHold_ = nullptr;
};

}  // namespace kartoplan
