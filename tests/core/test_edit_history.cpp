// Undo and redo of one's own changes, in a session held in one process: the real host, and
// participants whose dispatchers hear each message the host sends them. Anna and Bert are
// copies of ours; Cleo is an older copy that never greets and so gets the lists anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "map/edit_history.h"
#include "map/tool_messages.h"
#include "protocol/message_codec.h"
#include "session/server_message_dispatcher.h"
#include "session/session_host.h"
#include "support/fake_client_view.h"
#include "support/fake_clock.h"
#include "support/fake_host_transport.h"

namespace kartoplan {
namespace {

using Texts = std::vector<std::string>;

class Session {
  public:
    struct Participant final : MessageSender {
        Participant(Session& s, ConnectionId connection, bool greets)
            : session(s), id(connection), ours(greets) {
            view.scenarios["de_dust"] = {ScenarioStatus::Loaded, {}};
        }
        void Send(std::string_view message) override {
            if (!ours && message.starts_with("hello&"))
                return;  // an older copy knows no greeting
            session.ToHost(id, message);
        }
        // Each message of the host whole, with its command, as the client's framing gives it.
        void Hear(std::string_view message) {
            const auto command = FindCommand(SplitCommand(message).command);
            ASSERT_TRUE(command) << message;
            dispatcher.HandleServerMessage(*command, message);
            history.Applied(*command, message, state.scene, session.clock.ms);
        }
        // The history's way out, as the window's edits go.
        void Change(std::string_view request) {
            history.Send(request, state.scene, session.clock.ms);
        }
        void Undo() { history.Undo(state.scene, session.clock.ms); }
        void Redo() { history.Redo(state.scene, session.clock.ms); }

        Session& session;
        ConnectionId id;
        bool ours;
        ClientState state;
        test::FakeClientView view{state};
        ServerMessageDispatcher dispatcher{state, view, view, *this, session.clock};
        Texts said;
        EditHistory history{{[this](std::string_view r) { Send(r); },
                             [this](std::string_view line) { said.emplace_back(line); },
                             {}}};
    };

    Session() {
        Anna = Join("Anna", true);
        ToHost(1, "set_scene&de_dust");
        ToHost(1, "set_pointer&1&1&");
        Bert = Join("Bert", true);
        Cleo = Join("Cleo", false);
        ToHost(1, "set_mode&Bert&editor&");
        ToHost(1, "set_mode&Cleo&editor&");
    }

    Participant* Join(std::string_view name, bool ours) {
        auto& p =
            *people_.emplace_back(std::make_unique<Participant>(*this, people_.size() + 1, ours));
        p.state.myName = std::string(name);
        host.OnConnected(p.id, "127.0.0.1");
        Pump();
        return &p;
    }
    void ToHost(ConnectionId id, std::string_view message) {
        toHost_.push_back({id, std::string(message)});
        Pump();
    }
    // Held, what is sent waits until Release: requests cross on their way.
    void Hold() { held_ = true; }
    void Release() {
        held_ = false;
        Pump();
    }
    // Each board as a text: its lines, text markers and positions, numbers as numbers.
    static std::string Board(const Participant& p) {
        std::string board;
        for (const SceneLine& line : p.state.scene.Lines())
            board += "L" + (line.entry ? line.entry->Format() : "?" + line.wire) + " ";
        for (const SceneText& text : p.state.scene.Texts())
            board += "T" + (text.entry ? text.entry->Format() : "?" + text.wire) + " ";
        for (const PositionEntry& pos : p.state.scene.Positions())
            board += "P" + std::to_string(pos.x) + "," + std::to_string(pos.y) + pos.name + " ";
        return board;
    }
    bool AllShow(std::string_view board) const {
        for (const auto& p : people_) {
            if (Board(*p) != board)
                return false;
        }
        return true;
    }

    test::FakeClock clock;
    test::FakeTransport transport;
    SessionHost host{transport, clock};
    Participant* Anna = nullptr;
    Participant* Bert = nullptr;
    Participant* Cleo = nullptr;

  private:
    // Delivers everything, the host's clock run on to each of its deadlines (the older copy's
    // lists come in steps) until nothing waits.
    void Pump() {
        if (pumping_ || held_)
            return;
        pumping_ = true;
        while (!toHost_.empty() || !transport.sent.empty() || host.NextDeadlineMs() >= 0) {
            if (toHost_.empty() && transport.sent.empty()) {
                clock.ms = std::max(clock.ms, host.NextDeadlineMs());
                host.Tick();
                continue;
            }
            if (!toHost_.empty()) {
                const test::Sent request = std::move(toHost_.front());
                toHost_.pop_front();
                host.OnMessage(request.id, request.text);
                continue;
            }
            const test::Sent message = transport.sent.front();
            transport.sent.erase(transport.sent.begin());
            people_.at(message.id - 1)->Hear(message.text);
        }
        pumping_ = false;
    }

    std::vector<std::unique_ptr<Participant>> people_;
    std::deque<test::Sent> toHost_;
    bool pumping_ = false;
    bool held_ = false;
};

const LineEntry kLine0{10, 10, 100, 10, "1"};
const LineEntry kLine1{10, 50, 300, 50, "1"};
const LineEntry kLine2{10, 90, 100, 90, "1"};
const TextEntry kText{"Rauch", 200, 200, 250, 220, "3"};

// Anna's plan: three lines, a text marker and a position, every board the same.
std::string Plan(Session& s) {
    s.Anna->Change(DrawLineMessage({10, 10}, {100, 10}, 1));
    s.Anna->Change(DrawLineMessage({10, 50}, {300, 50}, 1));
    s.Anna->Change(DrawLineMessage({10, 90}, {100, 90}, 1));
    s.Anna->Change(DrawTextMessage("Rauch", {200, 200}, {250, 220}, 3));
    s.Anna->Change(AddObjectMessage({400, 300}, "Alpha", true));
    return Session::Board(*s.Anna);
}

TEST(EditHistory, EachChangeUndoneAndRedoneWhileEveryBoardStaysTheSame) {
    Session s;
    ASSERT_TRUE(s.Anna->state.host.Has("edit"));
    ASSERT_FALSE(s.Cleo->state.host.Has("edit"));
    const std::string plan = Plan(s);
    ASSERT_EQ(plan,
              "L10&10&100&10&1& L10&50&300&50&1& L10&90&100&90&1& TRauch&200&200&250&220&3& "
              "P400,300Alpha ");
    ASSERT_TRUE(s.AllShow(plan));

    LineEntry red = kLine1;
    red.kind = "4";
    LineEntry dragged = red;
    dragged.x2 = 320;
    dragged.y2 = 80;
    const int id = s.Anna->state.scene.Positions()[0].id;
    const std::string changes[] = {
        EditItemMessage(1, kLine1, red),    // recoloured
        EditItemMessage(1, red, dragged),   // its end dragged
        DeleteItemMessage(0, kText),        // the text marker deleted
        MoveObjectMessage(id, {420, 310}),  // the position moved
        RemoveObjectMessage(id),            // and deleted
    };
    std::vector<std::string> boards{plan};
    for (const std::string& change : changes) {
        s.Anna->Change(change);
        boards.push_back(Session::Board(*s.Anna));
        EXPECT_NE(boards.back(), boards[boards.size() - 2]) << change;
        EXPECT_TRUE(s.AllShow(boards.back())) << change;
    }
    EXPECT_EQ(boards.back(), "L10&10&100&10&1& L10&50&320&80&4& L10&90&100&90&1& ");

    // Undone one by one, each board of the way back, on every copy.
    for (std::size_t step = boards.size() - 1; step > 0; --step) {
        s.Anna->Undo();
        EXPECT_TRUE(s.AllShow(boards[step - 1])) << step << ": " << Session::Board(*s.Cleo);
    }
    // The position came back with a new id; redone, the move finds it all the same.
    for (std::size_t step = 1; step < boards.size(); ++step) {
        s.Anna->Redo();
        EXPECT_TRUE(s.AllShow(boards[step])) << step;
    }
    EXPECT_FALSE(s.Anna->history.CanRedo());
    EXPECT_TRUE(s.Anna->said.empty());

    // Further back, Anna's plan itself goes, the latest first; a new change forgets the redo.
    for (int i = 0; i < 5 + 5; ++i)
        s.Anna->Undo();
    EXPECT_TRUE(s.AllShow(""));
    s.Anna->Redo();
    EXPECT_TRUE(s.AllShow("L10&10&100&10&1& "));
    s.Anna->Change(DrawLineMessage({1, 2}, {3, 4}, 6));
    EXPECT_FALSE(s.Anna->history.CanRedo());
    // Bert's history holds nothing of Anna's.
    EXPECT_FALSE(s.Bert->history.CanUndo());
}

// An undo whose item someone else changed meanwhile is skipped with a line in the chat log, and
// the one before it is undone instead; the other editor's change stays.
TEST(EditHistory, AnUndoOfAnItemSomeoneElseChangedIsSkipped) {
    Session s;
    Plan(s);
    LineEntry red = kLine1;
    red.kind = "4";
    s.Anna->Change(EditItemMessage(1, kLine1, red));
    LineEntry bertsMove = red;
    bertsMove.y1 = 60;
    s.Bert->Change(EditItemMessage(1, red, bertsMove));
    const std::string afterBert = Session::Board(*s.Bert);

    s.Anna->Undo();
    EXPECT_EQ(s.Anna->said,
              Texts{"*** R\xFC"
                    "ckg\xE4ngig \xFC"
                    "bersprungen: Die Linie wurde inzwischen von anderen ge\xE4ndert."});
    // Skipped, the position Anna added last was undone instead.
    EXPECT_TRUE(s.AllShow(afterBert.substr(0, afterBert.find(" P") + 1)));
    EXPECT_NE(Session::Board(*s.Anna).find("L10&60&300&50&4&"), std::string::npos);

    // Bert undoes his own change: the line is Anna's red one again.
    s.Bert->Undo();
    EXPECT_NE(Session::Board(*s.Cleo).find("L10&50&300&50&4&"), std::string::npos);
    EXPECT_TRUE(s.AllShow(Session::Board(*s.Bert)));
}

// Undo and redo pressed while the relays are still on their way act one after the other, each
// on the board the one before left.
TEST(EditHistory, QuickUndosWaitForTheRelaysBeforeThem) {
    Session s;
    const std::string plan = Plan(s);
    LineEntry red = kLine1;
    red.kind = "4";
    LineEntry yellow = red;
    yellow.kind = "6";
    s.Hold();
    s.Anna->Change(EditItemMessage(1, kLine1, red));
    s.Anna->Undo();  // waits for the relay of the recolour
    s.Release();
    EXPECT_TRUE(s.AllShow(plan));

    s.Anna->Change(EditItemMessage(1, kLine1, red));
    s.Anna->Change(EditItemMessage(1, red, yellow));
    s.Hold();
    s.Anna->Undo();
    s.Anna->Undo();
    s.Anna->Redo();
    s.Release();
    EXPECT_TRUE(s.AllShow(Session::Board(*s.Anna)));
    EXPECT_NE(Session::Board(*s.Anna).find("L10&50&300&50&4&"), std::string::npos);
    EXPECT_TRUE(s.Anna->history.CanRedo());
    EXPECT_TRUE(s.Anna->said.empty());
}

// When another editor's change reaches the host first, the host ignores the undo that named the
// item as it was; the undo is given up once its relay is overdue, said so, and the next waits
// no longer.
TEST(EditHistory, AnUndoTheHostIgnoredIsGivenUpInTime) {
    Session s;
    Plan(s);
    LineEntry red = kLine1;
    red.kind = "4";
    s.Anna->Change(EditItemMessage(1, kLine1, red));
    LineEntry green = red;
    green.kind = "2";
    s.Hold();
    s.Bert->Change(EditItemMessage(1, red, green));
    const int64_t undoneMs = s.clock.ms;
    s.Anna->Undo();
    s.Release();
    EXPECT_NE(Session::Board(*s.Anna).find("L10&50&300&50&2&"), std::string::npos);
    EXPECT_TRUE(s.Anna->said.empty());
    EXPECT_EQ(s.Anna->history.DeadlineMs(), undoneMs + EditHistory::kRelayWaitMs);
    s.Anna->Undo();  // waits behind the one on its way

    s.clock.ms = undoneMs + EditHistory::kRelayWaitMs;
    s.Anna->history.Tick(s.Anna->state.scene, s.clock.ms);
    ASSERT_EQ(s.Anna->said.size(), 1u);
    EXPECT_NE(s.Anna->said[0].find("Die Linie"), std::string::npos);
    // The undo that waited behind it ran: Anna's position is gone.
    EXPECT_EQ(Session::Board(*s.Anna).find(" P"), std::string::npos);
    EXPECT_TRUE(s.AllShow(Session::Board(*s.Anna)));
    EXPECT_EQ(s.Anna->history.DeadlineMs(), -1);
}

// "Alles löschen" and a new scenario end the board the history was made on.
TEST(EditHistory, RemoveAllAndANewScenarioEndTheHistory) {
    for (const char* ending : {"remove_all&", "set_scene&de_dust"}) {
        Session s;
        Plan(s);
        ASSERT_TRUE(s.Anna->history.CanUndo());
        s.ToHost(1, ending);
        EXPECT_FALSE(s.Anna->history.CanUndo()) << ending;
        s.Anna->Undo();
        EXPECT_TRUE(s.AllShow("")) << ending;
    }
}

// Only what changes the board is remembered, and only once the host took it: after the plan's
// five additions are undone, nothing is left to undo.
TEST(EditHistory, RequestsThatChangeNothingAreNotRemembered) {
    Session s;
    Plan(s);
    s.Anna->Change("set_pointer&5&5&");
    s.Anna->Change("chat&Anna&hallo");
    s.Anna->Change(DeleteItemMessage(7, kLine0));     // no such place: the host ignores it
    s.Anna->Change(MoveObjectMessage(4711, {1, 1}));  // no such position
    s.clock.ms += EditHistory::kRelayWaitMs;
    s.Anna->history.Tick(s.Anna->state.scene, s.clock.ms);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(s.Anna->history.CanUndo()) << i;
        s.Anna->Undo();
    }
    EXPECT_FALSE(s.Anna->history.CanUndo());
    EXPECT_TRUE(s.AllShow(""));
    EXPECT_TRUE(s.Anna->said.empty());
}

}  // namespace
}  // namespace kartoplan
