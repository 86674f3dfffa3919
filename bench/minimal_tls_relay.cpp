// The floor for the host over TLS: the simplest relay of set_pointer that Qt Network's TLS makes,
// as minimal_relay is over plain TCP. One thread; each connection a QSslSocket with the
// certificate and key of PEM, encrypted at once; a message ends at the third '&', each message
// of a loop turn goes to every connection, the sender's included, written and flushed once at
// the end of the turn. No login, no Roles, no framing of other messages. With --greet every
// connection is greeted with "auth_beta4&" first, for the memory of idle participants.
//
//   minimal_tls_relay PEM [--greet]   listens on 127.0.0.1, any free port, prints
//                                     "listening on port N" and runs until SIGTERM.
//
// Bounds as minimal_relay's: 4 KiB without a message end, or more than 16 MiB not taken, and
// the connection is closed.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 kMaxPartial = 4 * 1024;
constexpr qint64 kMaxUnsent = 16 * 1024 * 1024;
constexpr int kFieldsOfMessage = 3;  // set_pointer&X&Y&

class Relay final : public QTcpServer {
  public:
    Relay(QSslConfiguration configuration, bool greet)
        : configuration_(std::move(configuration)), greet_(greet) {
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                &Relay::EndTurn);
    }

  protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setSslConfiguration(configuration_);
        socket->startServerEncryption();
        if (greet_)
            socket->write("auth_beta4&");
        connections_.push_back({socket, {}, 0});
        const std::size_t index = connections_.size() - 1;
        connect(socket, &QSslSocket::readyRead, this, [this, index] { Read(index); });
        connect(socket, &QSslSocket::disconnected, socket, &QSslSocket::abort);
    }

  private:
    struct Connection {
        QPointer<QSslSocket> socket;
        QByteArray partial;  // the start of a message whose end has not come yet
        int ampersands = 0;  // in partial
    };

    void Read(std::size_t index) {
        Connection& c = connections_[index];
        const QByteArray bytes = c.socket->readAll();
        qsizetype start = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '&' || ++c.ampersands < kFieldsOfMessage)
                continue;
            turn_ += c.partial;
            turn_ += bytes.mid(start, i + 1 - start);
            c.partial.clear();
            c.ampersands = 0;
            start = i + 1;
        }
        c.partial += bytes.mid(start);
        if (c.partial.size() > kMaxPartial)
            c.socket->abort();
    }

    void EndTurn() {
        if (turn_.isEmpty())
            return;
        for (Connection& c : connections_) {
            QSslSocket* socket = c.socket;
            if (socket == nullptr || socket->state() != QAbstractSocket::ConnectedState)
                continue;
            socket->write(turn_);
            socket->flush();
            if (socket->bytesToWrite() + socket->encryptedBytesToWrite() > kMaxUnsent)
                socket->abort();
        }
        turn_.clear();
    }

    QSslConfiguration configuration_;
    bool greet_;
    std::vector<Connection> connections_;
    QByteArray turn_;  // the messages received in this loop turn, in order
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool greet = argc == 3 && QByteArray(argv[2]) == "--greet";
    if (argc != 2 && !greet) {
        std::fprintf(stderr, "minimal_tls_relay PEM [--greet]\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const QByteArray pem = file.readAll();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(QSslCertificate::fromData(pem));
    configuration.setPrivateKey(QSslKey(pem, QSsl::Ec));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    Relay relay(configuration, greet);
    relay.setListenBacklogSize(1024);
    if (!relay.listen(QHostAddress::LocalHost, 0))
        return 1;
    std::printf("listening on port %u\n", static_cast<unsigned>(relay.serverPort()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
