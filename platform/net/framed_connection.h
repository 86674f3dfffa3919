#pragma once
// One TCP connection with message framing, used by the host (one per participant) and by the
// client. Owns reading, cutting into messages, buffered writing and the end of the connection.
//
// Rules (agreed interface; the implementation documents the details):
// - TCP_NODELAY; Send() appends to an output buffer that is written once per event-loop turn
//   (earlier when a turn's output passes kWriteChunk).
// - onMessage is never re-entered: if a handler runs a nested event loop (a modal box), bytes
//   that arrive meanwhile wait until the handler has returned.
// - onClosed runs exactly once for every connection that ends, whatever ended it, except
//   after Discard(), which ends it silently (stopping a host).
// - A peer that exceeds the input limit, or whose unsent output exceeds the output limit, is
//   cut off (onClosed follows).
// - Handlers run from the event loop, never from inside Send(), Close() or the constructor.
//   A handler may call Close(), Discard() or deleteLater() on its connection; deleting it
//   ends it silently, like Discard().

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "session/message_catalogue.h"

class QTcpSocket;
class QTimer;

namespace kartoplan {

class MessageFramer;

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
    // How long Close() waits for pending output to leave before it aborts.
    static constexpr int kCloseGraceMs = 3000;
    // Output gathered for one write at most; a larger message is written from where it lies.
    // Bounds what an idle connection keeps after a burst or a snapshot.
    static constexpr std::size_t kWriteChunk = 32 * 1024;

    // Takes ownership of a connected (or connecting) socket.
    FramedConnection(QTcpSocket* socket, Direction incoming, std::size_t maxInput,
                     std::size_t maxOutput, QObject* parent = nullptr);
    ~FramedConnection() override;

    void SetHandlers(Handlers handlers);

    void Send(std::string_view message);
    void Close();    // graceful: pending output is written first; onClosed follows
    void Discard();  // abort without onClosed

    bool IsOpen() const;
    QString PeerAddress() const;  // dotted IPv4 form

  private:
    enum class State { Open, Closing, Ended };
    struct Core;  // what must outlive a handler that deletes this connection

    void TakeConnected();
    void QueueInput();
    void ProcessInput();
    void QueueFlush();
    static void FlushQueued();
    void FlushOutput();
    void Write(std::string_view bytes);
    void ArmQuietTimer();
    void OnDisconnected();
    void OnSocketError();
    void End();

    QTcpSocket* socket_;
    std::shared_ptr<Core> core_;
    QTimer* quietTimer_;
    QTimer* closeTimer_;
    QElapsedTimer clock_;
    std::string output_;
    std::size_t socketBacklog_ = 0;  // what the socket held after the last write; it only shrinks
    std::size_t maxOutput_;
    QString peerAddress_;
    State state_ = State::Open;
    bool delivering_ = false;
    bool inputQueued_ = false;
    bool inputWaiting_ = false;  // input arrived while a handler ran
    bool flushQueued_ = false;
    bool remoteEnded_ = false;
    bool silent_ = false;  // Discard(): no more handlers at all
};

}  // namespace kartoplan
