/*
 * Stands in for four interfaces at once, so the order of a sent message, a chat line and a scene
 * change can be checked in a single vector. Direct calls mostly reach it through Add, which joins
 * a prefix and a detail, while a few push fixed words. Scene changes come in through SceneChanged,
 * which branches by item and reads the entry from the shared ClientState, since the change itself
 * supplies only a kind and an index here. Load and Store also answer the caller, from maps the
 * test can fill and inspect.
 */
#pragma once
// A ClientView, MessageSender, ScenarioSource and listener of the client's scene that write
// everything asked of them into one timeline of short strings, so tests can compare whole
// sequences: "send:enter&", "cue:_add", "red:*** Verbindung beendet" (chat lines carry the
// colour and the text as the log shows it), "marker:7,1,2,A,CT" (the scene's changes).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chat_log_rules.h"
#include "map/scenario_file.h"
#include "session/client_state.h"
#include "session/client_view.h"

namespace kartoplan::test {

// Holds the state by reference and registers itself with that state's scene, so the state must
// outlive this object and the scene must not report changes once this object is gone.
class FakeClientView : public ClientView,
                       public MessageSender,
                       public ScenarioSource,
                       public SceneListener {
  public:
    // Listens to the state's scene.
    explicit FakeClientView(ClientState& state) : state_(state) { state.scene.SetListener(this); }

    std::vector<std::string> events;
    // Scenario files and their status; a name not listed is missing.
    std::map<std::string, ScenarioPicture, std::less<>> scenarios;

    void Send(std::string_view message) override { Add("send:", message); }

    void AddChatLine(std::string_view text, bool plain) override {
        const ChatLogLine line = FormatChatLine(text, plain);
        // A colour that is neither Red nor Blue is recorded as lime, so a further ChatColor would
        // need its own branch here.
        const char* colour = line.color == ChatColor::Red    ? "red:"
                             : line.color == ChatColor::Blue ? "blue:"
                                                             : "lime:";
        Add(colour, line.text);
    }
    void PlayCue(std::string_view name) override { Add("cue:", name); }
    void SetCaption(std::string_view caption) override { Add("caption:", caption); }
    // Reads the users at the moment of the call, so the state must be updated first. Each entry is
    // followed by a comma: A and B give "userlist:A,B,", and no users give "userlist:".
    void RefillUserList() override {
        std::string shown;
        for (const auto& entry : state_.users.Entries())
            shown += entry + ",";
        Add("userlist:", shown);
    }
    void UpdateCommandState() override { events.emplace_back("update"); }
    void Disconnect() override { events.emplace_back("disconnect"); }
    // "picture:EVENT,NAME" with the bytes where they are not 0, the refusal's problem, and the
    // errno of a store that failed.
    void ReportPicture(const PictureReport& report) override {
        // Indexed by the event's numeric value, so the names must stay in the enumeration's order,
        // with one for each value; a missing name would shift the later ones or read past the end.
        static constexpr const char* kEvents[] = {
            "arriving",  "stored",         "not-on-host", "refused",    "unanswered",
            "abandoned", "shown",          "offered",     "sending",    "host-has",
            "uploaded",  "upload-refused", "upload-busy", "upload-bad", "upload-unanswered"};
        std::string shown = std::string("picture:") + kEvents[static_cast<int>(report.event)] +
                            "," + std::string(report.name);
        static constexpr const char* kProblems[] = {"too-large", "bad-encoding", "hash-mismatch",
                                                    "not-a-jpeg"};
        // Zeros are skipped, so bytes 100 of total 500 add ",100,500", while bytes 0 of total 500
        // add just ",500".
        for (const std::size_t n : {report.bytes, report.total})
            shown += n == 0 ? "" : "," + std::to_string(n);
        if (report.refusal)
            shown += std::string(",") + kProblems[static_cast<int>(report.refusal->problem)];
        // A failure with error code 0 adds nothing, so in the timeline it looks the same as no
        // failure.
        if (report.storeFailure && report.storeFailure->errorCode != 0)
            shown += "," + std::to_string(report.storeFailure->errorCode);
        events.push_back(std::move(shown));
    }
    // Counted apart, so the timelines stay as they are.
    void TextArrived() override { ++textsArrived; }
    // Take does not reset this count; it runs on for the life of the object.
    int textsArrived = 0;

    ScenarioPicture Load(std::string_view name) override {
        // Recorded before the lookup, so a request for a missing scenario shows up too.
        Add("load:", name);
        const auto found = scenarios.find(name);
        return found == scenarios.end() ? ScenarioPicture{} : found->second;
    }

    // Pictures kept by Store, by name; storeFailure fails every Store.
    std::map<std::string, std::string, std::less<>> stored;
    // Stays in force until the test resets it. A failed Store is still recorded in the timeline
    // but leaves the stored map unchanged.
    std::optional<WriteFailure> storeFailure;
    Result<void, WriteFailure> Store(std::string_view name, std::string_view file) override {
        Add("store:", name);
        if (storeFailure)
            return Failed{*storeFailure};
        stored[std::string(name)] = std::string(file);
        return {};
    }

    void SceneChanged(const SceneChange& change) override {
        const ClientScene& scene = state_.scene;
        switch (change.item) {
            case SceneItem::Scenario:
                events.emplace_back(change.kind == SceneChangeKind::Cleared ? "hide-map"
                                    : change.kind == SceneChangeKind::Shown ? "show-map"
                                                                            : "show-new-map");
                break;
            case SceneItem::Position:
                Position(change, scene);
                break;
            case SceneItem::Line:
                Items(change, scene.Lines(), "paint:");
                break;
            case SceneItem::Text:
                Items(change, scene.Texts(), "text:");
                break;
            case SceneItem::Pointer:
                // A pointer change that leaves no pointer in the scene records nothing.
                if (scene.Pointer())
                    Add("pointer:", Join({scene.Pointer()->x, scene.Pointer()->y}));
                break;
        }
    }

    // Hands over the events so far and leaves the timeline empty, so the next comparison covers
    // just what follows.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

  private:
    void Position(const SceneChange& change, const ClientScene& scene) {
        switch (change.kind) {
            case SceneChangeKind::Appended: {
                const PositionEntry& e = scene.Positions()[change.index];
                Add("marker:", Join({e.id, e.x, e.y}) + "," + e.name + (e.IsCT() ? ",CT" : ",TT"));
                break;
            }
            case SceneChangeKind::Moved: {
                const PositionEntry& e = scene.Positions()[change.index];
                // Uses the place in the list, not the id that "marker:" shows: the third position
                // moved to 5,6 gives "move:2,5,6".
                Add("move:", Join({static_cast<int>(change.index), e.x, e.y}));
                break;
            }
            case SceneChangeKind::Removed:
                // Just the index is recorded, without reading the list, where the removed entry
                // may no longer stand.
                Add("destroy:", std::to_string(change.index));
                break;
            case SceneChangeKind::Replaced:
            case SceneChangeKind::Cleared:
            case SceneChangeKind::Shown:
                // The entries of a replaced list are not written out here, unlike those of lines
                // and texts.
                events.emplace_back("destroy-all");
                break;
            case SceneChangeKind::Changed:
            case SceneChangeKind::Inserted:
                // Edits and insertions are not expected for positions; this odd string makes one
                // stand out when a sequence is compared.
                events.emplace_back("position edited?");
                break;
        }
    }
    // An added entry as what it shows; a new list entry by entry; an edit with its place and
    // what stands there; anything else redraws.
    template <typename Stored>
    void Items(const SceneChange& change, const std::vector<Stored>& list, const char* what) {
        // The entry is read from the live list, so the scene must have added it before it reports
        // the change.
        if (change.kind == SceneChangeKind::Appended) {
            Add(what, Describe(list[change.index]));
        } else if (change.kind == SceneChangeKind::Changed ||
                   change.kind == SceneChangeKind::Inserted) {
            Add(change.kind == SceneChangeKind::Changed ? "edit:" : "insert:",
                std::to_string(change.index) + " " + Describe(list[change.index]));
        } else if (change.kind == SceneChangeKind::Replaced) {
            // Replacing with an empty list records nothing at all.
            for (const Stored& entry : list)
                Add(what, Describe(entry));
        } else {
            events.emplace_back("redraw");
        }
    }
    static std::string Describe(const SceneLine& line) {
        // Without a parsed entry the raw wire text is shown after "? ", so it can be told from a
        // parsed line.
        if (!line.entry)
            return "? " + line.wire;
        const LineEntry& l = *line.entry;
        return Join({l.x1, l.y1, l.x2, l.y2}) + "," + l.kind;
    }
    static std::string Describe(const SceneText& text) {
        if (!text.entry)
            return "? " + text.wire;
        const TextEntry& t = *text.entry;
        return t.text + "," + Join({t.x1, t.y1, t.x2, t.y2}) + "," + t.kind;
    }
    void Add(const char* what, std::string_view detail) {
        events.push_back(what + std::string(detail));
    }
    static std::string Join(std::initializer_list<int> numbers) {
        std::string out;
        // The empty check places commas between numbers but none in front: 4, -1 gives "4,-1".
        for (const int n : numbers)
            out += (out.empty() ? "" : ",") + std::to_string(n);
        return out;
    }

    ClientState& state_;
};

}  // namespace kartoplan::test
