#pragma once
// A player's seek on the window: a dispatcher of its own over the window's client state that
// shows the caption and the user list, gathers the chat lines to show them in one go at the
// end, but plays no sounds, sends and records nothing and leaves the commands alone.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/ui/chat_log.h"
#include "map/scenario_file.h"
#include "protocol/clock.h"
#include "session/client_state.h"
#include "session/client_view.h"
#include "session/server_message_dispatcher.h"

namespace kartoplan {

class ReplayRebuild final : public ClientView, public MessageSender {
  public:
    using ChatLinesSink = std::function<void(std::span<const ChatLogEntry>)>;

    ReplayRebuild(ClientState& state, ClientView& window, ScenarioSource& scenarios,
                  const Clock& clock, ChatLinesSink showChatLines)
        : window_(window),
          showChatLines_(std::move(showChatLines)),
          dispatcher_(state, *this, scenarios, *this, clock) {}

    DispatchOutcome Apply(std::string_view message) {
        return dispatcher_.HandleServerMessage(message);
    }
    // Shows the chat lines gathered so far.
    void ShowChatLines() {
        if (!chatLines_.empty())
            showChatLines_(std::exchange(chatLines_, {}));
    }

    void AddChatLine(std::string_view text, bool plain) override {
        // Laying the log out once per line would cost most of a seek; the oldest lines would
        // drop out of the log anyway.
        if (chatLines_.size() == 2 * kKept)
            chatLines_.erase(chatLines_.begin(), chatLines_.begin() + kKept);
        chatLines_.push_back({std::string(text), plain});
    }
    void PlayCue(std::string_view) override {}
    void SetCaption(std::string_view caption) override { window_.SetCaption(caption); }
    void RefillUserList() override { window_.RefillUserList(); }
    void UpdateCommandState() override {}
    void Disconnect() override {}
    // Its line goes to the log after the chat before it.
    void ReportPicture(const PictureReport& report) override {
        ShowChatLines();
        window_.ReportPicture(report);
    }
    void TextArrived() override {}
    void Send(std::string_view) override {}

  private:
    static constexpr std::size_t kKept = kMaxChatLogLines;

    ClientView& window_;
    ChatLinesSink showChatLines_;
    ServerMessageDispatcher dispatcher_;
    std::vector<ChatLogEntry> chatLines_;
};

}  // namespace kartoplan
