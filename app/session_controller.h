#pragma once
// Hosting and joining: the in-process host, the client connection and the dispatcher that
// applies what the host sends. The window asks and shows; this class holds the connections
// and turns their events into the chat lines, cues and resets the window shows.

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <string_view>

#include "platform/net/client_connection.h"
#include "platform/net/tcp_host_server.h"
#include "session/client_state.h"
#include "session/client_view.h"
#include "session/clock.h"
#include "session/server_message_dispatcher.h"

namespace kartoplan {

// A port text as the dialogs give it: a whole number from 1 to 65535, or a German reason.
struct PortParse {
    quint16 port = 0;
    QString error;
};
PortParse ParsePortText(const QString& text);

inline constexpr std::string_view kConnectionEndedLine = "*** Verbindung beendet";
inline constexpr std::string_view kTransferErrorLine = "*** Error during transfer!";

class SessionController : public QObject, public MessageSender {
    Q_OBJECT
  public:
    SessionController(ClientState& state, ClientView& view, const Clock& clock,
                      QObject* parent = nullptr);
    ~SessionController() override;

    // mnHostSessionClick after the dialog, its port text checked with ParsePortText: listens on
    // every local IPv4 address, then joins through "localhost". Port 0 takes any free port
    // (Port() tells which). Gives a German reason and starts nothing on failure.
    bool Host(const std::string& sessionName, const std::string& password, quint16 port,
              QString* error);
    // mnJoinSessionClick after the dialog.
    bool Join(const QString& hostAddress, const QString& portText, QString* error);
    // mnQuitSessionClick; the disconnect handling follows.
    void Quit();
    // mnStopSessionClick: every connection is dropped without leave lines.
    void StopHosting();

    bool HostActive() const { return server_.IsListening(); }
    quint16 Port() const { return server_.Port(); }
    bool ClientActive() const { return client_.IsActive(); }
    // Local reset of a copy that does not host: the host's lists go with the view.
    void ClearHostLists() { server_.Host().ResetLists(); }
    const SessionHost& Host() const { return server_.Host(); }

    ServerMessageDispatcher& Dispatcher() { return dispatcher_; }
    // Sends on the client connection; nothing while none is active or while replaying.
    void Send(std::string_view message) override;

  private:
    void OnDisconnected();
    void Connect(const QString& host, quint16 port);

    ClientState& state_;
    ClientView& view_;
    TcpHostServer server_;
    ClientConnection client_;
    ServerMessageDispatcher dispatcher_;
    // Shows the count of held-back failure lines while the host is silent.
    QTimer failureFlush_;
};

}  // namespace kartoplan
