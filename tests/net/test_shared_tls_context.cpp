// One TLS context for a listener's connections: later handshakes use the context of the first
// one that succeeded and still show the served certificate; a connection made for a certificate
// no longer served is not learnt from, and a forgotten context is not lent again.
#include <QtNetwork/private/qsslsocket_p.h>
#include <gtest/gtest.h>

#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <memory>

#include "platform/net/tcp_host_server.h"
#include "support/test_certificates.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::WaitFor;

// The key is read as an EC key, so the certificate must have been made with one. VerifyNone also
// keeps the server from asking the client for a certificate.
QSslConfiguration Serving(const test::TestCertificate& certificate) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificate.pem));
    configuration.setPrivateKey(QSslKey(certificate.key.pem, QSsl::Ec));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

class SharedTlsContextTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(listener_.listen(QHostAddress::LocalHost, 0)); }

    struct Pair {
        std::unique_ptr<QSslSocket> client;
        std::unique_ptr<QSslSocket> server;
    };
    // A client's handshake with the listener's next connection, both ends encrypted.
    Pair Connect() {
        Pair pair{std::make_unique<QSslSocket>(), nullptr};
        pair.client->setPeerVerifyMode(QSslSocket::VerifyNone);
        pair.client->connectToHostEncrypted(QStringLiteral("127.0.0.1"), listener_.serverPort());
        EXPECT_TRUE(WaitFor([&] { return listener_.hasPendingConnections(); }));
        // Null when no connection came or it is no QSslSocket; the pair then goes back without a
        // server, which is why tests assert it before use.
        pair.server.reset(qobject_cast<QSslSocket*>(listener_.nextPendingConnection()));
        if (pair.server == nullptr)
            return pair;
        // A pending connection is a child of its listener; detaching it leaves the unique_ptr as
        // sole owner.
        pair.server->setParent(nullptr);
        pair.server->startServerEncryption();
        // Both ends are awaited, since one may finish its handshake before the other.
        EXPECT_TRUE(
            WaitFor([&] { return pair.client->isEncrypted() && pair.server->isEncrypted(); }));
        return pair;
    }
    // Reaches into Qt's private API, as the public one does not show which context a socket uses.
    static std::shared_ptr<QSslContext> ContextOf(const Pair& pair) {
        return QSslSocketPrivate::sslContext(pair.server.get());
    }

    SocketListener listener_;
    test::TestCertificate first_ = test::MakeCertificate({});
    test::TestCertificate second_ = test::MakeCertificate({});
};

TEST_F(SharedTlsContextTest, LaterConnectionsShareTheFirstHandshakesContext) {
    listener_.tls = Serving(first_);
    const Pair a = Connect();
    ASSERT_TRUE(a.server);
    // Connect has already waited for encryption, so Learn gets a finished handshake. Both b and c
    // come after it.
    listener_.context.Learn(*a.server, *listener_.tls);
    const Pair b = Connect();
    const Pair c = Connect();
    ASSERT_TRUE(b.server && c.server);
    EXPECT_EQ(ContextOf(a), ContextOf(b));
    EXPECT_EQ(ContextOf(a), ContextOf(c));
    // The third client still sees the certificate, so the shared context carries it.
    EXPECT_EQ(c.client->peerCertificate(), QSslCertificate(first_.pem));
}

TEST_F(SharedTlsContextTest, AConnectionForAnotherCertificateIsNotLearntAndForgettingEndsSharing) {
    listener_.tls = Serving(first_);
    const Pair old = Connect();
    ASSERT_TRUE(old.server);
    listener_.tls = Serving(second_);
    // The old connection was made with first_ while second_ is now served, so Learn must leave it
    // aside.
    listener_.context.Learn(*old.server, *listener_.tls);
    const Pair fresh = Connect();
    ASSERT_TRUE(fresh.server);
    // The old pair is still alive here, so its context's address cannot have been reused for the
    // new one.
    EXPECT_NE(ContextOf(old), ContextOf(fresh));
    EXPECT_EQ(fresh.client->peerCertificate(), QSslCertificate(second_.pem));

    // Learning first gives Forget something to drop; without it the contexts would differ anyway.
    // The served certificate stays the same, so only Forget can explain the new context.
    listener_.context.Learn(*fresh.server, *listener_.tls);
    listener_.context.Forget();
    const Pair after = Connect();
    ASSERT_TRUE(after.server);
    EXPECT_NE(ContextOf(fresh), ContextOf(after));
}

}  // namespace
}  // namespace kartoplan
