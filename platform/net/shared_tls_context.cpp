/*
 * Keeps one connection's TLS context and passes it to later sockets. Learn fills only an empty
 * slot, so a new certificate needs Forget first.
 */
#include "platform/net/shared_tls_context.h"

#include <QtNetwork/private/qsslsocket_p.h>

#include <QSslConfiguration>
#include <QSslSocket>

namespace kartoplan {

void SharedTlsContext::Lend(QSslSocket& socket) const {
    if (context_)
        QSslSocketPrivate::checkSettingSslContext(&socket, context_);
}

void SharedTlsContext::Learn(QSslSocket& socket, const QSslConfiguration& served) {
    if (context_ || socket.localCertificate() != served.localCertificate())
        return;
    context_ = QSslSocketPrivate::sslContext(&socket);
}

}  // namespace kartoplan
