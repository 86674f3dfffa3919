#include "app/link_handover.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTimer>
#include <cerrno>

#include "session/join_link.h"

namespace kartoplan {
namespace {

constexpr char kJoinWord[] = "join ";
constexpr char kOpenWord[] = "open ";
constexpr char kAnswer[] = "ok\n";
constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 3000;

// A folder only this user may use: a folder (a link to one only when followLink), owned by
// this user, mode 0700.
bool IsPrivateFolder(const QString& path, bool followLink) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    const int result =
        followLink ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info);
    return result == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 07777) == 0700;
}

// $XDG_RUNTIME_DIR when it is what it should be; else the temporary folder's
// kartoplan-UID, made for this user or found as this user made it; else empty, and why.
QString InstanceFolder(QString* refusal) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime, true))
        return runtime;
    const QString own = QDir::tempPath() + QStringLiteral("/kartoplan-%1").arg(::getuid());
    // Checked also when just made: another user may have been quicker.
    if ((::mkdir(QFile::encodeName(own).constData(), 0700) == 0 || errno == EEXIST) &&
        IsPrivateFolder(own, false))
        return own;
    if (refusal != nullptr) {
        *refusal = QCoreApplication::translate(
                       "CommandLine",
                       "%1 ist kein Ordner nur dieses Benutzers (Modus 0700, kein Link): Links "
                       "und Dateien gehen nicht an eine laufende Kopie, diese Kopie nimmt keine an")
                       .arg(own);
    }
    return {};
}

// Whether the process at the other end of a connected local socket runs as this user.
bool PeerIsThisUser(const QLocalSocket& socket) {
    const qintptr descriptor = socket.socketDescriptor();
    if (descriptor < 0)
        return false;
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::getuid();
}

// The line a start sends; empty when the file's path cannot go as one.
QByteArray HandoverLine(Handover what, const QString& text) {
    if (what == Handover::Link) {
        // Cut one past what a link may hold, a long one still reads as too long over there,
        // and the line stays within kMaxHandoverLine. A line break inside would end the line
        // early.
        QString cut = text.left(static_cast<int>(kMaxJoinLinkBytes) + 1);
        cut.replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\r'), QLatin1Char(' '));
        return kJoinWord + cut.toUtf8() + '\n';
    }
    // A path is not cut: a shorter one would name another file.
    const QByteArray path = QFileInfo(text).absoluteFilePath().toUtf8();
    const QByteArray line = kOpenWord + path + '\n';
    if (path.contains('\n') || path.contains('\r') || line.size() > kMaxHandoverLine)
        return {};
    return line;
}

void Drop(QLocalSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

}  // namespace

QString InstanceSocketName(QString* refusal) {
    const QString given = qEnvironmentVariable("KARTOPLAN_INSTANCE_SOCKET");
    if (!given.isEmpty())
        return given;
    const QString folder = InstanceFolder(refusal);
    if (folder.isEmpty())
        return {};
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    // A display name such as ":0" or "host:10.0" becomes part of a file name.
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")), QStringLiteral("_"));
    return folder + QStringLiteral("/kartoplan-") + display;
}

bool HandOver(const QString& socketName, Handover what, const QString& text) {
    const QByteArray line = HandoverLine(what, text);
    if (socketName.isEmpty() || line.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketName);
    // Another user's copy, or whoever squats the name, is told nothing.
    if (!socket.waitForConnected(kConnectMs) || !PeerIsThisUser(socket))
        return false;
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
    if (socketName.isEmpty())
        return false;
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
        if (open_ >= kMaxHandoverConnections || !PeerIsThisUser(*socket)) {
            Drop(socket);
            continue;
        }
        ++open_;
        connect(socket, &QObject::destroyed, this, [this] { --open_; });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kHandoverSilenceMs, socket, [socket] { Drop(socket); });
    }
}

void LinkReceiver::Read(QLocalSocket* socket) {
    const QByteArray head = socket->peek(kMaxHandoverLine);
    const auto end = head.indexOf('\n');
    if (end < 0) {
        if (head.size() >= kMaxHandoverLine)
            Drop(socket);
        return;
    }
    // A path is taken as it came; a link may have blanks around it.
    const QByteArray line = head.left(end);
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    const bool link = line.startsWith(kJoinWord);
    static_assert(sizeof kJoinWord == sizeof kOpenWord);
    QString text = QString::fromUtf8(line.mid(static_cast<int>(sizeof kJoinWord) - 1));
    if (link)
        text = text.trimmed();
    if (!link && !(line.startsWith(kOpenWord) && QDir::isAbsolutePath(text))) {
        Drop(socket);
        return;
    }
    socket->write(kAnswer);
    socket->disconnectFromServer();
    if (link)
        emit LinkReceived(text);
    else
        emit FileReceived(text);
}

}  // namespace kartoplan
