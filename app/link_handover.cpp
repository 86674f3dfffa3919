#include "app/link_handover.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTimer>

#include "session/join_link.h"

namespace kartoplan {
namespace {

constexpr char kJoinWord[] = "join ";
constexpr char kAnswer[] = "ok\n";
constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 3000;

}  // namespace

QString InstanceSocketName() {
    const QString given = qEnvironmentVariable("KARTOPLAN_INSTANCE_SOCKET");
    if (!given.isEmpty())
        return given;
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    // A display name such as ":0" or "host:10.0" becomes part of a file name.
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")), QStringLiteral("_"));
    return QStringLiteral("kartoplan-%1-%2").arg(::getuid()).arg(display);
}

bool HandLinkOver(const QString& socketName, const QString& link) {
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    // Cut one past what a link may hold, a long one still reads as too long over there, and
    // the line stays within kMaxHandoverLine. A line break inside would end the line early.
    QString cut = link.left(static_cast<int>(kMaxJoinLinkBytes) + 1);
    cut.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QByteArray line = kJoinWord + cut.toUtf8() + '\n';
    socket.write(line);
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < 16 && socket.waitForReadyRead(kAnswerMs))
        answer += socket.readAll();
    return answer == kAnswer;
}

LinkReceiver::LinkReceiver(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &LinkReceiver::Accept);
}

LinkReceiver::~LinkReceiver() = default;

bool LinkReceiver::Listen(const QString& socketName) {
    // Listening would replace the name of a copy that runs, so it is asked first; a name that
    // nobody answers on was left behind by a crash.
    QLocalSocket probe;
    probe.connectToServer(socketName);
    if (probe.waitForConnected(kConnectMs))
        return false;
    QLocalServer::removeServer(socketName);
    return server_->listen(socketName);
}

void LinkReceiver::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (open_ >= kMaxHandoverConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++open_;
        connect(socket, &QObject::destroyed, this, [this] { --open_; });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kHandoverSilenceMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
    }
}

void LinkReceiver::Read(QLocalSocket* socket) {
    const QByteArray head = socket->peek(kMaxHandoverLine);
    const auto end = head.indexOf('\n');
    if (end < 0) {
        if (head.size() >= kMaxHandoverLine) {
            socket->abort();
            socket->deleteLater();
        }
        return;
    }
    const QByteArray line = head.left(end).trimmed();
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    if (!line.startsWith(kJoinWord)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->write(kAnswer);
    socket->disconnectFromServer();
    emit LinkReceived(QString::fromUtf8(line.mid(static_cast<int>(sizeof kJoinWord) - 1)));
}

}  // namespace kartoplan
