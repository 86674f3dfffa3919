#pragma once

#include <memory>

class QSslConfiguration;
class QSslContext;
class QSslSocket;

namespace kartoplan {

// One TLS context for all connections of a listener. Qt Network builds each QSslSocket its own
// (an OpenSSL context of about 12 KiB, made anew at every accept, most of an idle participant's
// memory beside the connection itself); the context of the first connection whose handshake
// succeeded is handed to every later one, as Qt's own HTTP connections do. That is QSslSocket's
// private interface, so the package depends on the exact Qt version it was built with.
class SharedTlsContext {
  public:
    // Before the socket's handshake begins; a socket gets its own context while none is shared.
    void Lend(QSslSocket& socket) const;
    // After the socket's handshake succeeded: its context is shared from then on, unless the
    // socket was made for another certificate than the one served now.
    void Learn(QSslSocket& socket, const QSslConfiguration& served);
    void Forget() { context_.reset(); }

  private:
    std::shared_ptr<QSslContext> context_;
};

}  // namespace kartoplan
