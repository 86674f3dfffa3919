#pragma once
// The one way bytes leave a connection's socket. Linux only (sendmsg with MSG_NOSIGNAL).
//
// One path per socket, fixed when it is made:
// - Descriptor (a plain QTcpSocket): every write goes to the kernel through the descriptor,
//   from where the bytes lie, and the socket's own write buffer is never used. When the kernel
//   takes less than offered, a write notifier of our own tells when it takes more.
// - Socket (a QSslSocket): every write goes through the socket, which encrypts; it is given
//   kSocketHeld bytes at most, plain and encrypted together, and flushed once per write round.
//   The one exception, TellBesideTls, is a last plain notice for a peer that speaks no TLS,
//   while nothing encrypted has left; the writer ends with it.
//
// States: Unconnected (before the socket connects: nothing taken), Ready (bytes taken), Full
// (the last write was not taken whole: nothing taken until room is told), Ended (the socket
// left its connected state or a write failed: nothing taken ever after, the descriptor
// forgotten before the socket closes it).

#include <sys/uio.h>

#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

class QSocketNotifier;
class QTcpSocket;

namespace kartoplan {

class SocketWriter final : public QObject {
  public:
    enum class Path { Descriptor, Socket };
    enum class State { Unconnected, Ready, Full, Ended };

    // What the socket path lets the socket hold of ours: enough for the records of a turn.
    static constexpr std::size_t kSocketHeld = 64 * 1024;
    // Pieces offered to one Write at most.
    static constexpr std::size_t kMaxPieces = 64;

    struct Handlers {
        // The socket took bytes, or may take more: from Full, on connecting, and on the socket
        // path each time the kernel took encrypted bytes.
        std::function<void()> onRoom;
        // A write failed: the peer is gone. The error is empty when it closed or reset the
        // connection, which the socket's own end reports too.
        std::function<void(const QString& error)> onFailed;
    };

    SocketWriter(QTcpSocket& socket, Handlers handlers);

    Path WritePath() const { return path_; }
    State Now() const { return state_; }
    // Offers the pieces in order (at most kMaxPieces, none empty) and returns how many bytes
    // were taken, from the front. Takes nothing unless Ready. Pieces as sendmsg takes them: a
    // plain connection's write passes them on as they are.
    std::size_t Write(std::span<const iovec> pieces);
    // After a round of writes: the socket path hands what it took to the kernel now rather
    // than at the socket's own queued flush, except inside the socket's signal (Qt does not
    // report bytes written in a nested write, and a write nobody hears of is never followed).
    void Push() {
        if (path_ == Path::Socket)
            PushSocket();
    }
    // Socket path: bytes in plain through the descriptor, the last ones, while no encrypted
    // byte has left (so they are all the peer reads). False when they could not go.
    bool TellBesideTls(std::string_view bytes);
    // What the socket holds of ours, plain and encrypted; none on the descriptor path.
    std::size_t Held() const { return path_ == Path::Descriptor ? 0 : SocketHeld(); }
    // Nothing more is written; the notifier goes before the socket closes the descriptor.
    void End();

  private:
    std::size_t WriteToDescriptor(std::span<const iovec> pieces);
    std::size_t WriteToSocket(std::span<const iovec> pieces);
    void PushSocket();
    std::size_t SocketHeld() const;
    void OnStateChanged();
    void WaitForRoom();
    void TakeRoom();
    void Fail(int error);

    QTcpSocket& socket_;
    Handlers handlers_;
    Path path_;
    State state_ = State::Unconnected;
    int descriptor_ = -1;                  // the connected socket's, on the descriptor path
    QSocketNotifier* notifier_ = nullptr;  // made when the kernel first takes less
    bool inSocketSignal_ = false;          // onRoom runs inside the socket's own signal
    bool encryptedLeft_ = false;           // the kernel took encrypted bytes of the socket
};

}  // namespace kartoplan
