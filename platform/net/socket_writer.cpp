/*
 * Moves outgoing bytes to a connected socket without blocking the event loop, and tells the owner
 * when more can follow. Write does nothing unless the state is Ready, then hands over to the path
 * chosen in the constructor. A short write makes the state Full; a write notifier or the TLS
 * socket's encryptedBytesWritten signal makes it Ready again and calls onRoom, from which the
 * owner can offer the rest. A lost connection or a failed write goes through End, which no state
 * leaves.
 */
#include "platform/net/socket_writer.h"

#if !defined(__linux__)
#error "Written for Linux: plain connections are written with sendmsg(2) and MSG_NOSIGNAL."
#endif

#include <sys/socket.h>

#include <QSocketNotifier>
#include <QSslSocket>
#include <QTcpSocket>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kartoplan {

SocketWriter::SocketWriter(QTcpSocket& socket, Handlers handlers)
    : socket_(socket),
      handlers_(std::move(handlers)),
      path_(qobject_cast<QSslSocket*>(&socket) != nullptr ? Path::Socket : Path::Descriptor) {
    connect(&socket_, &QTcpSocket::stateChanged, this, &SocketWriter::OnStateChanged);
    if (auto* tls = qobject_cast<QSslSocket*>(&socket_)) {
        // Room comes when the kernel takes encrypted bytes; the socket encrypting its plain
        // bytes only moves them from one of its buffers to the other.
        connect(tls, &QSslSocket::encryptedBytesWritten, this, [this] {
            encryptedLeft_ = true;
            if (state_ == State::Ended)
                return;
            state_ = State::Ready;
            inSocketSignal_ = true;
            handlers_.onRoom();
            inSocketSignal_ = false;
        });
    }
    // An accepted socket can be connected already and then emits no stateChanged for it, so the
    // state is read once here.
    OnStateChanged();
}

std::size_t SocketWriter::Write(std::span<const iovec> pieces) {
    Q_ASSERT(pieces.size() <= kMaxPieces);
    if (state_ != State::Ready)
        return 0;
    return path_ == Path::Descriptor ? WriteToDescriptor(pieces) : WriteToSocket(pieces);
}

std::size_t SocketWriter::WriteToDescriptor(std::span<const iovec> pieces) {
    // The socket's own buffer stays unused on this path, and Ready has a descriptor.
    Q_ASSERT(socket_.bytesToWrite() == 0);
    Q_ASSERT(descriptor_ >= 0);
    std::size_t offered = 0;
    for (const iovec& piece : pieces) {
        Q_ASSERT(piece.iov_len > 0);
        offered += piece.iov_len;
    }
    // No pieces: returns before the kernel is asked, so an empty offer changes no state.
    if (offered == 0)
        return 0;
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of a SIGPIPE; MSG_DONTWAIT
    // gives EAGAIN where a blocking descriptor would stall the thread.
    constexpr int kFlags = MSG_NOSIGNAL | MSG_DONTWAIT;
    ssize_t written = 0;
    do {
        if (pieces.size() == 1) {
            written = ::send(descriptor_, pieces[0].iov_base, pieces[0].iov_len, kFlags);
        } else {
            msghdr message{};
            message.msg_iov = const_cast<iovec*>(pieces.data());
            message.msg_iovlen = pieces.size();
            written = ::sendmsg(descriptor_, &message, kFlags);
        }
    } while (written < 0 && errno == EINTR);
    if (written < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            WaitForRoom();
        else
            Fail(errno);
        // After a failure onFailed has already run by now, inside the caller's Write.
        return 0;
    }
    const auto taken = static_cast<std::size_t>(written);
    // Of 10000 bytes offered with 6000 taken, 6000 is returned and the state is Full; the caller
    // keeps the other 4000.
    if (taken < offered)
        WaitForRoom();
    return taken;
}

std::size_t SocketWriter::WriteToSocket(std::span<const iovec> pieces) {
    const std::size_t held = SocketHeld();
    // With 60 KiB held, 4 KiB of room is left: pieces of 3 and 2 KiB give 3 and 1, and the state
    // becomes Full. Held bytes can pass the limit, as encryption adds to them, and the unsigned
    // difference must not wrap.
    std::size_t room = held < kSocketHeld ? kSocketHeld - held : 0;
    std::size_t taken = 0;
    std::size_t offered = 0;
    for (const iovec& piece : pieces) {
        offered += piece.iov_len;
        const std::size_t take = std::min(room, piece.iov_len);
        // Goes on rather than stops, so that offered counts every piece.
        if (take == 0)
            continue;
        socket_.write(static_cast<const char*>(piece.iov_base), static_cast<qint64>(take));
        room -= take;
        taken += take;
    }
    if (taken < offered)
        state_ = State::Full;
    return taken;
}

void SocketWriter::PushSocket() {
    if (!inSocketSignal_ && state_ != State::Ended && socket_.bytesToWrite() > 0) {
        static_cast<QSslSocket&>(socket_).flush();
    }
}

bool SocketWriter::TellBesideTls(std::string_view bytes) {
    Q_ASSERT(path_ == Path::Socket);
    auto& tls = static_cast<QSslSocket&>(socket_);
    const auto descriptor = static_cast<int>(socket_.socketDescriptor());
    if (path_ != Path::Socket || state_ == State::Ended || encryptedLeft_ ||
        tls.encryptedBytesToWrite() > 0 || descriptor < 0) {
        return false;
    }
    // Ended first, so that no later Write can follow the notice, whether or not it goes out.
    End();
    return ::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) > 0;
}

std::size_t SocketWriter::SocketHeld() const {
    return static_cast<std::size_t>(socket_.bytesToWrite() +
                                    static_cast<QSslSocket&>(socket_).encryptedBytesToWrite());
}

void SocketWriter::End() {
    state_ = State::Ended;
    descriptor_ = -1;
    if (notifier_ != nullptr) {
        // Possibly inside its own signal: gone at the next turn, silent until then.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
}

void SocketWriter::OnStateChanged() {
    const bool connected = socket_.state() == QAbstractSocket::ConnectedState;
    if (state_ == State::Unconnected && connected) {
        state_ = State::Ready;
        if (path_ == Path::Descriptor)
            descriptor_ = static_cast<int>(socket_.socketDescriptor());
    } else if (state_ != State::Unconnected && state_ != State::Ended && !connected) {
        // Before the socket closes its descriptor.
        End();
    }
}

void SocketWriter::WaitForRoom() {
    state_ = State::Full;
    if (notifier_ == nullptr) {
        // Made the first time only: a connection whose kernel always takes all keeps none.
        notifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Write, this);
        connect(notifier_, &QSocketNotifier::activated, this, &SocketWriter::TakeRoom);
    } else {
        notifier_->setEnabled(true);
    }
}

void SocketWriter::TakeRoom() {
    if (state_ != State::Full)
        return;
    // The notifier would otherwise fire at every turn while the kernel has room.
    notifier_->setEnabled(false);
    // Before onRoom, because a Write from the handler needs Ready; if that one falls short, it
    // enables the notifier again.
    state_ = State::Ready;
    handlers_.onRoom();
}

void SocketWriter::Fail(int error) {
    End();
    const bool peerGone = error == EPIPE || error == ECONNRESET;
    handlers_.onFailed(peerGone ? QString() : QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace kartoplan
