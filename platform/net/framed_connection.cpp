#include "platform/net/framed_connection.h"

#include <QAbstractEventDispatcher>
#include <QHostAddress>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "platform/net/output_budget.h"
#include "protocol/message_framer.h"

// The turn. readyRead only queues a read; the reads of a turn run when the event loop comes
// round again (the dispatcher's aboutToBlock or awake, before it next waits), outside the
// socket's own signal, so a handler may close or delete its connection; then the output they
// produced is written, as in a plain epoll loop. (A queued call would run the reads one turn
// later, after the writes of the turn before, holding each message back for a whole round of
// writes to hundreds of participants.) The lists hold QPointers: a connection deleted meanwhile
// is skipped.
//
// Reading. While a handler runs, further reads, quiet-time flushes and the end wait; a nested
// event loop of the handler only marks inputWaiting_. The socket's read buffer is bounded, so a
// peer that keeps sending meanwhile is held back by TCP. A handler that closes its connection
// drops the messages received after its own.
//
// Writing goes through the SocketWriter alone. Alone (before GatherWrites) each message is
// offered at once from the caller's text, and no write runs past the end of the first waiting
// message (queuedMessages_). Gathered, a turn's output waits in output_ (at most kWriteChunk)
// for the turn's end. What the writer does not take waits in queue_: snapshots by reference,
// the rest in own pieces of up to kWriteChunk.
//
// Output limits. Own bytes past maxUnsent cut the peer off at once; with snapshots, only a peer
// that also takes nothing for stallMs. The OutputBudget sums what all connections hold. Nothing
// blocks, so a peer that reads nothing never holds up another.
//
// The end. Every way a connection ends goes through End(), which reports onClosed once,
// queued; the input received before a remote close is delivered first.

namespace kartoplan {
namespace {

constexpr qint64 kSocketReadBuffer = 256 * 1024;
constexpr qint64 kReadChunk = 64 * 1024;
// A piece of leftovers grows by doubling up to this, then to kWriteChunk at once.
constexpr std::size_t kSmallPiece = 4 * 1024;
// What Qt's write buffers of a TLS socket that holds bytes take beyond them, a block each: with
// 100 readers that never read, each TLS connection took about 45 KiB more than plain ones.
constexpr std::size_t kTlsBufferBlocks = 2 * 16 * 1024;
// What a deque of message lengths takes beyond its elements: one block of libstdc++'s.
constexpr std::size_t kDequeBlock = 512;

// The connections of this thread whose input or output waits for the end of the event-loop
// turn.
struct TurnEnd {
    std::vector<QPointer<FramedConnection>> inputs;   // queued, in the order their bytes came
    std::vector<QPointer<FramedConnection>> pending;  // output to write
    std::vector<QPointer<FramedConnection>> running;  // kept to reuse its memory
    QPointer<QAbstractEventDispatcher> watched;
};
thread_local TurnEnd tTurnEnd;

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
                                   OutputLimit output, QObject* parent, OutputBudget* budget)
    : QObject(parent),
      socket_(socket),
      core_(std::make_shared<Core>(incoming, maxInput)),
      writer_(*socket, {.onRoom = [this] { OnBytesWritten(); },
                        .onFailed = [this](const QString& error) { OnWriteFailed(error); }}),
      quietTimer_(new QTimer(this)),
      outputLimit_(output),
      budget_(budget),
      client_(incoming == Direction::ToClient) {
    clock_.start();
    if (budget_ != nullptr)
        budget_->Join(this);
    socket_->setParent(this);
    socket_->setReadBufferSize(kSocketReadBuffer);
    quietTimer_->setSingleShot(true);
    quietTimer_->setTimerType(Qt::PreciseTimer);
    connect(quietTimer_, &QTimer::timeout, this, &FramedConnection::ProcessInput);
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
    DropOutput();
    core_->alive = false;
    socket_->disconnect(this);
    socket_->abort();
}

void FramedConnection::SetHandlers(Handlers handlers) {
    core_->handlers = std::make_shared<const Handlers>(std::move(handlers));
}

void FramedConnection::LimitMessageTime(const Clock& clock, int64_t maxMs) {
    messageClock_ = &clock;
    maxMessageMs_ = maxMs;
}

void FramedConnection::SetBegunHandler(std::function<void(Command command)> begun) {
    Core* core = core_.get();
    core_->framer.SetBegunHook([this, core, begun = std::move(begun)](Command command) {
        if (core->alive && state_ == State::Open)
            begun(command);
    });
}

void FramedConnection::Send(std::string_view head, const SharedText& body) {
    if (state_ != State::Open)
        return;
    // Requests tell the framer what comes next.
    if (client_)
        core_->framer.NoteSent(head);
    if (!gathered_) {
        SendAlone(head, body);
        return;
    }
    Gather(head);
    if (body)
        GatherShared(body);
}

void FramedConnection::GatherWrites() {
    gathered_ = true;
    queuedMessages_.reset();
}

void FramedConnection::SendAlone(std::string_view head, const SharedText& body) {
    if (!body) {
        Write(head);
    } else if (body->size() < kWriteChunk) {
        // Copying a short text costs less than holding it.
        std::string message;
        message.reserve(head.size() + body->size());
        message.append(head).append(*body);
        Write(message);
    } else {
        QueueOwn(head);
        QueueShared(body);
        NoteQueuedMessage(head.size() + body->size());
        Write({});
    }
    SettleOutput();
}

void FramedConnection::Gather(std::string_view message) {
    if (message.size() >= kWriteChunk) {
        Write(message);
        SettleOutput();
        return;
    }
    if (output_.size() + message.size() > kWriteChunk) {
        Write({});
        SettleOutput();
        if (state_ != State::Open)
            return;
    }
    // Gathered for this turn's write, where the limits are settled: output_ stays small.
    // Capacity grows as usual but never past kWriteChunk.
    const std::size_t needed = output_.size() + message.size();
    if (needed > output_.capacity())
        output_.reserve(std::min(kWriteChunk, std::max(needed, 2 * output_.capacity())));
    output_.append(message);
    QueueFlush();
}

void FramedConnection::GatherShared(const SharedText& text) {
    if (state_ != State::Open)
        return;
    if (text->size() < kWriteChunk) {
        Gather(*text);  // copying a short text costs less than holding it
        return;
    }
    if (!output_.empty()) {
        QueueOwn(output_);
        output_.clear();
    }
    QueueShared(text);
    QueueFlush();
    SettleOutput();
}

void FramedConnection::Close() {
    if (state_ != State::Open)
        return;
    state_ = State::Closing;
    FlushOutput();
    if (state_ != State::Closing)
        return;
    closeTimer_ = startTimer(kCloseGraceMs);
    FinishClosing();
}

void FramedConnection::Discard() {
    silent_ = true;
    End();
}

void FramedConnection::Abort() {
    End();
}

void FramedConnection::CutOff() {
    EndOver(CutOffCause::OutputLimit);
}

Command FramedConnection::MessageCommand() const {
    return core_->framer.Delivering();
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
    // What was sent while connecting leaves now.
    if (!queue_.empty())
        MoveOutput();
}

void FramedConnection::QueueInput() {
    if (inputQueued_ || state_ == State::Ended)
        return;
    inputQueued_ = true;
    tTurnEnd.inputs.push_back(this);
    WatchTurnEnd();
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
    // The running handler survives SetHandlers from inside it; taken anew only when they changed.
    std::shared_ptr<const Handlers> handlers;
    const auto deliver = [this, &core, &handlers](std::string_view message) {
        if (!core->alive || state_ != State::Open)
            return;
        if (handlers != core->handlers)
            handlers = core->handlers;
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
    handlers = core->handlers;
    if (handlers->onDelivered) {
        handlers->onDelivered();
        if (!core->alive)
            return;
    }
    if (!withinLimit) {
        EndOver(CutOffCause::InputLimit);
        return;
    }
    if (!MessageInTime()) {
        EndOver(CutOffCause::MessageTime);
        return;
    }
    if (remoteEnded_ || state_ == State::Ended) {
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
    tTurnEnd.pending.push_back(this);
    WatchTurnEnd();
}

void FramedConnection::WatchTurnEnd() {
    TurnEnd& turn = tTurnEnd;
    if (turn.watched != nullptr)
        return;
    // A socket's thread has a dispatcher: its notifiers need one.
    turn.watched = QAbstractEventDispatcher::instance();
    // Every turn of the loop emits one of them before it may wait.
    connect(turn.watched, &QAbstractEventDispatcher::aboutToBlock, turn.watched, [] { EndTurn(); });
    connect(turn.watched, &QAbstractEventDispatcher::awake, turn.watched, [] { EndTurn(); });
}

void FramedConnection::EndTurn() {
    TurnEnd& turn = tTurnEnd;
    // A handler may delete any connection, queue more input (taken in a further round here) or
    // open a nested loop, whose own turn ends take what is queued meanwhile.
    std::vector<QPointer<FramedConnection>> taking;
    while (!turn.inputs.empty()) {
        taking.swap(turn.inputs);
        for (const QPointer<FramedConnection>& entry : taking) {
            if (FramedConnection* connection = entry.get()) {
                connection->inputQueued_ = false;
                connection->ProcessInput();
            }
        }
        taking.clear();
    }
    if (!turn.pending.empty()) {
        turn.running.swap(turn.pending);
        for (const QPointer<FramedConnection>& entry : turn.running) {
            if (FramedConnection* connection = entry.get())
                connection->FlushOutput();
        }
        turn.running.clear();
    }
    // Queued while writing (a connection cut off ends): the loop must not wait for it.
    if (!turn.inputs.empty() || !turn.pending.empty())
        WakeUp();
}

void FramedConnection::WakeUp() {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

void FramedConnection::FlushOutput() {
    flushQueued_ = false;
    if (state_ == State::Ended || (output_.empty() && queue_.empty()))
        return;
    Write({});
    SettleOutput();
}

void FramedConnection::Write(std::string_view extra) {
    // extra follows output_; it is copied in only for what the writer does not take.
    if (state_ == State::Ended)
        return;
    std::size_t outputDone = 0;
    std::size_t extraDone = 0;
    Offer(extra, outputDone, extraDone);
    if (outputDone < output_.size())
        QueueOwn(std::string_view(output_).substr(outputDone));
    output_.clear();
    if (extraDone < extra.size()) {
        QueueOwn(extra.substr(extraDone));
        if (!gathered_)
            NoteQueuedMessage(extra.size() - extraDone);
    }
    // A turn's output leaves in that turn, over TLS as over plain TCP.
    writer_.Push();
    if (state_ != State::Ended)
        socketBacklog_ = writer_.Held();
}

void FramedConnection::Offer(std::string_view extra, std::size_t& outputDone,
                             std::size_t& extraDone) {
    // Straight from where the bytes lie: the queue, then output_, then extra.
    constexpr std::size_t kPieces = SocketWriter::kMaxPieces;
    const bool descriptor = writer_.WritePath() == SocketWriter::Path::Descriptor;
    for (bool more = true; more && writer_.Now() == SocketWriter::State::Ready;) {
        iovec pieces[kPieces];  // filled up to count only
        std::size_t count = 0;
        std::size_t offered = 0;
        const std::size_t room = QueuedMessageRoom();
        const auto offer = [&](std::string_view bytes) {
            bytes = bytes.substr(0, room - offered);
            if (bytes.empty())
                return;
            pieces[count++] = {const_cast<char*>(bytes.data()), bytes.size()};
            offered += bytes.size();
        };
        for (auto it = queue_.begin(); it != queue_.end() && count + 2 < kPieces && offered < room;
             ++it) {
            offer(it->Rest());
        }
        // The whole queue is offered, and a write may go on past it.
        const bool all = offered == queued_ && offered < room;
        if (all) {
            offer(std::string_view(output_).substr(outputDone));
            offer(extra.substr(extraDone));
        }
        if (offered == 0)
            break;
        const std::size_t written = writer_.Write(std::span<const iovec>(pieces, count));
        if (written == 0)
            break;
        // Over TLS the kernel's taking is told by the socket; taken into it is not sent.
        if (descriptor)
            tookBytes_ = true;
        std::size_t left = written;
        const std::size_t fromQueue = std::min(left, queued_);
        if (fromQueue > 0)
            Consume(fromQueue);
        left -= fromQueue;
        const std::size_t fromOutput = std::min(left, output_.size() - outputDone);
        outputDone += fromOutput;
        extraDone += left - fromOutput;
        // Pieces beyond one call's share, or past the end of the first waiting message, are
        // left while the writer took all it was offered.
        more = !all && written == offered;
    }
}

void FramedConnection::Consume(std::size_t bytes) {
    if (queuedMessages_) {
        for (std::size_t left = bytes; left > 0 && !queuedMessages_->empty();) {
            uint32_t& rest = queuedMessages_->front();
            const auto take = static_cast<uint32_t>(std::min<std::size_t>(left, rest));
            rest -= take;
            left -= take;
            if (rest == 0)
                queuedMessages_->pop_front();
        }
        if (queuedMessages_->empty())
            queuedMessages_.reset();
    }
    while (bytes > 0) {
        Piece& front = queue_.front();
        const std::size_t take = std::min(bytes, front.Rest().size());
        front.offset += take;
        queued_ -= take;
        if (front.shared)
            sharedQueued_ -= take;
        bytes -= take;
        if (front.Rest().empty()) {
            if (front.shared && budget_ != nullptr)
                budget_->Release(front.shared);
            queueMemory_ -= PieceMemory(front);
            queue_.pop_front();
        }
    }
}

void FramedConnection::QueueOwn(std::string_view bytes) {
    if (bytes.empty())
        return;  // a queued piece is never empty
    // Small leftovers share a piece, so a long backlog of relays costs little beyond its bytes.
    if (queue_.empty() || queue_.back().shared ||
        queue_.back().own.size() + bytes.size() > kWriteChunk) {
        queue_.emplace_back();
        queueMemory_ += PieceMemory(queue_.back());
    }
    Piece& piece = queue_.back();
    // A piece of a few leftovers grows by doubling (many connections may hold one each); past
    // kSmallPiece it is made whole at once: doubled further it would end half empty, and its
    // larger steps left behind split the memory that whole pieces need.
    const std::size_t needed = piece.own.size() + bytes.size();
    if (needed > piece.own.capacity()) {
        queueMemory_ -= PieceMemory(piece);
        std::size_t room = needed;  // the first leftover
        if (!piece.own.empty()) {
            const std::size_t doubled = std::max(needed, 2 * piece.own.capacity());
            room = doubled <= kSmallPiece ? doubled : std::max(needed, kWriteChunk);
        }
        piece.own.reserve(room);
        queueMemory_ += PieceMemory(piece);
    }
    piece.own.append(bytes);
    queued_ += bytes.size();
}

std::size_t FramedConnection::PieceMemory(const Piece& piece) {
    // The list's node with the piece in it, and the bytes the piece's own text took.
    constexpr std::size_t kNode = sizeof(Piece) + 2 * sizeof(void*);
    constexpr std::size_t kInPlace = std::string().capacity();
    return kNode + (piece.own.capacity() > kInPlace ? piece.own.capacity() : 0);
}

std::size_t FramedConnection::HeldMemory() const {
    std::size_t held = queueMemory_ + socketBacklog_ + output_.size();
    // Over TLS what the socket holds lies in blocks of its and its inner socket's buffers.
    if (socketBacklog_ > 0 && writer_.WritePath() == SocketWriter::Path::Socket)
        held += kTlsBufferBlocks;
    if (queuedMessages_)
        held +=
            sizeof(std::deque<uint32_t>) + kDequeBlock + queuedMessages_->size() * sizeof(uint32_t);
    return held;
}

void FramedConnection::QueueShared(const SharedText& text) {
    queue_.push_back({{}, text, 0});
    queueMemory_ += PieceMemory(queue_.back());
    queued_ += text->size();
    sharedQueued_ += text->size();
    if (budget_ != nullptr)
        budget_->Hold(text);
}

void FramedConnection::NoteQueuedMessage(std::size_t bytes) {
    // Not counted against the limits: 4 bytes for a message of 11 at least, so a peer holds a
    // little over a third more than its bytes at most.
    if (!queuedMessages_)
        queuedMessages_ = std::make_unique<std::deque<uint32_t>>();
    // A message never nears 4 GiB: the input and output limits are far below.
    queuedMessages_->push_back(static_cast<uint32_t>(bytes));
}

std::size_t FramedConnection::UndeliveredInput() const {
    return core_->framer.BufferedBytes() + core_->input.size() +
           static_cast<std::size_t>(socket_->bytesAvailable());
}

std::size_t FramedConnection::QueuedMessageRoom() const {
    if (!queuedMessages_)
        return std::numeric_limits<std::size_t>::max();
    return queuedMessages_->front();
}

void FramedConnection::OnBytesWritten() {
    tookBytes_ = true;
    MoveOutput();
}

void FramedConnection::MoveOutput() {
    if (state_ == State::Ended)
        return;
    Write({});
    FinishClosing();
    SettleOutput();
}

void FramedConnection::FinishClosing() {
    if (state_ == State::Closing && queue_.empty() &&
        socket_->state() == QAbstractSocket::ConnectedState) {
        socket_->disconnectFromHost();
    }
}

void FramedConnection::SettleOutput() {
    if (state_ == State::Ended)
        return;
    const std::size_t unsent = Unsent();
    const std::size_t own = unsent - sharedQueued_;
    if (own > outputLimit_.maxUnsent) {
        EndOver(CutOffCause::OutputLimit);
        return;
    }
    if (unsent > outputLimit_.maxUnsent && stallTimer_ == 0) {
        tookBytes_ = false;
        stallTimer_ = startTimer(outputLimit_.stallMs);
    }
    if (budget_ != nullptr) {
        const std::size_t held = HeldMemory();
        if (held > ownReported_) {
            budget_->AddOwn(held - ownReported_);
        } else {
            budget_->RemoveOwn(ownReported_ - held);
        }
        ownReported_ = held;
        budget_->CutIfOver();  // may end this connection too
    }
}

void FramedConnection::timerEvent(QTimerEvent* event) {
    // Timers without a QTimer object each: hundreds of idle connections keep less.
    if (event->timerId() == stallTimer_) {
        CheckStall();
    } else if (event->timerId() == closeTimer_) {
        End();
    }
}

void FramedConnection::CheckStall() {
    if (Unsent() <= outputLimit_.maxUnsent) {
        StopTimer(stallTimer_);
    } else if (!tookBytes_) {
        EndOver(CutOffCause::OutputLimit);
    } else {
        tookBytes_ = false;
    }
}

void FramedConnection::StopTimer(int& id) {
    if (id != 0)
        killTimer(id);
    id = 0;
}

void FramedConnection::DropOutput() {
    if (budget_ != nullptr) {
        for (const Piece& piece : queue_) {
            if (piece.shared)
                budget_->Release(piece.shared);
        }
        budget_->RemoveOwn(ownReported_);
        budget_->Leave(this);
        budget_ = nullptr;
    }
    queue_.clear();
    queueMemory_ = 0;
    queuedMessages_.reset();
    output_.clear();
    queued_ = 0;
    sharedQueued_ = 0;
    socketBacklog_ = 0;
    ownReported_ = 0;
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

bool FramedConnection::MessageInTime() {
    if (messageClock_ == nullptr)
        return true;
    const MessageFramer& framer = core_->framer;
    if (!framer.InMessage()) {
        messageSinceMs_ = -1;
        return true;
    }
    const int64_t now = messageClock_->MonotonicMs();
    // A message that began in this read: one before it may have ended here.
    if (messageSinceMs_ < 0 || framer.MessagesBegun() != messageBegun_) {
        messageSinceMs_ = now;
        messageBegun_ = framer.MessagesBegun();
        return true;
    }
    return now - messageSinceMs_ < maxMessageMs_;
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
    ReportError(socket_->errorString());
    OnDisconnected();
}

void FramedConnection::OnWriteFailed(const QString& error) {
    if (state_ == State::Ended)
        return;
    if (!error.isEmpty())
        ReportError(error);
    OnDisconnected();
}

void FramedConnection::ReportError(const QString& text) {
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
}

void FramedConnection::EndOver(CutOffCause cause) {
    if (state_ != State::Ended)
        cutOff_ = cause;
    End();
}

void FramedConnection::End() {
    if (state_ == State::Ended)
        return;
    state_ = State::Ended;
    quietTimer_->stop();
    StopTimer(closeTimer_);
    StopTimer(stallTimer_);
    DropOutput();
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
