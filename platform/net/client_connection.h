#pragma once
// The client's side of a session: one connection to a host, made by host name or dotted
// address, framed as messages from the host.
//
// Events (all from the event loop, never from inside a call of this class):
// - onMessage: one whole message of the host, with the command its framing found in it.
// - onDisconnected: exactly once for every connection that had been established, whatever
//   ended it, also when this side deactivated it.
// - onError: a transfer error on an established connection; onDisconnected follows.
// - onConnectFailed: a connect that failed (refused, host not found, no network, timed out),
//   with Qt's error and its text; no onDisconnected follows.
// - Over TLS: onEncrypted once the handshake is done and the certificate taken, right before
//   the connection is active; onTlsRefused instead of onConnectFailed when the certificate
//   is not taken or no TLS came about (no onDisconnected follows).

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/framed_connection.h"
#include "session/certificate_trust.h"

class QSslSocket;
class QTcpSocket;

namespace kartoplan {

// A connection over TLS: what the certificate is checked against (session/certificate_trust.h).
struct TlsJoin {
    std::string linkFingerprint;  // stored forms; empty for none
    std::string pinnedFingerprint;
};

// An encrypted connection whose certificate was taken.
struct TlsSession {
    CertificateVerdict verdict = CertificateVerdict::Trusted;
    std::string fingerprint;  // the host certificate's
    QString protocol;         // "TLS 1.3"
    QString cipher;
};

struct TlsRefusal {
    enum class Kind {
        Certificate,  // the certificate was not taken: verdict says why
        PlainHost,    // the host answered without TLS
        Handshake,    // the handshake failed otherwise
    };
    Kind kind = Kind::Handshake;
    CertificateVerdict verdict = CertificateVerdict::Invalid;
    std::string fingerprint;  // the certificate presented, when one was
    // Certificate: the names it is made out for (OtherName) or the problems (Invalid); else the
    // handshake's reason. English, from Qt.
    QString detail;
};

class ClientConnection : public QObject {
    Q_OBJECT
  public:
    struct Handlers {
        // With the command the framing found in it: the message begins with its word and "&".
        std::function<void(Command command, std::string_view message)> onMessage;
        std::function<void()> onDisconnected;
        std::function<void(const QString& error)> onError;
        std::function<void(QAbstractSocket::SocketError error, const QString& text)>
            onConnectFailed = {};
        // A message of the host whose end only the next one shows has begun.
        std::function<void(Command command)> onBegun = {};
        std::function<void(const TlsSession& session)> onEncrypted = {};
        std::function<void(const TlsRefusal& refusal)> onTlsRefused = {};
    };

    explicit ClientConnection(std::size_t maxInput = FramedConnection::kMaxFromHost,
                              std::size_t maxOutput = FramedConnection::kMaxUnsent,
                              QObject* parent = nullptr);
    ~ClientConnection() override;

    // Not from inside a handler.
    void SetHandlers(Handlers handlers);

    // Starts connecting, over TLS when tls is given. Returns false (and does nothing) while a
    // connection exists or is being made.
    bool Connect(const QString& host, quint16 port, const std::optional<TlsJoin>& tls = {});
    // From the completed connect until the connection ends or is deactivated.
    bool IsActive() const { return connection_ != nullptr && active_; }
    bool IsConnecting() const { return connecting_ != nullptr; }
    // Bytes of the host's unfinished message so far; 0 without a connection.
    std::size_t UndeliveredInput() const {
        return connection_ ? connection_->UndeliveredInput() : 0;
    }
    // Sends nothing unless active.
    void Send(std::string_view message);
    // Closes gracefully; onDisconnected follows once. A connect in progress is dropped
    // silently.
    void Deactivate();
    // Drops a connection being made or established at once; no handler follows.
    void Abort();

  private:
    void DropConnecting();
    void OnConnected();
    void OnConnectFailed();
    void OnClosed();
    // The TLS handshake: the certificate presented, with Qt's complaints about it (none when
    // it verified), judged against tls_.
    void Judge(QSslSocket& socket, const QList<QSslError>& errors);
    void OnEncrypted();
    void Report(std::function<void()> event);

    std::size_t maxInput_;
    std::size_t maxOutput_;
    Handlers handlers_;
    QTcpSocket* connecting_ = nullptr;
    FramedConnection* connection_ = nullptr;
    bool active_ = false;
    std::optional<TlsJoin> tls_;
    // Of the connection being made: the certificate's verdict once judged, and a refusal.
    std::optional<TlsSession> tlsSession_;
    std::optional<TlsRefusal> tlsRefusal_;
};

}  // namespace kartoplan
