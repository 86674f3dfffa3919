// Feeds arbitrary host messages (one per input line) to the client's dispatcher, with and
// without replay, and checks the scene model after each: at most 16 positions, every change it
// tells names an entry that exists, and a listener that follows the changes alone ends up with
// as many entries as the model holds. The greeting goes out once at most, never in a replay,
// and only an answer to it makes the host one of ours.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "protocol/field_limits.h"
#include "protocol/greeting.h"
#include "session/server_message_dispatcher.h"

namespace {

using namespace kartoplan;

// Unlike assert, this aborts in every build, so a broken rule ends the run even where NDEBUG is
// defined.
void Check(bool holds) {
    if (!holds)
        std::abort();
}

// One object takes all the roles through which the dispatcher reaches outward, so that a single
// place counts what is sent and follows the scene. The callbacks with empty bodies are outputs
// this target makes no claim about.
class CheckingView final : public ClientView,
                           public MessageSender,
                           public ScenarioSource,
                           public SceneListener {
  public:
    explicit CheckingView(const ClientScene& scene) : scene_(scene) {}

    // These three counts are built from the told changes and compared with the model after each
    // one.
    std::size_t positions = 0;
    std::size_t lines = 0;
    std::size_t texts = 0;
    std::size_t sends = 0;
    std::size_t greetings = 0;

    void Send(std::string_view message) override {
        // Greetings are counted here too, so no sends in a replay also means no greeting.
        ++sends;
        greetings += message == GreetingMessage() ? 1 : 0;
    }
    void AddChatLine(std::string_view text, bool plain) override {
        const auto line = FormatChatLine(text, plain);
        // Whatever the host sent, a formatted chat line has to stay one line.
        for (const char c : line.text)
            Check(c != '\r' && c != '\n');
    }
    void PlayCue(std::string_view) override {}
    void SetCaption(std::string_view) override {}
    void RefillUserList() override {}
    void UpdateCommandState() override {}
    void Disconnect() override {}
    void ReportPicture(const PictureReport&) override {}
    ScenarioPicture Load(std::string_view name) override {
        Check(IsScenarioNameSafe(name));
        // The length of the name picks the outcome, so the input reaches both: a name of 3 bytes
        // is Loaded, one of 4 is Missing.
        return {name.size() % 2 ? ScenarioStatus::Loaded : ScenarioStatus::Missing, {}};
    }

    void SceneChanged(const SceneChange& change) override {
        switch (change.item) {
            case SceneItem::Position:
                // The size is read while the listener is being told, so the model must already
                // hold the change by then.
                Follow(change, positions, scene_.Positions().size());
                Check(positions <= kMaxScenePositions);
                break;
            case SceneItem::Line:
                Follow(change, lines, scene_.Lines().size());
                break;
            case SceneItem::Text:
                Follow(change, texts, scene_.Texts().size());
                break;
            case SceneItem::Scenario:
            case SceneItem::Pointer:
                break;
        }
    }

  private:
    static void Follow(const SceneChange& change, std::size_t& count, std::size_t size) {
        switch (change.kind) {
            case SceneChangeKind::Appended:
                // An appended entry goes right behind the last: with 3 entries known, only index 3
                // passes and the count becomes 4.
                Check(change.index == count);
                ++count;
                break;
            case SceneChangeKind::Moved:
            case SceneChangeKind::Changed:
                Check(change.index < count);
                break;
            case SceneChangeKind::Inserted:
                // Inserting needs an existing entry at that index; one that goes to the end has to
                // be told as Appended.
                Check(change.index < count);
                ++count;
                break;
            case SceneChangeKind::Removed:
                // Checked before counting down, which also rules out a removal from an empty list.
                Check(change.index < count);
                --count;
                break;
            case SceneChangeKind::Replaced:
                // Replaced tells no count of its own, so the model's size is taken over and
                // following starts afresh from there.
                count = size;
                break;
            case SceneChangeKind::Cleared:
                count = 0;
                break;
            case SceneChangeKind::Shown:
                break;
        }
        Check(count == size);
    }

    const ClientScene& scene_;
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
    // The leading R only switches the mode and is not cut off: it stays part of the first message.
    state.replay.replaying = !input.empty() && input.front() == 'R';
    CheckingView view(state.scene);
    // Set before the first message, while the model and the counts are both still empty.
    state.scene.SetListener(&view);
    StillClock clock;
    ServerMessageDispatcher dispatcher(state, view, view, view, clock);
    while (!input.empty()) {
        const auto end = input.find('\n');
        dispatcher.HandleServerMessage(input.substr(0, end));
        Check(state.scene.Positions().size() <= kMaxScenePositions);
        Check(view.greetings <= 1);
        // Read as an implication: a host counted as ours must have been greeted before.
        Check(state.host.kind != HostFeatures::Kind::Ours || view.greetings == 1);
        Check(state.host.words.size() <= kMaxFeatureWords);
        Check(!state.replay.replaying ||
              (view.sends == 0 && state.host.kind == HostFeatures::Kind::Unknown));
        // For "ab\ncd" the newline is at 2, so 3 bytes go and "cd" is left. Without a newline the
        // rest was the last message, and clearing it ends the loop.
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    return 0;
}
