#include "app/session_controller.h"

#include <QHostAddress>

#include "platform/text/qt_text.h"
#include "session/message_codec.h"

namespace kartoplan {

PortParse ParsePortText(const QString& text) {
    if (text.isEmpty())
        return {0, QStringLiteral("Es ist keine Portnummer angegeben.")};
    const auto number = ParseNumber(ToWire(text));
    if (!number)
        return {0, QStringLiteral("\"%1\" ist keine gültige Portnummer.").arg(text)};
    if (*number < 1 || *number > 65535)
        return {0, QStringLiteral("Der Port %1 liegt nicht zwischen 1 und 65535.").arg(*number)};
    return {static_cast<quint16>(*number), {}};
}

SessionController::SessionController(ClientState& state, ClientView& view, const Clock& clock,
                                     QObject* parent)
    : QObject(parent),
      state_(state),
      view_(view),
      server_(clock, HostSettings{}, TcpHostServer::Limits{}),
      dispatcher_(state, view, *this, clock) {
    server_.SetLogSink([this](std::string_view line) { view_.AddChatLine(line, false); });
    failureFlush_.setInterval(1000);
    connect(&failureFlush_, &QTimer::timeout, this, [this] { dispatcher_.FlushFailureLines(); });
    client_.SetHandlers({
        .onMessage = [this](std::string_view message) { dispatcher_.HandleServerMessage(message); },
        .onDisconnected = [this] { OnDisconnected(); },
        .onError =
            [this](const QString&) {
                view_.AddChatLine(kTransferErrorLine, false);
                if (!client_.IsActive())
                    failureFlush_.stop();  // a failed connect: no disconnect follows
            },
    });
}

SessionController::~SessionController() = default;

bool SessionController::Host(const std::string& sessionName, const std::string& password,
                             quint16 port, QString* error) {
    server_.Host().SetSettings({sessionName, password});
    QString reason;
    if (!server_.Listen(QHostAddress::AnyIPv4, port, &reason)) {
        *error = QStringLiteral(
                     "Die Session kann nicht eröffnet werden: Port %1 ist belegt oder "
                     "nicht verfügbar (%2).")
                     .arg(port)
                     .arg(reason);
        return false;
    }
    state_.joinPassword = password;
    Connect(QStringLiteral("localhost"), server_.Port());
    return true;
}

bool SessionController::Join(const QString& hostAddress, const QString& portText, QString* error) {
    const PortParse parsed = ParsePortText(portText);
    if (!parsed.error.isEmpty()) {
        *error = parsed.error;
        return false;
    }
    Connect(hostAddress, parsed.port);
    return true;
}

void SessionController::Connect(const QString& host, quint16 port) {
    client_.Connect(host, port);
    failureFlush_.start();
}

void SessionController::Quit() {
    client_.Deactivate();
}

void SessionController::StopHosting() {
    server_.Stop();
    const bool disconnectFollows = client_.IsActive();
    client_.Deactivate();
    if (!disconnectFollows)
        view_.UpdateCommandState();
}

void SessionController::Send(std::string_view message) {
    if (state_.replaying)
        return;
    client_.Send(message);
}

void SessionController::OnDisconnected() {
    failureFlush_.stop();
    dispatcher_.FlushFailureLines();
    view_.AddChatLine(kConnectionEndedLine, false);
    view_.PlayCue("_disconnect");
    view_.UpdateCommandState();
}

}  // namespace kartoplan
