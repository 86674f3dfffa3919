/*
 * Drives a SessionHost through text messages and checks how phases, each a board with a name, time
 * and note, are edited, relayed and bounded. PhaseSession builds the common start: four logged-in
 * connections with different rights and greetings, and an emptied record of what was sent. A test
 * sends requests with Send(), moves time with Pass(), then compares Phases() or the texts a
 * connection received. Connections that greeted with "phases" are expected to get the phase
 * messages themselves. The one that did not gets plain board messages, some of them delayed, so
 * checks on it depend on how far the clock was run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/session_host.h"
#include "support/fake_clock.h"
#include "support/fake_host_transport.h"

namespace kartoplan {
namespace {

using test::FakeTransport;
using Texts = std::vector<std::string>;

// The expected stamp does not follow clock.ms: the refusal after 63 passes of 100 ms is compared
// with this same text.
constexpr std::string_view kStamp = "[07.03.2003 21:05:09]";

std::string S(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    return std::string(a).append(b).append(c);
}

// Connection 1: the operator, greeting with "phases"; 2: an editor greeting with "phases";
// 3: an editor of an older copy, which never greets; 4: a user greeting with "phases".
// The first phase holds one position and one line.
struct PhaseSession {
    // The members below are initialised before this body runs, host last because it is built from
    // the other two. Connection 1 logs in first and then sets the modes of the others. Leaving 3
    // out of the greetings is what makes it the older copy. Forget() comes last so that a test
    // sees only what its own requests cause.
    PhaseSession() {
        clock.ms = 1000;
        const char* names[] = {"Op", "Ed", "Old", "Us"};
        for (ConnectionId id = 1; id <= 4; ++id) {
            host.OnConnected(id, "127.0.0.1");
            Send(id, S("auth_beta4&", names[id - 1], "&&"));
        }
        Send(1, "set_mode&Ed&editor&");
        Send(1, "set_mode&Old&editor&");
        Send(1, "set_mode&Us&user&");
        for (const ConnectionId id : {1, 2, 4})
            Send(id, "hello&plans,pictures,edit,phases&");
        Send(1, "set_scene&de_dust");
        Send(1, "add_object&10&20&Erik&CT&");
        Send(1, "drawline&1&2&3&4&1&");
        transport.Forget();
    }
    void Send(ConnectionId id, std::string_view message) { host.OnMessage(id, message); }
    // Runs the host's clock on by ms, ticking as a timer would.
    void Pass(int64_t ms) {
        // Stops at each deadline up to and including end, so delayed messages go out at their own
        // time and one Tick() may set up the next. The loop ends only because Tick() moves or
        // clears the deadline it was called for. The max keeps an overdue deadline from turning
        // the clock back.
        const int64_t end = clock.ms + ms;
        while (true) {
            const int64_t due = host.NextDeadlineMs();
            if (due < 0 || due > end)
                break;
            clock.ms = std::max(clock.ms, due);
            host.Tick();
        }
        clock.ms = end;
    }
    // Names, times, notes, item counts and the current phase: what a request may change.
    std::string Phases() const {
        // The board of the current phase is read from host.Scene(), not from the round's own
        // entry. The two sizes are written without a separator: one position and two lines read
        // "12", so the text is clear only while both counts have one digit.
        const HostRound& round = host.Round();
        std::string out = std::to_string(round.Current()) + ":";
        for (std::size_t i = 0; i < round.Count(); ++i) {
            const HostPhase& phase = round.At(i);
            const HostScene& board = i == round.Current() ? host.Scene() : phase.board;
            out += "[" + phase.name + "|" + phase.time + "|" + phase.note + "|" +
                   std::to_string(board.SceneObjects().Size()) +
                   std::to_string(board.SceneLines().Size()) + "]";
        }
        return out;
    }

    test::FakeClock clock;
    FakeTransport transport;
    SessionHost host{transport, clock};
};

TEST(HostPhases, APhaseChangeReachesCopiesOfOursAsOneMessageAndOlderCopiesAsTheBoardAnew) {
    PhaseSession s;
    // Adds a copy of the current phase and makes the copy current. The older copy is sent nothing
    // for it, since the board it shows has not changed.
    s.Send(2, "phase_add&");
    s.Send(2, "drawline&5&6&7&8&3&");  // on the copy, now current
    s.Send(1, "phase_show&0&");
    EXPECT_EQ(s.transport.To(2), (Texts{"phase_add&", "drawline&5&6&7&8&3&", "phase_show&0&"}));
    EXPECT_EQ(s.transport.To(4), s.transport.To(2));
    // The older copy: the line relayed, then its board emptied, and the positions 100 ms
    // later, after which it asks for the lines itself.
    EXPECT_EQ(s.transport.To(3), (Texts{"drawline&5&6&7&8&3&", "remove_all&"}));
    s.Pass(99);
    EXPECT_EQ(s.transport.To(3).size(), 2u);
    s.Pass(1);
    EXPECT_EQ(s.transport.To(3).back(),
              S("send_objectlist&", s.host.Scene().SceneObjects().Text()));
    EXPECT_EQ(s.host.Scene().SceneLines().Text(), "1&2&3&4&1&");
    // The second phase ends in 12 because the extra line was drawn while the copy was current;
    // phase 0 kept its single line.
    EXPECT_EQ(s.Phases(), "0:[|||11][|||12]");
    s.transport.Forget();
    s.Send(3, "get_lineslist&");
    EXPECT_EQ(s.transport.To(3), Texts{"send_lineslist&1&2&3&4&1&"});
}

TEST(HostPhases, ChangesInQuickSuccessionReachAnOlderCopyAsTheLastBoard) {
    PhaseSession s;
    s.Send(1, "phase_add&");
    s.Send(1, "remove_all&");
    s.Send(1, "add_object&50&60&Anna&TT&");
    s.transport.Forget();
    s.Send(1, "phase_show&0&");
    s.Pass(50);
    // This second change falls into the 100 ms wait begun by the first. It neither empties the
    // older copy's board again nor extends the wait: the positions still go out 50 ms later, read
    // from the board that is current by then.
    s.Send(1, "phase_show&1&");
    s.Pass(50);
    EXPECT_EQ(s.transport.To(3),
              (Texts{"remove_all&", S("send_objectlist&", s.host.Scene().SceneObjects().Text())}));
    EXPECT_NE(s.transport.To(3).back().find("Anna"), std::string::npos);
    // A change after the positions went out: emptied again, 100 ms after them.
    s.transport.Forget();
    // Positions went out at this very clock time, so even the emptying waits its 100 ms. The
    // positions of this board would follow only after a further wait, which the test does not run.
    s.Send(1, "phase_show&0&");
    EXPECT_TRUE(s.transport.To(3).empty());
    s.Pass(100);
    EXPECT_EQ(s.transport.To(3), Texts{"remove_all&"});
}

TEST(HostPhases, ALateJoinerGreetingWithPhasesGetsEveryPhaseButTheCurrentOnesBoard) {
    PhaseSession s;
    s.Send(1, "set_pointer&7&8&");
    s.Send(1, "phase_add&");
    s.Send(1, "phase_name&1&Execute&");
    s.Send(1, "phase_time&1&1:25&");
    s.Send(1, "phase_note&0&smoke\nthen go&");
    s.Send(1, "drawtext&B&1&1&2&2&4&");
    s.host.OnConnected(5, "127.0.0.1");
    s.Send(5, "auth_beta4&Late&&");
    s.transport.Forget();
    s.Send(5, "hello&phases&");
    const Texts texts = s.transport.To(5);
    ASSERT_EQ(texts.size(), 2u);
    // Takes the position's id with its separator from the current board and expects it in phase 0
    // below, which holds only as long as a copied phase keeps the ids of its positions.
    const std::string id(s.host.Scene().SceneObjects().Text().substr(0, 7));
    // Phase 0 carries its note, position, line and pointer. The current phase carries "current",
    // its name and its time but no board, so the text drawn on it must not appear here.
    EXPECT_EQ(texts[1], S("phase_round&0&phase&&&smoke\nthen go&&&&0&object&", id,
                          "10&20&Erik&CT&&0&line&1&2&3&4&1&&0&pointer&7&8&&&&&"
                          "1&current&Execute&1:25&&&&&"));
}

TEST(HostPhases, BadRequestsLeaveThePhasesAsTheyAre) {
    struct Case {
        const char* why;
        ConnectionId from;
        std::string message;
    };
    // Each case starts with two phases, 0 being current, so the valid numbers are 0 and 1.
    // Connection 2 may edit phases but not choose the current one; connection 4 may do neither.
    const Case cases[] = {
        {"an editor changes the current phase", 2, "phase_show&1&"},
        {"a user adds a phase", 4, "phase_add&"},
        {"a user renames", 4, "phase_name&0&x&"},
        {"an unknown phase shown", 1, "phase_show&2&"},
        {"the current phase shown", 1, "phase_show&0&"},
        {"a phase that is no number", 1, "phase_show&eins&"},
        {"a negative phase", 1, "phase_delete&-1&"},
        {"an unknown phase deleted", 2, "phase_delete&2&"},
        {"an unknown phase renamed", 2, "phase_name&5&x&"},
        {"a reorder losing a phase", 2, "phase_order&1&"},
        {"a reorder naming a phase twice", 2, "phase_order&1,1&"},
        {"a reorder naming an unknown phase", 2, "phase_order&1,2&"},
        {"a reorder with a trailing comma", 2, "phase_order&1,0,&"},
        {"the order as it is", 2, "phase_order&0,1&"},
        {"a time of another form", 2, "phase_time&0&1:60&"},
        {"a time without its minute", 2, "phase_time&0&:25&"},
    };
    for (const Case& c : cases) {
        PhaseSession s;
        s.Send(1, "phase_add&");
        s.Send(1, "phase_show&0&");
        // Lets the delayed board messages to the older copy go out before Forget(); otherwise they
        // would count as caused by the bad request. The second pass gives a wrongly accepted
        // request time to show its own delayed messages.
        s.Pass(200);
        const std::string before = s.Phases();
        s.transport.Forget();
        s.Send(c.from, c.message);
        s.Pass(200);
        EXPECT_EQ(s.Phases(), before) << c.why;
        EXPECT_TRUE(s.transport.sent.empty()) << c.why;
    }
}

TEST(HostPhases, PastTheRateARequestIsIgnoredAndTheSenderToldOnce) {
    PhaseSession s;
    // The clock stands still, so these ten requests use up one second's allowance exactly; the
    // eleventh and twelfth below are the ones ignored, with a single notice for both.
    for (int i = 0; i < 10; ++i)
        s.Send(2, S("phase_name&0&n", std::to_string(i), "&"));
    s.transport.Forget();
    s.Send(2, "phase_name&0&late&");
    s.Send(2, "phase_name&0&later&");
    EXPECT_EQ(s.host.Round().At(0).name, "n9");
    EXPECT_EQ(s.transport.To(2),
              Texts{S("msg&", kStamp,
                      " *** H\xF6"
                      "chstens 10 Phasen-Anfragen pro Sekunde; weitere wurden ignoriert.")});
    EXPECT_TRUE(s.transport.To(1).empty());
    s.Pass(1000);
    s.Send(2, "phase_name&0&again&");
    EXPECT_EQ(s.host.Round().At(0).name, "again");
}

TEST(HostPhases, EditsChangeThePhasesAndAreRelayedAsStored) {
    struct Case {
        const char* why;
        std::vector<std::string> requests;  // from the editor on 2
        std::string phases;                 // after them
        std::string lastRelay;
    };
    // In the name case the control byte is dropped first, then the text is cut to 32 characters:
    // "Execute " takes 8 and leaves room for 24 of the 28 digits. In the note case "\r" and the
    // tab are dropped while "\n" stays.
    const Case cases[] = {
        {"a copy is current", {"phase_add&"}, "1:[|||11][|||11]", "phase_add&"},
        {"a name cut, without control bytes",
         {"phase_name&0&Ex\x01\x65"
          "cute 0123456789012345678901234567&"},
         "0:[Execute 012345678901234567890123|||11]",
         "phase_name&0&Execute 012345678901234567890123&"},
        {"a time written as m:ss", {"phase_time&0&1:05&"}, "0:[|1:05||11]", "phase_time&0&1:05&"},
        {"a time taken away",
         {"phase_time&0&1:05&", "phase_time&0&&"},
         "0:[|||11]",
         "phase_time&0&&"},
        {"a note keeps its line breaks",
         {"phase_note&0&a\r\nb\tc&"},
         "0:[||a\nbc|11]",
         "phase_note&0&a\nbc&"},
        {"the current phase follows a reorder",
         {"phase_add&", "phase_name&0&A&", "phase_order&1,0&"},
         "0:[|||11][A|||11]",
         "phase_order&1,0&"},
        {"the current phase deleted: the next one",
         {"phase_add&", "phase_add&", "phase_name&2&C&", "phase_delete&1&"},
         "1:[|||11][C|||11]",
         "phase_delete&1&"},
        {"the only phase stays", {"phase_delete&0&"}, "0:[|||11]", ""},
    };
    for (const Case& c : cases) {
        PhaseSession s;
        for (const std::string& request : c.requests)
            s.Send(2, request);
        EXPECT_EQ(s.Phases(), c.phases) << c.why;
        const Texts relays = s.transport.To(1);
        // An empty lastRelay means that nothing was sent at all, as when the only phase is asked
        // to be deleted.
        EXPECT_EQ(relays.empty() ? std::string() : relays.back(), c.lastRelay) << c.why;
    }
}

TEST(HostPhases, AnOlderCopyHearsOnlyOfChangesOfTheCurrentBoard) {
    PhaseSession s;
    s.Send(2, "phase_add&");
    s.Send(2, "phase_name&0&A&");
    s.Send(2, "phase_order&1,0&");
    s.Pass(500);
    EXPECT_TRUE(s.transport.To(3).empty());
    s.Send(2, "remove_all&");
    s.Send(2, "phase_delete&0&");  // the current one, now empty: A's board comes
    s.Pass(500);
    // The first "remove_all&" is the editor's own request relayed; the second empties the board
    // for the change to A, whose positions follow 100 ms later.
    EXPECT_EQ(s.transport.To(3),
              (Texts{"remove_all&", "remove_all&",
                     S("send_objectlist&", s.host.Scene().SceneObjects().Text())}));
    EXPECT_EQ(s.Phases(), "0:[A|||11]");
}

TEST(HostPhases, BoundsOfTheRoundAreToldToTheSender) {
    PhaseSession s;
    for (std::size_t i = 1; i < kMaxRoundPhases; ++i) {
        s.Send(2, "phase_add&");
        // Spaces the requests to ten a second, so that the refusal below comes from the bound on
        // phases and not from the rate limit.
        s.Pass(100);
    }
    EXPECT_EQ(s.host.Round().Count(), kMaxRoundPhases);
    s.transport.Forget();
    s.Send(2, "phase_add&");
    EXPECT_EQ(s.host.Round().Count(), kMaxRoundPhases);
    EXPECT_EQ(s.transport.To(2),
              Texts{S("msg&", kStamp, " *** Die Anzahl der Phasen ist auf 64 beschr\xE4nkt.")});
    EXPECT_TRUE(s.transport.To(1).empty());
}

TEST(HostPhases, LinesOverEveryPhaseAreBounded) {
    PhaseSession s;
    const auto fill = [&s] {
        for (std::size_t i = 0; i < kMaxSceneLines; ++i)
            s.Send(1, "drawline&1&2&3&4&1&");
    };
    const std::string refused =
        S("msg&", kStamp, " *** Die Anzahl der Linien aller Phasen ist auf 100000 beschr\xE4nkt.");
    // Removes the line PhaseSession drew, so that fill() brings the phase to exactly
    // kMaxSceneLines. Four copies then make five full phases, 5 * 20000 = 100000 lines, which is
    // the bound itself and still allowed.
    s.Send(1, "remove_all&");
    fill();
    for (int i = 0; i < 4; ++i)
        s.Send(1, "phase_add&");
    EXPECT_EQ(s.host.Round().LineCount(s.host.Scene()), kMaxRoundLineCount);
    s.transport.Forget();
    s.Send(1, "phase_add&");  // a copy would pass the bound
    EXPECT_EQ(s.transport.To(1), Texts{refused});
    // Five full phases and an empty one: its first line is one too many.
    s.Send(1, "remove_all&");
    s.Send(1, "phase_add&");
    // Phase 4 was emptied before it was copied, so it is filled again here and phase 5 stays
    // empty. With this test's eight phase requests at one clock time, the limit of ten a second is
    // not reached.
    s.Send(1, "phase_show&4&");
    fill();
    s.Send(1, "phase_show&5&");
    s.transport.Forget();
    s.Send(1, "drawline&1&2&3&4&1&");
    // Inserting a line must be held to the same bound as drawing one; each refusal is told
    // separately.
    s.Send(1, "insert_line&0&1&2&3&4&1&");
    EXPECT_EQ(s.transport.To(1), (Texts{refused, refused}));
    EXPECT_EQ(s.Phases().substr(0, 2), "5:");
    EXPECT_EQ(s.host.Scene().SceneLines().Size(), 0u);
}

TEST(HostPhases, ASceneLoadedLeavesOneEmptyPhase) {
    PhaseSession s;
    s.Send(1, "phase_add&");
    s.Send(1, "phase_name&0&A&");
    s.Send(1, "set_scene&de_dust");  // the same again empties the current phase only
    EXPECT_EQ(s.Phases(), "1:[A|||11][|||00]");
    s.Send(1, "set_scene&de_aztec");
    EXPECT_EQ(s.Phases(), "0:[|||00]");
}

}  // namespace
}  // namespace kartoplan
