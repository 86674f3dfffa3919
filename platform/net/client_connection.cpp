/*
 * Opens a plain or TLS connection to a host and runs it until it closes. The socket sits in
 * connecting_ during the attempt; OnConnected moves it into a FramedConnection in connection_, so
 * at most one of the two is set. With TLS, Judge leaves its result in tlsSession_ or tlsRefusal_,
 * which OnEncrypted and OnConnectFailed then read. Failed attempts are told through Report, from
 * the event loop.
 */
#include "platform/net/client_connection.h"

#include <QHostAddress>
#include <QSslCipher>
#include <QSslSocket>
#include <QTcpSocket>

#include "platform/net/tls_identity.h"

namespace kartoplan {
namespace {

// Lower-case hex of the SHA-256 over the whole certificate, 64 characters; empty when the peer
// presented none.
std::string FingerprintOf(const QSslCertificate& certificate) {
    if (certificate.isNull())
        return {};
    return certificate.digest(QCryptographicHash::Sha256).toHex().toStdString();
}

// The names a certificate is made out for, as Qt's check of the host name reads them.
QString NamesOf(const QSslCertificate& certificate) {
    QStringList names = certificate.subjectAlternativeNames().values(QSsl::DnsEntry);
    // A common name that repeats an alternative name is listed once: alternatives "a" and "b" with
    // common name "a" give "a, b".
    for (const QString& name : certificate.subjectInfo(QSslCertificate::CommonName)) {
        if (!names.contains(name))
            names << name;
    }
    return names.join(QStringLiteral(", "));
}

// Errors that only say the issuer could not be traced to a trusted root, as with a self-signed
// certificate. Judge keeps them apart from a wrong name and from everything else, such as an
// expired date.
bool IsChainError(QSslError::SslError error) {
    switch (error) {
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
            return true;
        default:
            return false;
    }
}

// A failed handshake. A host without TLS greets first, in plain text, which OpenSSL takes for
// a record of an unknown version before any certificate came.
TlsRefusal HandshakeRefusal(const QSslSocket& socket) {
    TlsRefusal refusal;
    refusal.detail = socket.errorString();
    // Both signs are needed; if the error text is worded differently, the refusal is told as an
    // ordinary handshake failure.
    const bool plain = socket.peerCertificate().isNull() &&
                       refusal.detail.contains(QLatin1String("wrong version number"));
    refusal.kind = plain ? TlsRefusal::Kind::PlainHost : TlsRefusal::Kind::Handshake;
    return refusal;
}

}  // namespace

ClientConnection::ClientConnection(std::size_t maxInput, std::size_t maxOutput, QObject* parent)
    : QObject(parent), maxInput_(maxInput), maxOutput_(maxOutput) {}

// A socket still connecting is a child of this object and is deleted with it.
ClientConnection::~ClientConnection() {
    // Ending with the owner is silent; nobody is left to tell.
    if (connection_)
        connection_->Discard();
}

void ClientConnection::SetHandlers(Handlers handlers) {
    handlers_ = std::move(handlers);
}

// True means only that an attempt has started. False while one is running or a connection exists;
// after Deactivate that lasts until OnClosed has cleared connection_, while Abort clears it at
// once.
bool ClientConnection::Connect(const QString& host, quint16 port,
                               const std::optional<TlsJoin>& tls) {
    if (connecting_ || connection_)
        return false;
    tls_ = tls;
    // Results of an earlier attempt must go: OnEncrypted would take an old session as this
    // certificate's acceptance, and OnConnectFailed would report an old refusal for a mere network
    // error.
    tlsSession_.reset();
    tlsRefusal_.reset();
    // "localhost" is always the loopback address; a system without a hosts entry for it
    // (a bare container, a broken resolver) would otherwise keep the host's own client out.
    const bool local = host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0;
    if (!tls) {
        connecting_ = new QTcpSocket(this);
        connect(connecting_, &QTcpSocket::connected, this, &ClientConnection::OnConnected);
        connect(connecting_, &QTcpSocket::errorOccurred, this, &ClientConnection::OnConnectFailed);
        if (local)
            connecting_->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        else
            connecting_->connectToHost(host, port);
        return true;
    }
    auto* socket = new QSslSocket(this);
    connecting_ = socket;
    QSslConfiguration configuration = socket->sslConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    socket->setSslConfiguration(configuration);
    connect(socket, &QSslSocket::sslErrors, this,
            [this, socket](const QList<QSslError>& errors) { Judge(*socket, errors); });
    connect(socket, &QSslSocket::encrypted, this, &ClientConnection::OnEncrypted);
    connect(socket, &QTcpSocket::errorOccurred, this, &ClientConnection::OnConnectFailed);
    // The certificate must be made out for the name joined, "localhost" included.
    socket->connectToHostEncrypted(local ? QHostAddress(QHostAddress::LocalHost).toString() : host,
                                   port, host);
    return true;
}

void ClientConnection::Send(std::string_view message) {
    // Without an active connection the message is dropped silently.
    if (IsActive())
        connection_->Send(message);
}

void ClientConnection::Deactivate() {
    DropConnecting();
    if (!IsActive())
        return;
    // Cleared before closing, so messages that still arrive are not passed on. connection_ itself
    // stays until OnClosed.
    active_ = false;
    connection_->Close();
}

void ClientConnection::Abort() {
    DropConnecting();
    if (!connection_)
        return;
    connection_->Discard();
    // Not deleted at once, since a handler that calls Abort is still running inside this
    // connection's callback.
    connection_->deleteLater();
    connection_ = nullptr;
    active_ = false;
}

void ClientConnection::DropConnecting() {
    if (!connecting_)
        return;
    // Disconnected before the abort, so that no signal it raises reaches OnConnectFailed.
    connecting_->disconnect(this);
    connecting_->abort();
    connecting_->deleteLater();
    connecting_ = nullptr;
}

void ClientConnection::Judge(QSslSocket& socket, const QList<QSslError>& errors) {
    // Starts as a flawless certificate, and each error takes something away. One that is
    // self-signed and expired ends with chainTrusted false, nameMatches true and otherProblem
    // true, with only the expiry in `problems`.
    PresentedCertificate presented{FingerprintOf(socket.peerCertificate()), true, true, false};
    QStringList problems;
    for (const QSslError& error : errors) {
        if (IsChainError(error.error())) {
            presented.chainTrusted = false;
        } else if (error.error() == QSslError::HostNameMismatch) {
            presented.nameMatches = false;
        } else {
            presented.otherProblem = true;
            problems << error.errorString();
        }
    }
    const CertificateVerdict verdict =
        JudgeCertificate(presented, tls_->linkFingerprint, tls_->pinnedFingerprint);
    if (Accepts(verdict)) {
        // Protocol and cipher stay empty until OnEncrypted, when the handshake has settled them.
        tlsSession_ = TlsSession{verdict, presented.fingerprint, {}, {}};
        if (!errors.isEmpty())
            socket.ignoreSslErrors();
        return;
    }
    // Not ignored, the errors end the handshake; a verified certificate is dropped in
    // OnEncrypted.
    TlsRefusal refusal{TlsRefusal::Kind::Certificate, verdict, presented.fingerprint, {}};
    // For a wrong name the detail lists the names the certificate does carry; otherwise the other
    // problems' texts, empty if there were none.
    refusal.detail = verdict == CertificateVerdict::OtherName ? NamesOf(socket.peerCertificate())
                                                              : problems.join(QStringLiteral("; "));
    tlsRefusal_ = refusal;
}

void ClientConnection::OnEncrypted() {
    auto* socket = static_cast<QSslSocket*>(connecting_);
    // Without complaints from Qt the certificate verified; the link's fingerprint still counts.
    if (!tlsSession_)
        Judge(*socket, {});
    if (!tlsSession_) {
        // Judge sets a refusal whenever it sets no session, so there is one here. It is copied
        // because the report runs later, when a new Connect may have reset tlsRefusal_.
        const TlsRefusal refusal = *tlsRefusal_;
        DropConnecting();
        Report([this, refusal] {
            if (handlers_.onTlsRefused)
                handlers_.onTlsRefused(refusal);
        });
        return;
    }
    TlsSession session = *tlsSession_;
    session.protocol = TlsProtocolName(socket->sessionProtocol());
    session.cipher = socket->sessionCipher().name();
    // The connection is made active first, so the onEncrypted handler can already send.
    OnConnected();
    if (handlers_.onEncrypted)
        handlers_.onEncrypted(session);
}

void ClientConnection::OnConnected() {
    QTcpSocket* socket = connecting_;
    connecting_ = nullptr;
    // Otherwise a later socket error would reach OnConnectFailed, which uses connecting_, by now
    // null.
    socket->disconnect(this);
    connection_ = new FramedConnection(socket, Direction::ToClient, maxInput_, {maxOutput_}, this);
    active_ = true;
    connection_->SetHandlers({
        .onMessage =
            [this](std::string_view message) {
                if (active_ && handlers_.onMessage)
                    handlers_.onMessage(connection_->MessageCommand(), message);
            },
        .onClosed = [this] { OnClosed(); },
        .onError =
            [this](const QString& error) {
                // Passed on even after Deactivate, unlike messages.
                if (handlers_.onError)
                    handlers_.onError(error);
            },
    });
    connection_->SetBegunHandler([this](Command command) {
        if (active_ && handlers_.onBegun)
            handlers_.onBegun(command);
    });
}

void ClientConnection::OnConnectFailed() {
    // Still inside the socket's own signal: let go of it later, report from the event loop.
    QTcpSocket* socket = connecting_;
    connecting_ = nullptr;
    socket->disconnect(this);
    socket->deleteLater();
    // A refused certificate also surfaces as a socket error, so the stored refusal with its
    // verdict and fingerprint goes first. Plain network errors, such as a refused connection, go
    // to onConnectFailed even with TLS.
    if (tls_ && (tlsRefusal_ || socket->error() == QAbstractSocket::SslHandshakeFailedError)) {
        const TlsRefusal refusal =
            tlsRefusal_ ? *tlsRefusal_ : HandshakeRefusal(*static_cast<QSslSocket*>(socket));
        Report([this, refusal] {
            if (handlers_.onTlsRefused)
                handlers_.onTlsRefused(refusal);
        });
        return;
    }
    const QAbstractSocket::SocketError error = socket->error();
    const QString text = socket->errorString();
    Report([this, error, text] {
        if (handlers_.onConnectFailed)
            handlers_.onConnectFailed(error, text);
    });
}

void ClientConnection::Report(std::function<void()> event) {
    // Queued on this object, so Qt drops the event if the object is destroyed first. handlers_ is
    // read when the event runs, not when it is queued.
    QMetaObject::invokeMethod(this, std::move(event), Qt::QueuedConnection);
}

void ClientConnection::OnClosed() {
    // Called from within the connection's own callback, hence the deferred deletion. The state is
    // cleared before onDisconnected, so that handler may call Connect again.
    connection_->deleteLater();
    connection_ = nullptr;
    active_ = false;
    if (handlers_.onDisconnected)
        handlers_.onDisconnected();
}

}  // namespace kartoplan
