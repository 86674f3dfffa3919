#include "app/session_controller.h"

#include <QHostAddress>

#include "platform/text/qt_text.h"
#include "session/message_codec.h"

namespace kartoplan {

PortParse ParsePortText(const QString& text) {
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
    client_.SetHandlers({
        .onMessage = [this](std::string_view message) { dispatcher_.HandleServerMessage(message); },
        .onDisconnected = [this] { OnDisconnected(); },
        .onError = [this](const QString&) { view_.AddChatLine(kTransferErrorLine, false); },
    });
}

SessionController::~SessionController() = default;

bool SessionController::Host(const std::string& sessionName, const std::string& password,
                             const QString& portText, QString* error) {
    const PortParse parsed = ParsePortText(portText);
    if (!parsed.error.isEmpty()) {
        *error = parsed.error;
        return false;
    }
    server_.Host().SetSettings({sessionName, password});
    QString reason;
    if (!server_.Listen(QHostAddress::AnyIPv4, parsed.port, &reason)) {
        *error = QStringLiteral("Der Port %1 kann nicht geöffnet werden: %2")
                     .arg(parsed.port)
                     .arg(reason);
        return false;
    }
    state_.joinPassword = password;
    client_.Connect(QStringLiteral("localhost"), server_.Port());
    return true;
}

bool SessionController::Join(const QString& hostAddress, const QString& portText, QString* error) {
    const PortParse parsed = ParsePortText(portText);
    if (!parsed.error.isEmpty()) {
        *error = parsed.error;
        return false;
    }
    client_.Connect(hostAddress, parsed.port);
    return true;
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
    view_.AddChatLine(kConnectionEndedLine, false);
    view_.PlayCue("_disconnect");
    view_.UpdateCommandState();
}

}  // namespace kartoplan
