// The floor for a TLS participant's memory: the simplest TLS server Qt Network makes. Each
// connection is a QSslSocket with the certificate and key of PEM, encrypted at once; it greets
// with "auth_beta4&" and reads whatever comes. No framing, no session: bench_fanout connects
// idle participants to it and counts what each costs, beside the host's figure.
//
//   minimal_tls_server PEM   listens on 127.0.0.1, any free port, prints
//                            "listening on port N" and runs until SIGTERM.

#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <cstdio>

namespace {

class Server final : public QTcpServer {
  public:
    explicit Server(QSslConfiguration configuration) : configuration_(std::move(configuration)) {}

  protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setSslConfiguration(configuration_);
        socket->startServerEncryption();
        socket->write("auth_beta4&");
        connect(socket, &QSslSocket::readyRead, socket, [socket] { socket->readAll(); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    }

  private:
    QSslConfiguration configuration_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "minimal_tls_server PEM\n");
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
    Server server(configuration);
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    std::printf("listening on port %u\n", static_cast<unsigned>(server.serverPort()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
