#pragma once
// A client of its own that applies recorded messages to its board alone: no chat, no sounds,
// nothing sent. A recording read as a plan and the player's chapter index both run on it.

#include <string_view>

#include "map/scenario_file.h"
#include "session/client_state.h"
#include "session/server_message_dispatcher.h"

namespace kartoplan {

class OfflineBoard final : public ClientView, public MessageSender, public ScenarioSource {
  public:
    // scenarios: where pictures are looked for, so that a scenario pauses as in the window's
    // replay; null counts every scenario with a safe name as loaded (a plan keeps only names).
    explicit OfflineBoard(ScenarioSource* scenarios = nullptr);

    DispatchOutcome Apply(std::string_view message) {
        return dispatcher_.HandleServerMessage(message);
    }
    const ClientState& State() const { return state_; }

    void AddChatLine(std::string_view, bool) override {}
    void PlayCue(std::string_view) override {}
    void SetCaption(std::string_view) override {}
    void RefillUserList() override {}
    void UpdateCommandState() override {}
    void Disconnect() override {}
    void ReportPicture(const PictureReport&) override {}
    void Send(std::string_view) override {}
    ScenarioPicture Load(std::string_view name) override;

  private:
    class StillClock final : public Clock {
      public:
        LocalDateTime Now() const override { return {}; }
        int64_t MonotonicMs() const override { return 0; }
    };

    ScenarioSource* scenarios_;
    ClientState state_;
    StillClock clock_;
    ServerMessageDispatcher dispatcher_;
};

}  // namespace kartoplan
