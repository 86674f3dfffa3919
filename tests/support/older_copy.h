#pragma once
// A participant as a copy of the original program is: it takes each read from its socket as one
// message, never greets, and knows only the original words. Its board is a scene the client's
// dispatcher keeps from what it read, read by read, and it answers the host as that dispatcher
// does, so it runs the join chain and asks for what follows an unasked list.
#include <QHostAddress>
#include <QTcpSocket>
#include <string>
#include <string_view>
#include <vector>

#include "session/server_message_dispatcher.h"
#include "support/fake_client_view.h"
#include "support/fake_clock.h"

namespace kartoplan::test {

class OlderCopy final : public MessageSender {
  public:
    OlderCopy(quint16 port, std::string name, std::string password = {}) {
        state.myName = std::move(name);
        state.joinPassword = std::move(password);
        view.scenarios["de_dust"] = {ScenarioStatus::Loaded, {}};
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
            const QByteArray read = socket_.readAll();
            reads.emplace_back(read.constData(), static_cast<std::size_t>(read.size()));
            dispatcher.HandleServerMessage(reads.back());
        });
        socket_.connectToHost(QHostAddress::LocalHost, port);
    }
    void Send(std::string_view message) override {
        if (message.starts_with("hello&"))
            return;  // an original copy knows no greeting
        socket_.write(message.data(), static_cast<qint64>(message.size()));
    }

    ClientState state;
    FakeClientView view{state};
    FakeClock clock;
    ServerMessageDispatcher dispatcher{state, view, view, *this, clock};
    std::vector<std::string> reads;  // each read as it came, one message to this copy

  private:
    QTcpSocket socket_;
};

}  // namespace kartoplan::test
