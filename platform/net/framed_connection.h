#pragma once
// One TCP connection with message framing, used by the host (one per participant) and by the
// client. Owns reading, cutting into messages, buffered writing and the end of the connection.
//
// Rules (agreed interface; the implementation documents the details):
// - TCP_NODELAY; Send() appends to an output buffer that is written once per event-loop turn.
// - onMessage is never re-entered: if a handler runs a nested event loop (a modal box), bytes
//   that arrive meanwhile wait until the handler has returned.
// - onClosed runs exactly once for every connection that ends, whatever ended it, except
//   after Discard(), which ends it silently (stopping a host).
// - A peer that exceeds the input limit, or whose unsent output exceeds the output limit, is
//   cut off (onClosed follows).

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
};

}  // namespace kartoplan
