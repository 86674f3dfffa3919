#pragma once
// A ClientView and MessageSender that write everything asked of them into one timeline of
// short strings, so tests can compare whole sequences: "send:enter&", "cue:_add",
// "red:*** Verbindung beendet" (chat lines carry the colour and the text as the log shows it).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chat_log_rules.h"
#include "session/client_state.h"
#include "session/client_view.h"
#include "session/clock.h"

namespace kartoplan::test {

class FakeClientView : public ClientView, public MessageSender {
  public:
    explicit FakeClientView(const ClientState& state) : state_(state) {}

    std::vector<std::string> events;
    // Scenario files and what loading them gives; a name not listed is missing.
    std::map<std::string, ScenarioLoad, std::less<>> scenarios;

    void Send(std::string_view message) override { Add("send:", message); }

    void AddChatLine(std::string_view text, bool plain) override {
        const ChatLogLine line = FormatChatLine(text, plain);
        const char* colour = line.color == ChatColor::Red    ? "red:"
                             : line.color == ChatColor::Blue ? "blue:"
                                                             : "lime:";
        Add(colour, line.text);
    }
    void PlayCue(std::string_view name) override { Add("cue:", name); }
    void SetCaption(std::string_view caption) override { Add("caption:", caption); }
    void RefillUserList() override {
        std::string shown;
        for (const auto& entry : state_.users.Entries())
            shown += entry + ",";
        Add("userlist:", shown);
    }
    void UpdateCommandState() override { events.emplace_back("update"); }
    void Disconnect() override { events.emplace_back("disconnect"); }

    void HideMapPicture() override { events.emplace_back("hide-map"); }
    void ShowMapPicture() override { events.emplace_back("show-map"); }
    ScenarioLoad LoadScenario(std::string_view name) override {
        Add("load:", name);
        const auto found = scenarios.find(name);
        return found == scenarios.end() ? ScenarioLoad{} : found->second;
    }
    void AddPositionMarker(const PositionEntry& e) override {
        Add("marker:", Join({e.id, e.x, e.y}) + "," + e.name + (e.IsCT() ? ",CT" : ",TT"));
    }
    void MoveMarker(std::size_t index, int x, int y) override {
        Add("move:", Join({static_cast<int>(index), x, y}));
    }
    void DestroyMarker(std::size_t index) override { Add("destroy:", std::to_string(index)); }
    void DestroyAllMarkers() override { events.emplace_back("destroy-all"); }
    void ShowPointer(int x, int y) override { Add("pointer:", Join({x, y})); }
    void PaintLine(const LineEntry& l) override {
        Add("paint:", Join({l.x1, l.y1, l.x2, l.y2}) + "," + l.kind);
    }
    void DrawTextMarker(const TextEntry& t) override {
        Add("text:", t.text + "," + Join({t.x1, t.y1, t.x2, t.y2}) + "," + t.kind);
    }
    void RedrawMap() override { events.emplace_back("redraw"); }

    std::vector<std::string> Take() { return std::exchange(events, {}); }

  private:
    void Add(const char* what, std::string_view detail) {
        events.push_back(what + std::string(detail));
    }
    static std::string Join(std::initializer_list<int> numbers) {
        std::string out;
        for (const int n : numbers)
            out += (out.empty() ? "" : ",") + std::to_string(n);
        return out;
    }

    const ClientState& state_;
};

class FakeClock : public Clock {
  public:
    int64_t nowMs = 0;
    LocalDateTime Now() const override { return {}; }
    int64_t MonotonicMs() const override { return nowMs; }
};

}  // namespace kartoplan::test
