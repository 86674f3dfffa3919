#pragma once
// A player's seek on the window: a dispatcher of its own over the window's client state that
// shows chat lines, the caption and the user list, but plays no sounds, sends and records
// nothing and leaves the commands alone.

#include <string_view>

#include "map/scenario_file.h"
#include "protocol/clock.h"
#include "session/client_state.h"
#include "session/client_view.h"
#include "session/server_message_dispatcher.h"

namespace kartoplan {

class ReplayRebuild final : public ClientView, public MessageSender {
  public:
    ReplayRebuild(ClientState& state, ClientView& window, ScenarioSource& scenarios,
                  const Clock& clock)
        : window_(window), dispatcher_(state, *this, scenarios, *this, clock) {}

    DispatchOutcome Apply(std::string_view message) {
        return dispatcher_.HandleServerMessage(message);
    }

    void AddChatLine(std::string_view text, bool plain) override {
        window_.AddChatLine(text, plain);
    }
    void PlayCue(std::string_view) override {}
    void SetCaption(std::string_view caption) override { window_.SetCaption(caption); }
    void RefillUserList() override { window_.RefillUserList(); }
    void UpdateCommandState() override {}
    void Disconnect() override {}
    void ReportPicture(const PictureReport& report) override { window_.ReportPicture(report); }
    void TextArrived() override {}
    void Send(std::string_view) override {}

  private:
    ClientView& window_;
    ServerMessageDispatcher dispatcher_;
};

}  // namespace kartoplan
