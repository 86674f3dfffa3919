#pragma once
// One TCP connection with message framing, used by the host (one per participant) and by the
// client. Owns reading, cutting into messages, buffered writing and the end of the connection.
//
// Rules (agreed interface; the implementation documents the details):
// - TCP_NODELAY. Each message goes out at once in a write of its own, never two in one write
//   (a large one may take several): a peer that takes each read as one message, as the
//   original program does, can take them apart, and the next request of the join never waits
//   behind a busy turn. After GatherWrites() (a host's connection whose peer greeted) Send()
//   appends to an output buffer that is written once per event-loop turn instead (earlier when
//   a turn's output passes kWriteChunk). A message may end in a snapshot that other
//   connections hold too; it is queued without being copied.
// - onMessage is never re-entered: if a handler runs a nested event loop (a modal box), bytes
//   that arrive meanwhile wait until the handler has returned.
// - onClosed runs exactly once for every connection that ends, whatever ended it, except
//   after Discard(), which ends it silently (stopping a host).
// - A peer that exceeds the input limit is cut off (onClosed follows); so is one whose message
//   is not complete within the message time limit (LimitMessageTime), and one whose unsent
//   output of its own exceeds the output limit, and one whose unsent output with snapshots
//   exceeds it while it takes nothing for kStallMs. A peer that keeps reading is never cut
//   off for the size of a snapshot.
// - A connection given an OutputBudget counts its unsent output there and may be cut off by it.
// - Every byte leaves through one SocketWriter, on one path: a plain socket through its
//   descriptor, a QSslSocket (TLS) through the socket, whose holdings, plain and encrypted,
//   count as unsent output. Messages may then share a TLS record: only our copies speak TLS,
//   and our framing takes any join apart.
// - Handlers run from the event loop, never from inside Send(), Close() or the constructor.
//   A handler may call Close(), Discard() or deleteLater() on its connection; deleting it
//   ends it silently, like Discard().

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/socket_writer.h"
#include "protocol/clock.h"
#include "protocol/message_catalogue.h"
#include "session/shared_text.h"

class QTcpSocket;
class QTimer;

namespace kartoplan {

class MessageFramer;
class OutputBudget;

class FramedConnection : public QObject {
    Q_OBJECT
  public:
    struct Handlers {
        std::function<void(std::string_view message)> onMessage;
        std::function<void()> onClosed;
        std::function<void(const QString& error)> onError;
        // After the messages of one read have been delivered, unless the connection ended.
        std::function<void()> onDelivered{};
    };

    // Limits that fit the protocol: a client's requests are short, a host's snapshot of the
    // scene may be large, and a participant may be sent one snapshot while relays pile up.
    static constexpr std::size_t kMaxFromClient = 64 * 1024;
    static constexpr std::size_t kMaxFromHost = 64 * 1024 * 1024;
    static constexpr std::size_t kMaxUnsent = 16 * 1024 * 1024;
    // How long a peer over its output limit may take nothing before it is cut off.
    static constexpr int kStallMs = 3000;
    // How long Close() waits for pending output to leave before it aborts.
    static constexpr int kCloseGraceMs = 3000;
    // Output gathered for one write at most; a larger message is written from where it lies.
    // Bounds what an idle connection keeps after a burst or a snapshot.
    static constexpr std::size_t kWriteChunk = 32 * 1024;

    // A peer holding more than maxUnsent that takes nothing for stallMs is cut off.
    struct OutputLimit {
        std::size_t maxUnsent = kMaxUnsent;
        int stallMs = kStallMs;
    };

    // Takes ownership of a connected (or connecting) socket. The budget, if any, must outlive
    // the connection's end.
    FramedConnection(QTcpSocket* socket, Direction incoming, std::size_t maxInput,
                     OutputLimit output, QObject* parent = nullptr, OutputBudget* budget = nullptr);
    ~FramedConnection() override;

    void SetHandlers(Handlers handlers);
    // From now on a message still incomplete maxMs after the read that brought its first byte
    // cuts the peer off, judged at each read by clock: a peer trickling a long message would
    // hold its memory (and an upload its place) for as long as it likes. None by default.
    void LimitMessageTime(const Clock& clock, int64_t maxMs);
    // Told when a message whose end only the next one shows has begun (MessageFramer::Begun).
    void SetBegunHandler(std::function<void(Command command)> begun);

    // One message: head, then the snapshot body if any, which is queued itself and must not
    // change while it is shared.
    void Send(std::string_view head, const SharedText& body = {});
    // From now on a turn's output is gathered into one write: the peer takes apart several
    // messages in one read.
    void GatherWrites();
    void Close();    // graceful: pending output is written first; onClosed follows
    void Discard();  // abort without onClosed
    void Abort();    // at once, pending output dropped; onClosed follows
    void CutOff();   // abort as over the output limit; onClosed follows
    // Over TLS, to a peer that speaks none, while nothing encrypted has left: a last text in
    // plain (SocketWriter::TellBesideTls); nothing is written after it.
    bool TellBesideTls(std::string_view text) { return writer_.TellBesideTls(text); }

    // Inside onMessage: the command of the message, which the framing found already.
    Command MessageCommand() const;

    bool IsOpen() const;
    // Which limit the connection was cut off for, once it was.
    enum class CutOffCause { None, InputLimit, MessageTime, OutputLimit };
    CutOffCause CutOffFor() const { return cutOff_; }
    QString PeerAddress() const;  // dotted IPv4 form
    // Output the peer has not taken yet, each queued snapshot counted whole.
    std::size_t Unsent() const { return socketBacklog_ + queued_ + output_.size(); }
    // Input received but not yet delivered as a message: how far a long message has come.
    std::size_t UndeliveredInput() const;

  protected:
    void timerEvent(QTimerEvent* event) override;

  private:
    enum class State { Open, Closing, Ended };
    struct Core;  // what must outlive a handler that deletes this connection
    // Output waiting for the kernel: bytes of this connection's own, or a shared snapshot.
    struct Piece {
        std::string own;
        SharedText shared;
        std::size_t offset = 0;  // bytes of it already written
        std::string_view Rest() const {
            return std::string_view(shared ? *shared : own).substr(offset);
        }
    };

    void TakeConnected();
    void QueueInput();
    void ProcessInput();
    void SendAlone(std::string_view head, const SharedText& body);
    void Gather(std::string_view message);
    void GatherShared(const SharedText& text);
    void QueueFlush();
    // Reads queued, then output gathered, of every connection of the thread: once per loop turn.
    static void WatchTurnEnd();
    static void EndTurn();
    static void WakeUp();
    void FlushOutput();
    void Write(std::string_view extra);
    // Part of Write: the queue, output_ and extra offered to the writer; tells how much of
    // output_ and extra went.
    void Offer(std::string_view extra, std::size_t& outputDone, std::size_t& extraDone);
    void Consume(std::size_t bytes);
    void QueueOwn(std::string_view bytes);
    void QueueShared(const SharedText& text);
    // Memory a queued piece takes beside a shared text; and all this connection holds for its
    // peer alone: its queue, the socket's buffers, what waits for the turn's write.
    static std::size_t PieceMemory(const Piece& piece);
    std::size_t HeldMemory() const;
    // Sent alone: the queued rest of the message just queued, so that no write runs past it.
    void NoteQueuedMessage(std::size_t bytes);
    // Bytes up to the end of the first queued message, or all when nothing is sent alone.
    std::size_t QueuedMessageRoom() const;
    void OnBytesWritten();  // the kernel took bytes
    void MoveOutput();      // the writer may take more
    void FinishClosing();
    void SettleOutput();
    void CheckStall();
    void StopTimer(int& id);
    void DropOutput();
    void ArmQuietTimer();
    // After a read: false once the message pending has taken longer than its time limit.
    bool MessageInTime();
    void OnDisconnected();
    void OnSocketError();
    void OnWriteFailed(const QString& error);
    void ReportError(const QString& text);  // onError, queued
    void End();
    void EndOver(CutOffCause cause);

    QTcpSocket* socket_;
    std::shared_ptr<Core> core_;
    SocketWriter writer_;
    QTimer* quietTimer_;
    QElapsedTimer clock_;
    // In the order they leave: what the TLS socket holds, queue_, output_.
    std::list<Piece> queue_;  // empty costs nothing, unlike a deque
    std::string output_;
    std::size_t queued_ = 0;         // unwritten bytes in queue_
    std::size_t sharedQueued_ = 0;   // of which in shared pieces
    std::size_t socketBacklog_ = 0;  // what the writer's socket held when last asked
    std::size_t queueMemory_ = 0;    // PieceMemory of every piece in queue_
    std::size_t ownReported_ = 0;    // HeldMemory() as the budget counts it now
    // Sent alone: the unwritten length of each message in queue_, oldest first. Made when a
    // message first waits, so that a connection that never waits keeps nothing for it.
    std::unique_ptr<std::deque<uint32_t>> queuedMessages_;
    int closeTimer_ = 0;  // QObject timer ids: Close()'s grace, and while over the output limit
    int stallTimer_ = 0;
    OutputLimit outputLimit_;
    OutputBudget* budget_;
    const Clock* messageClock_ = nullptr;  // LimitMessageTime()
    int64_t maxMessageMs_ = 0;
    int64_t messageSinceMs_ = -1;  // when the pending message's first read came, or -1
    uint64_t messageBegun_ = 0;    // the framer's count of messages begun then
    bool client_;                  // a client's connection to its host
    bool gathered_ = false;        // GatherWrites(): a turn's output in one write
    QString peerAddress_;
    State state_ = State::Open;
    CutOffCause cutOff_ = CutOffCause::None;
    bool delivering_ = false;
    bool inputQueued_ = false;
    bool inputWaiting_ = false;  // input arrived while a handler ran
    bool flushQueued_ = false;
    bool remoteEnded_ = false;
    bool silent_ = false;     // Discard(): no more handlers at all
    bool tookBytes_ = false;  // the kernel took output since the stall timer's last round
};

}  // namespace kartoplan
