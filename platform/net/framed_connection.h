#pragma once
// One TCP connection with message framing, used by the host (one per participant) and by the
// client. Owns reading, cutting into messages, buffered writing and the end of the connection.
//
// Rules (agreed interface; the implementation documents the details):
// - TCP_NODELAY; Send() appends to an output buffer that is written once per event-loop turn
//   (earlier when a turn's output passes kWriteChunk). A client's connection writes each
//   message at once in a write of its own: a host that takes each read as one message can take
//   them apart, and the next request of the join never waits behind a busy turn. SendShared()
//   queues a snapshot that other connections may hold too, without copying it.
// - onMessage is never re-entered: if a handler runs a nested event loop (a modal box), bytes
//   that arrive meanwhile wait until the handler has returned.
// - onClosed runs exactly once for every connection that ends, whatever ended it, except
//   after Discard(), which ends it silently (stopping a host).
// - A peer that exceeds the input limit is cut off (onClosed follows); so is one whose unsent
//   output of its own exceeds the output limit, and one whose unsent output with snapshots
//   exceeds it while it takes nothing for kStallMs. A peer that keeps reading is never cut
//   off for the size of a snapshot.
// - A connection given an OutputBudget counts its unsent output there and may be cut off by it.
// - Handlers run from the event loop, never from inside Send(), Close() or the constructor.
//   A handler may call Close(), Discard() or deleteLater() on its connection; deleting it
//   ends it silently, like Discard().

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>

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
    // Told when a message whose end only the next one shows has begun (MessageFramer::Begun).
    void SetBegunHandler(std::function<void(Command command)> begun);

    void Send(std::string_view message);
    // Queues the text itself; it must not change while it is shared.
    void SendShared(const SharedText& text);
    void Close();    // graceful: pending output is written first; onClosed follows
    void Discard();  // abort without onClosed
    void CutOff();   // abort as over the output limit; onClosed follows

    bool IsOpen() const;
    QString PeerAddress() const;  // dotted IPv4 form
    // Output the peer has not taken yet, each queued snapshot counted whole.
    std::size_t Unsent() const { return socketBacklog_ + queued_ + output_.size(); }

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
    void QueueFlush();
    static void FlushQueued();
    void FlushOutput();
    void Write(std::string_view extra);
    void Consume(std::size_t bytes);
    void QueueOwn(std::string_view bytes);
    void FeedSocket();
    void OnBytesWritten();
    void FinishClosing();
    void SettleOutput();
    void CheckStall();
    void StopTimer(int& id);
    void DropOutput();
    void ArmQuietTimer();
    void OnDisconnected();
    void OnSocketError();
    void End();

    QTcpSocket* socket_;
    std::shared_ptr<Core> core_;
    QTimer* quietTimer_;
    QElapsedTimer clock_;
    // In the order they leave: the socket's own buffer, queue_, output_.
    std::list<Piece> queue_;  // empty costs nothing, unlike a deque
    std::string output_;
    std::size_t queued_ = 0;         // unwritten bytes in queue_
    std::size_t sharedQueued_ = 0;   // of which in shared pieces
    std::size_t socketBacklog_ = 0;  // what the socket's buffer held when last asked
    std::size_t ownReported_ = 0;    // own bytes the budget counts for this connection
    int closeTimer_ = 0;  // QObject timer ids: Close()'s grace, and while over the output limit
    int stallTimer_ = 0;
    OutputLimit outputLimit_;
    OutputBudget* budget_;
    bool client_;  // a client's connection to its host
    QString peerAddress_;
    State state_ = State::Open;
    bool delivering_ = false;
    bool inputQueued_ = false;
    bool inputWaiting_ = false;  // input arrived while a handler ran
    bool flushQueued_ = false;
    bool remoteEnded_ = false;
    bool silent_ = false;     // Discard(): no more handlers at all
    bool tookBytes_ = false;  // the kernel took output since the stall timer's last round
};

}  // namespace kartoplan
