#include "platform/net/framed_connection.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <vector>

#if defined(Q_OS_UNIX)
#include <sys/socket.h>
#endif

#include "session/message_framer.h"

// Reading. readyRead only queues a read; the read runs from the event loop, outside the
// socket's own signal, so a handler may close or delete its connection. While a handler runs
// (delivering_), further reads, quiet-time flushes and the end of the connection wait: a
// nested event loop opened by the handler sees them arrive and only marks inputWaiting_;
// a queued read picks them up after the handler has returned. The socket's read buffer is
// bounded, so a peer that keeps sending meanwhile is held back by TCP, not by our memory.
//
// Limits of the rule: messages wait for as long as the nested loop runs (a modal box that
// stays open holds the session's messages for that client); and a handler that calls
// Close() or Discard() ends delivery, so messages already received after that one are
// dropped.
//
// Writing. Send() appends to output_; one queued call per event-loop turn flushes every
// connection of the thread that has output, each in one write. A turn's output beyond
// kWriteChunk is written at once, and a message of that size is written from the caller's
// text without being copied in, so output_ never holds more than kWriteChunk. While the
// socket's own write buffer is empty the bytes go straight to the kernel; only what the
// kernel does not take waits in the socket's buffer, whose write notifier then drains it.
// (Through the socket alone, every write is copied once more and switches the notifier on and
// off, which with hundreds of connections costs more than the writes themselves.) A peer that
// reads nothing lets output_ and the socket's write buffer grow until maxOutput; then it is
// cut off. Nothing blocks, so it never holds up the other connections.
//
// The end. Every way a connection ends (remote close, error, cut off, Close()) goes through
// End(), which reports onClosed once, queued. Remaining input is delivered before a remote
// close is reported.

namespace kartoplan {
namespace {

constexpr qint64 kSocketReadBuffer = 256 * 1024;
constexpr qint64 kReadChunk = 64 * 1024;

// The connections of this thread whose output waits for the end of the event-loop turn.
struct FlushList {
    std::vector<FramedConnection*> pending;
    std::vector<FramedConnection*> running;  // kept to reuse its memory
    bool posted = false;
};
thread_local FlushList tFlushList;

QString DottedAddress(const QHostAddress& address) {
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}

}  // namespace

struct FramedConnection::Core {
    Core(Direction incoming, std::size_t maxInput) : framer(incoming, maxInput) {}

    MessageFramer framer;
    std::string input;
    std::shared_ptr<const Handlers> handlers = std::make_shared<Handlers>();
    bool alive = true;
};

FramedConnection::FramedConnection(QTcpSocket* socket, Direction incoming, std::size_t maxInput,
                                   std::size_t maxOutput, QObject* parent)
    : QObject(parent),
      socket_(socket),
      core_(std::make_shared<Core>(incoming, maxInput)),
      quietTimer_(new QTimer(this)),
      closeTimer_(new QTimer(this)),
      maxOutput_(maxOutput) {
    clock_.start();
    socket_->setParent(this);
    socket_->setReadBufferSize(kSocketReadBuffer);
    quietTimer_->setSingleShot(true);
    quietTimer_->setTimerType(Qt::PreciseTimer);
    closeTimer_->setSingleShot(true);
    connect(quietTimer_, &QTimer::timeout, this, &FramedConnection::ProcessInput);
    connect(closeTimer_, &QTimer::timeout, this, &FramedConnection::End);
    connect(socket_, &QTcpSocket::connected, this, &FramedConnection::TakeConnected);
    connect(socket_, &QTcpSocket::readyRead, this, &FramedConnection::QueueInput);
    connect(socket_, &QTcpSocket::disconnected, this, &FramedConnection::OnDisconnected);
    connect(socket_, &QTcpSocket::errorOccurred, this, &FramedConnection::OnSocketError);
    if (socket_->state() == QAbstractSocket::ConnectedState)
        TakeConnected();
    if (socket_->bytesAvailable() > 0)
        QueueInput();
    if (socket_->state() == QAbstractSocket::UnconnectedState)
        OnDisconnected();
}

FramedConnection::~FramedConnection() {
    std::erase(tFlushList.pending, this);
    core_->alive = false;
    socket_->disconnect(this);
    socket_->abort();
}

void FramedConnection::SetHandlers(Handlers handlers) {
    core_->handlers = std::make_shared<const Handlers>(std::move(handlers));
}

void FramedConnection::Send(std::string_view message) {
    if (state_ != State::Open)
        return;
    if (output_.size() + message.size() > kWriteChunk) {
        Write(output_);
        output_.clear();
    }
    if (message.size() >= kWriteChunk) {
        Write(message);
    } else {
        // Capacity grows as usual but never past kWriteChunk.
        const std::size_t needed = output_.size() + message.size();
        if (needed > output_.capacity())
            output_.reserve(std::min(kWriteChunk, std::max(needed, 2 * output_.capacity())));
        output_.append(message);
        QueueFlush();
    }
    // socketBacklog_ may be stale but never too small; ask the socket only near the limit.
    if (output_.size() + socketBacklog_ > maxOutput_) {
        socketBacklog_ = static_cast<std::size_t>(socket_->bytesToWrite());
        if (output_.size() + socketBacklog_ > maxOutput_)
            End();
    }
}

void FramedConnection::Close() {
    if (state_ != State::Open)
        return;
    state_ = State::Closing;
    FlushOutput();
    closeTimer_->start(kCloseGraceMs);
    socket_->disconnectFromHost();
}

void FramedConnection::Discard() {
    silent_ = true;
    End();
}

bool FramedConnection::IsOpen() const {
    return state_ == State::Open;
}

QString FramedConnection::PeerAddress() const {
    return peerAddress_;
}

void FramedConnection::TakeConnected() {
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    peerAddress_ = DottedAddress(socket_->peerAddress());
}

void FramedConnection::QueueInput() {
    if (inputQueued_ || state_ == State::Ended)
        return;
    inputQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            inputQueued_ = false;
            ProcessInput();
        },
        Qt::QueuedConnection);
}

void FramedConnection::ProcessInput() {
    if (state_ == State::Ended)
        return;
    if (delivering_) {
        inputWaiting_ = true;
        return;
    }
    if (state_ == State::Closing) {
        if (remoteEnded_)
            End();
        return;
    }
    const auto core = core_;
    const auto deliver = [this, &core](std::string_view message) {
        if (!core->alive || state_ != State::Open)
            return;
        const auto handlers = core->handlers;  // survives SetHandlers from inside the handler
        if (handlers->onMessage)
            handlers->onMessage(message);
    };
    delivering_ = true;
    core->framer.FlushIfQuiet(clock_.elapsed(), deliver);
    if (!core->alive)
        return;
    bool withinLimit = true;
    while (withinLimit && state_ == State::Open) {
        const qint64 available = std::min(socket_->bytesAvailable(), kReadChunk);
        if (available <= 0)
            break;
        core->input.resize(static_cast<std::size_t>(available));
        const qint64 got = socket_->read(core->input.data(), available);
        if (got <= 0)
            break;
        withinLimit =
            core->framer.Feed(std::string_view(core->input.data(), static_cast<std::size_t>(got)),
                              clock_.elapsed(), deliver);
        if (!core->alive)
            return;
    }
    if (withinLimit && remoteEnded_ && state_ == State::Open) {
        core->framer.FlushIfQuiet(clock_.elapsed(), deliver, true);
        if (!core->alive)
            return;
    }
    delivering_ = false;
    if (!withinLimit || remoteEnded_ || state_ == State::Ended) {
        End();
        return;
    }
    if (state_ == State::Closing)
        return;
    ArmQuietTimer();
    if (inputWaiting_) {
        inputWaiting_ = false;
        QueueInput();
    }
}

void FramedConnection::QueueFlush() {
    if (flushQueued_)
        return;
    flushQueued_ = true;
    tFlushList.pending.push_back(this);
    if (!tFlushList.posted) {
        tFlushList.posted = QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { FlushQueued(); }, Qt::QueuedConnection);
    }
}

void FramedConnection::FlushQueued() {
    FlushList& list = tFlushList;
    list.posted = false;
    list.running.swap(list.pending);
    // Writing runs no handler, so no connection goes away meanwhile.
    for (FramedConnection* connection : list.running)
        connection->FlushOutput();
    list.running.clear();
}

void FramedConnection::FlushOutput() {
    flushQueued_ = false;
    if (output_.empty() || state_ == State::Ended)
        return;
    Write(output_);
    output_.clear();
}

void FramedConnection::Write(std::string_view bytes) {
    if (bytes.empty() || state_ == State::Ended)
        return;
#if defined(Q_OS_UNIX)
    if (socket_->bytesToWrite() == 0 && socket_->state() == QAbstractSocket::ConnectedState) {
        // A failure leaves the bytes to the socket, whose own write then reports it.
        const ssize_t written = ::send(static_cast<int>(socket_->socketDescriptor()), bytes.data(),
                                       bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written > 0)
            bytes.remove_prefix(static_cast<std::size_t>(written));
    }
#endif
    if (!bytes.empty())
        socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    socketBacklog_ = static_cast<std::size_t>(socket_->bytesToWrite());
}

void FramedConnection::ArmQuietTimer() {
    const int64_t deadline = core_->framer.FlushDeadlineMs();
    if (deadline < 0) {
        quietTimer_->stop();
        return;
    }
    const int64_t wait = std::max<int64_t>(0, deadline - clock_.elapsed());
    quietTimer_->start(static_cast<int>(std::min<int64_t>(wait, MessageFramer::kStallMs)));
}

void FramedConnection::OnDisconnected() {
    remoteEnded_ = true;
    QueueInput();
}

void FramedConnection::OnSocketError() {
    if (socket_->error() == QAbstractSocket::RemoteHostClosedError)
        return;  // disconnected follows
    if (state_ == State::Ended)
        return;
    const QString text = socket_->errorString();
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            if (silent_)
                return;
            const auto handlers = core_->handlers;
            if (handlers->onError)
                handlers->onError(text);
        },
        Qt::QueuedConnection);
    OnDisconnected();
}

void FramedConnection::End() {
    if (state_ == State::Ended)
        return;
    state_ = State::Ended;
    quietTimer_->stop();
    closeTimer_->stop();
    output_.clear();
    socket_->abort();
    if (silent_)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (silent_)
                return;
            const auto handlers = core_->handlers;
            if (handlers->onClosed)
                handlers->onClosed();
        },
        Qt::QueuedConnection);
}

}  // namespace kartoplan
