// Feeds arbitrary host messages (one per input line) to the client's dispatcher, with and
// without replay, against a view that checks the marker indices it is given.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "session/server_message_dispatcher.h"

namespace {

using namespace kartoplan;

class CheckingView final : public ClientView, public MessageSender {
  public:
    std::size_t markers = 0;

    void Send(std::string_view) override {}
    void AddChatLine(std::string_view text, bool plain) override {
        const auto line = FormatChatLine(text, plain);
        for (const char c : line.text) {
            if (c == '\r' || c == '\n')
                std::abort();
        }
    }
    void PlayCue(std::string_view) override {}
    void SetCaption(std::string_view) override {}
    void RefillUserList() override {}
    void UpdateCommandState() override {}
    void Disconnect() override {}
    void HideMapPicture() override {}
    void ShowMapPicture() override {}
    ScenarioLoad LoadScenario(std::string_view name) override {
        if (name.find_first_of("\\/:") != std::string_view::npos)
            std::abort();
        return {name.size() % 2 ? ScenarioLoad::Result::Loaded : ScenarioLoad::Result::Missing, {}};
    }
    void AddPositionMarker(const PositionEntry&) override { ++markers; }
    void MoveMarker(std::size_t index, int, int) override {
        if (index >= markers)
            std::abort();
    }
    void DestroyMarker(std::size_t index) override {
        if (index >= markers)
            std::abort();
        --markers;
    }
    void DestroyAllMarkers() override { markers = 0; }
    void ShowPointer(int, int) override {}
    void PaintLine(const LineEntry&) override {}
    void DrawTextMarker(const TextEntry&) override {}
    void RedrawMap() override {}
};

class StillClock final : public Clock {
  public:
    LocalDateTime Now() const override { return {}; }
    int64_t MonotonicMs() const override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    ClientState state;
    state.myName = "Anna";
    state.replaying = !input.empty() && input.front() == 'R';
    CheckingView view;
    StillClock clock;
    ServerMessageDispatcher dispatcher(state, view, view, clock);
    while (!input.empty()) {
        const auto end = input.find('\n');
        dispatcher.HandleServerMessage(input.substr(0, end));
        if (state.scene.Markers().size() != view.markers)
            std::abort();
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    return 0;
}
