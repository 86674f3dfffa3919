#pragma once
// A participant as a copy of ours is, without its window: our framing, our dispatcher on a
// real clock, the greeting once its join is done, and its phase requests paced as the window
// paces them. Its board is its state's scene and round.
#include <QTimer>
#include <string>
#include <string_view>

#include "platform/net/client_connection.h"
#include "session/server_message_dispatcher.h"
#include "support/fake_client_view.h"

namespace kartoplan::test {

class OurCopy final : public MessageSender {
  public:
    OurCopy(quint16 port, std::string name) {
        state.myName = std::move(name);
        view.scenarios["de_dust"] = {ScenarioStatus::Loaded, {}};
        connection_.SetHandlers({
            .onMessage =
                [this](Command command, std::string_view message) {
                    dispatcher.HandleServerMessage(command, message);
                },
            .onDisconnected = [] {},
            .onError = [](const QString&) {},
            .onBegun = [this](Command command) { dispatcher.MessageBegun(command); },
        });
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            dispatcher.CheckGreeting();
            dispatcher.CheckPhaseRequests();
        });
        timer_.start(20);
        connection_.Connect(QStringLiteral("127.0.0.1"), port);
    }
    void Send(std::string_view message) override { connection_.Send(message); }

    SystemClock clock;
    ClientState state;
    FakeClientView view{state};
    ServerMessageDispatcher dispatcher{state, view, view, *this, clock};

  private:
    ClientConnection connection_;
    QTimer timer_;
};

}  // namespace kartoplan::test
