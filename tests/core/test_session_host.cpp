/*
 * Drives a session host through its public calls against a recording transport and a settable
 * clock, and checks what each connection is sent, which connections get closed and what the host
 * stores. A test usually joins participants, drops the traffic recorded so far, feeds one request
 * in and compares the recorded messages exactly. Tables of cases mostly build a fresh session per
 * row, so rows do not influence each other; where a row shares the host, the record is cleared
 * first. Time moves only when a test sets the clock, so deadlines are checked to the millisecond.
 * The last part covers edits of single lines and text markers, which reach a connection in one of
 * two forms depending on whether it greeted with "edit".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "protocol/greeting.h"
#include "session/session_host.h"
#include "support/hosted_session.h"

namespace kartoplan {
namespace {

using test::FakeTransport;
using test::kPeerAddress;
using test::Sent;

// What the fixture's clock reads unless a test sets another time. Its 21:05:09 also explains the
// position id 210509 in the tables below: the host takes the id of an added object from the time
// of day.
constexpr std::string_view kStamp = "[07.03.2003 21:05:09]";

using Texts = std::vector<std::string>;

// Joins up to three pieces into one string; the second and third default to nothing. Longer
// messages append to the result, which works because a std::string comes back and not a view.
std::string S(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    return std::string(a).append(b).append(c);
}

// "a&b&...&"
std::string Fields(std::initializer_list<std::string_view> fields) {
    // Closes the last field as well, since the host drops a field without its '&'. {"1", "2"}
    // gives "1&2&", an empty field still leaves its '&', and an empty list gives an empty string.
    std::string out;
    for (const auto field : fields)
        out.append(field).push_back('&');
    return out;
}

// The login-time cases count from the 1000 ms the session's connections open at.
class SessionHostTest : public ::testing::Test, protected test::HostedSession {
  protected:
    // The operator (connection 1) raises connection id to the given mode.
    void Raise(ConnectionId id, std::string_view mode) {
        // Uses the target's current entry, prefix included, because set_mode ignores a request
        // that carries an outdated prefix. Works only while connection 1 is an operator. The
        // announcement is dropped afterwards so that a test's own expectations start from an empty
        // record.
        Send(1, S("set_mode&", EntryOf(id), "&").append(mode).append("&"));
        transport.Forget();
    }
    // Relies on UserConnections() and Users() running in parallel: index i in one belongs to index
    // i in the other. For a connection that has not logged in the result is empty, and a set_mode
    // built from it would name nobody.
    std::string EntryOf(ConnectionId id) const {
        const auto& connections = host.UserConnections();
        for (std::size_t i = 0; i < connections.size(); ++i) {
            if (connections[i] == id)
                return host.Users()[i];
        }
        return {};
    }
};

// The host speaks first, with the challenge word; the client answers with that word, a name and a
// password, and gets the session name and its confirmed name back. To(7) keeps accumulating, so
// the second expectation lists the challenge again. Join() leaves an empty record behind, which is
// why the last check sees nothing but the two "enter" relays, the sender's own copy among them.
TEST_F(SessionHostTest, HandshakeMakesTheFirstParticipantOperator) {
    host.OnConnected(7, kPeerAddress);
    EXPECT_EQ(transport.To(7), Texts{"auth_beta4&"});
    Send(7, "auth_beta4&Anna&&");
    EXPECT_EQ(transport.To(7), (Texts{"auth_beta4&", "session&Tactical Ops Server&Anna&"}));
    EXPECT_EQ(Join(8, "Bob"), "Bob");
    EXPECT_EQ(host.Users(), (Texts{"@Anna", "Bob"}));

    Send(8, "enter&");
    const std::string enter = S("enter&", kStamp, " ** Bob hat die Session betreten.");
    EXPECT_EQ(transport.sent, (std::vector<Sent>{{7, enter}, {8, enter}}));
}

// The operator role depends on the session being empty at the moment of the login, not on being
// the first connection the host ever saw. Connection 3 therefore starts as "@Cleo" although two
// others were there before.
TEST_F(SessionHostTest, FirstToJoinAnEmptiedSessionBecomesOperator) {
    Join(1, "Anna");
    Join(2, "Bob");
    host.OnClosed(1);
    host.OnClosed(2);
    Join(3, "Cleo");
    EXPECT_EQ(host.Users(), Texts{"@Cleo"});
}

TEST_F(SessionHostTest, PasswordGetsOneTry) {
    struct Case {
        std::string_view sessionPassword, given;
        bool accepted;
    };
    // A session without a password accepts whatever is given. Otherwise the comparison is exact:
    // other letter case, one character too many ("geheim2") and one too few ("gehei") each fail.
    const Case cases[] = {
        {"", "", true},
        {"", "anything", true},
        {"geheim", "geheim", true},
        {"geheim", "", false},
        {"geheim", "Geheim", false},
        {"geheim", "geheim2", false},
        {"geheim", "gehei", false},
    };
    for (const auto& c : cases) {
        FakeTransport t;
        // A host per row, because the password belongs to the session. It shares the fixture's
        // clock, so the error text carries the same stamp.
        SessionHost h(t, clock, {"S", std::string(c.sessionPassword)});
        h.OnConnected(1, kPeerAddress);
        h.OnMessage(1, S("auth_beta4&Anna&", c.given, "&"));
        if (c.accepted) {
            EXPECT_EQ(t.To(1).back(), "session&S&Anna&") << c.given;
            EXPECT_TRUE(t.closed.empty());
            continue;
        }
        // The host's German texts use one byte per umlaut, so \xFC stands for the u umlaut and not
        // for its two-byte UTF-8 form. The expected bytes have to be written as escapes to match.
        EXPECT_EQ(t.To(1).back(),
                  S("error&", kStamp, " *** Das Passwort f\xFCr diese Session war nicht korrekt!"))
            << c.given;
        EXPECT_EQ(t.closed, std::vector<ConnectionId>{1});
        // Nothing more is heard from it, a second try included.
        h.OnMessage(1, S("auth_beta4&Anna&", c.sessionPassword, "&"));
        // Two messages in all: the challenge and the refusal. The retry with the right password
        // adds none, so a refused connection stays refused even before its close is reported.
        EXPECT_EQ(t.To(1).size(), 2u);
        h.OnClosed(1);
        EXPECT_TRUE(h.Users().empty());
        EXPECT_EQ(h.ConnectionCount(), 0u);
    }
}

// A requested name is cleaned of prefixes, blanks and control characters, then cut to 64 bytes,
// then given "(d)" in front until nobody has it. The order matters: marks added before the cut
// could be followed by a shortened, again colliding name. Reserved protocol words count as taken,
// so no participant can be called "enter".
TEST_F(SessionHostTest, NamesAreCleanedAndMadeUnique) {
    struct Case {
        Texts present;
        std::string_view requested, confirmed;
    };
    // Names no dialog sends: longer than the host keeps, cleaned before they are cut.
    const std::string name64(64, 'n');
    // One byte past the limit, so its cut form equals name64; with name64 present, the two collide
    // only after the cut.
    const std::string name65 = name64 + "x";
    // Twelve bytes that cleaning removes stand before the 65. Cleaned first, 65 remain and are cut
    // to 64. Cut first, only 52 of the n's would survive, so this row tells the two orders apart.
    const std::string padded = std::string(10, '@') + " \xA0" + name65;
    // 67 bytes: the mark does not count towards the 64 a name is cut to.
    const std::string marked = "(d)" + name64;
    // Collisions ignore letter case: with "Anna" and "(D)anna" present, "ANNA" tries "(d)ANNA",
    // finds it taken and ends at "(d)(d)ANNA". The first free form wins, so "(d)(d)Anna" being
    // present does not stop "(d)Anna". Reserved words match whole names, hence "enterprise" passes
    // unmarked. One literal is split after \x7F because the following 'a' is a hex digit and would
    // otherwise become part of the escape.
    const Case cases[] = {
        {{"Anna"}, "Anna", "(d)Anna"},
        {{"Anna"}, "anna", "(d)anna"},
        {{"Anna", "(d)Anna"}, "Anna", "(d)(d)Anna"},
        {{"Anna", "(D)anna"}, "ANNA", "(d)(d)ANNA"},
        {{"Anna", "(d)(d)Anna"}, "Anna", "(d)Anna"},
        {{"(d)Anna"}, "Anna", "Anna"},
        {{}, "@*+Bob", "Bob"},
        {{},
         "A n\tn\x7F"
         "a\r\n",
         "Anna"},
        {{}, "", "Unbenannt"},
        {{}, "@ +", "Unbenannt"},
        {{"Unbenannt"}, " ", "(d)Unbenannt"},
        {{}, "enter", "(d)enter"},
        {{}, "Kick", "(d)Kick"},
        {{}, "send_userlist", "(d)send_userlist"},
        {{}, "Hello", "(d)Hello"},
        // The edit words too: an older copy's user list never holds one as a name.
        {{}, "delete_text", "(d)delete_text"},
        {{}, "phase_show", "(d)phase_show"},
        {{}, "Edit_Line", "(d)Edit_Line"},
        {{"(d)enter"}, "enter", "(d)(d)enter"},
        {{}, "enterprise", "enterprise"},
        {{}, name64, name64},
        {{}, name65, name64},
        {{}, padded, name64},
        {{name64}, name65, marked},  // the marks come on top of the cut name
        // Look-alikes: the no-break space is a blank, the soft hyphen a control character.
        {{"Op"}, "Op\xA0", "(d)Op"},
        {{"Op"}, "O\xADp", "(d)Op"},
        {{}, "\xA0\xAD", "Unbenannt"},
        {{}, "J\xFCrgen\xA0", "J\xFCrgen"},
    };
    for (const auto& c : cases) {
        FakeTransport t;
        SessionHost h(t, clock);
        // The names already present log in as connections 1, 2 and so on, through the same
        // cleaning as the requested one. The table must therefore list them in an order and a form
        // that the host confirms unchanged. The id left over after the loop is the requester's.
        ConnectionId id = 1;
        for (const auto& name : c.present) {
            h.OnConnected(id, kPeerAddress);
            h.OnMessage(id++, S("auth_beta4&", name, "&&"));
        }
        h.OnConnected(id, kPeerAddress);
        h.OnMessage(id, S("auth_beta4&", c.requested, "&&"));
        EXPECT_EQ(t.To(id).back(), S("session&Tactical Ops Server&", c.confirmed, "&"))
            << c.requested;
    }
}

// Whether a request was allowed is read from one sign: did its sender hear anything back? Each
// message in the table must therefore cause traffic when it is allowed, even where it changes
// nothing, as with a kick that names nobody or a move of an unknown position.
TEST_F(SessionHostTest, RequestsNeedTheirRole) {
    struct Case {
        std::string_view message;
        Role minimum;
    };
    // '$' marks where the sender's own name goes: chat demands it, and for rename it makes "Opx"
    // from "Op", a name nobody else holds. The edit rows name the line and the marker drawn for
    // each sender exactly, place and fields; a mismatch would be ignored and look like a missing
    // right.
    const Case cases[] = {
        {"set_mode&No&none&", Role::Operator},
        {"kick&Nobody", Role::Operator},
        {"set_scene&de_dust", Role::Operator},
        {"add_object&1&2&A&CT&", Role::Editor},
        {"move_object&1&2&3&", Role::Editor},
        {"remove_object&1&", Role::Editor},
        {"set_pointer&1&2&", Role::Editor},
        {"drawline&1&2&3&4&1&", Role::Editor},
        {"drawtext&t&1&2&3&4&1&", Role::Editor},
        {"remove_lines&", Role::Editor},
        {"remove_text&", Role::Editor},
        {"remove_last_line&", Role::Editor},
        {"remove_last_text&", Role::Editor},
        {"remove_all&", Role::Editor},
        {"edit_line&0&1&2&3&4&1&5&6&7&8&2&", Role::Editor},
        {"delete_line&0&1&2&3&4&1&", Role::Editor},
        {"insert_line&1&5&6&7&8&2&", Role::Editor},
        {"edit_text&0&t&1&2&3&4&1&u&5&6&7&8&2&", Role::Editor},
        {"delete_text&0&t&1&2&3&4&1&", Role::Editor},
        {"insert_text&0&u&5&6&7&8&2&", Role::Editor},
        {"chat&$&hallo", Role::User},
        {"rename&$x", Role::None},
        {"enter&", Role::None},
        {"get_userlist&", Role::None},
        {"get_scene&", Role::None},
        {"get_objectlist&", Role::None},
    };
    // Ids and roles as JoinOneOfEachRole() hands them out. The array of names further down follows
    // the same order and is indexed with id - 1, so all three have to change together.
    const std::pair<ConnectionId, Role> senders[] = {
        {1, Role::Operator}, {2, Role::Editor}, {3, Role::User}, {4, Role::None}};
    for (const auto& c : cases) {
        for (const auto& [id, role] : senders) {
            SCOPED_TRACE(S(c.message, " from ", PrefixOf(role)));
            // A fresh session per sender, with a line and a text to remove.
            test::HostedSession s;
            // Connection 1 is the operator here and may draw, so the line and the marker exist
            // whatever role the tested sender has. Without them remove_last_line would stay silent
            // for an editor too.
            s.JoinOneOfEachRole();
            const char* names[] = {"Op", "Ed", "Us", "No"};
            s.Send(1, "drawline&1&2&3&4&1&");
            s.Send(1, "drawtext&t&1&2&3&4&1&");
            s.transport.Forget();

            std::string message(c.message);
            if (const auto at = message.find('$'); at != std::string::npos) {
                message.replace(at, 1, names[id - 1]);
            }
            s.Send(id, message);
            // Checks both directions at once: a role that reaches the minimum must hear something,
            // and one below it must hear nothing at all, not even a refusal.
            EXPECT_EQ(!s.transport.To(id).empty(), Allows(role, c.minimum));
        }
    }
}

// Until the login a connection gets no answer and is no participant: Anna becomes operator
// although connection 1 was accepted before her. Once logged in, a second login message neither
// renames her nor draws a reply.
TEST_F(SessionHostTest, NothingCountsBeforeAuthenticationNorASecondAuth) {
    host.OnConnected(1, kPeerAddress);
    // Drops the challenge sent on connecting, so that an empty record afterwards means silence.
    transport.Forget();
    for (const char* message : {"enter&", "get_userlist&", "chat&x&hi", "x", "", "&&&"}) {
        Send(1, message);
    }
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ(Join(2, "Anna"), "Anna");
    Send(2, "auth_beta4&Other&&");
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ(host.Users(), Texts{"@Anna"});
}

// Each request is checked twice: as the text relayed to both participants, the sender included,
// and as the text of the three lists afterwards. Relay and list have to agree, because clients
// build their own copy from the relays while a newcomer is told the lists.
TEST_F(SessionHostTest, SceneCommandsChangeTheListsAndRelay) {
    struct Case {
        Texts before;
        std::string_view message;
        Texts relayed;
        std::string_view objects, lines, texts;
    };
    // A scene request has a fixed number of fields. Missing ones are filled in empty, surplus ones
    // dropped, and a last field without its '&' counts as missing: "drawline&1&2&3" is stored as
    // "1&2&&&&". set_scene is different and takes the rest of the message as it is. An unknown
    // position id is still relayed but alters no list, whereas remove_last_line on an empty list
    // is not relayed. Setting the scenario that is already set sends remove_all first;
    // "set_scene&" on a fresh session is such a repeat, as the scenario starts empty.
    const Case cases[] = {
        {{}, "drawline&1&2&3&4&1&", {"drawline&1&2&3&4&1&"}, "", "1&2&3&4&1&", ""},
        {{}, "drawline&1&2&", {"drawline&1&2&&&&"}, "", "1&2&&&&", ""},
        {{}, "drawline&1&2&3&4&1&9&9&", {"drawline&1&2&3&4&1&"}, "", "1&2&3&4&1&", ""},
        {{}, "drawline&1&2&3", {"drawline&1&2&&&&"}, "", "1&2&&&&", ""},
        {{},
         "drawtext& a b &1&2&3&4&5&",
         {"drawtext& a b &1&2&3&4&5&"},
         "",
         "",
         " a b &1&2&3&4&5&"},
        {{}, "drawtext&", {"drawtext&&&&&&&"}, "", "", "&&&&&&"},
        {{},
         "add_object&120&340&Alpha&CT&",
         {"add_object&210509&120&340&Alpha&CT&"},
         "210509&120&340&Alpha&CT&",
         "",
         ""},
        {{}, "add_object&12&", {"add_object&210509&12&&&&"}, "210509&12&&&&", "", ""},
        {{"add_object&1&1&A&CT&"},
         "move_object&210509&5&6&",
         {"move_object&210509&5&6&"},
         "210509&5&6&A&CT&",
         "",
         ""},
        {{"add_object&1&1&A&CT&"},
         "move_object&999&5&6&",
         {"move_object&999&5&6&"},
         "210509&1&1&A&CT&",
         "",
         ""},
        {{"add_object&1&1&A&CT&"}, "remove_object&210509&", {"remove_object&210509&"}, "", "", ""},
        {{"add_object&1&1&A&CT&"},
         "remove_object&1&",
         {"remove_object&1&"},
         "210509&1&1&A&CT&",
         "",
         ""},
        {{"drawline&1&1&1&1&1&", "drawline&2&2&2&2&2&"},
         "remove_last_line&",
         {"remove_last_line&"},
         "",
         "1&1&1&1&1&",
         ""},
        {{}, "remove_last_line&", {}, "", "", ""},
        {{}, "remove_last_text&", {}, "", "", ""},
        {{"drawtext&a&1&1&1&1&1&", "drawtext&b&2&2&2&2&2&"},
         "remove_last_text&",
         {"remove_last_text&"},
         "",
         "",
         "a&1&1&1&1&1&"},
        {{}, "remove_lines&", {"remove_lines&"}, "", "", ""},
        {{"drawtext&a&1&1&1&1&1&"}, "remove_text&", {"remove_text&"}, "", "", ""},
        {{"add_object&1&1&A&CT&", "drawline&1&1&1&1&1&", "drawtext&a&1&1&1&1&1&"},
         "remove_all&",
         {"remove_all&"},
         "",
         "",
         ""},
        {{"add_object&1&1&A&CT&", "drawline&1&1&1&1&1&"},
         "set_scene&de_aztec",
         {"set_scene&de_aztec"},
         "",
         "",
         ""},
        {{"set_scene&de_dust", "drawline&1&1&1&1&1&"},
         "set_scene&de_dust",
         {"remove_all&", "set_scene&de_dust"},
         "",
         "",
         ""},
        {{}, "set_scene&", {"remove_all&", "set_scene&"}, "", "", ""},
        {{}, "set_pointer&-5&x&", {"set_pointer&-5&x&"}, "", "", ""},
        // Relayed with exactly their fields, each closed, whatever the peer sent.
        {{}, "set_pointer&1&2", {"set_pointer&1&&"}, "", "", ""},
        {{}, "set_pointer&1&2&3&", {"set_pointer&1&2&"}, "", "", ""},
        {{"add_object&1&1&A&CT&"},
         "move_object&210509&5&6",
         {"move_object&210509&5&&"},
         "210509&5&&A&CT&",
         "",
         ""},
        {{}, "move_object&1&", {"move_object&1&&&"}, "", "", ""},
        {{}, "remove_object&5", {"remove_object&&"}, "", "", ""},
        {{}, "remove_object&5&6&", {"remove_object&5&"}, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The first participant is the operator, so each request below passes the role check and a
        // row that expects no relay is about the request's content.
        test::TwoParticipants s;
        for (const auto& message : c.before)
            s.Send(1, message);
        // The requests that build up the starting state were relayed as well; without this they
        // would show up in front of the expected relays.
        s.transport.Forget();
        s.Send(1, c.message);
        EXPECT_EQ(s.transport.To(1), c.relayed);
        EXPECT_EQ(s.transport.To(2), c.relayed);
        EXPECT_EQ(s.host.Scene().SceneObjects().Text(), c.objects);
        EXPECT_EQ(s.host.Scene().SceneLines().Text(), c.lines);
        EXPECT_EQ(s.host.Scene().SceneTexts().Text(), c.texts);
    }
}

// The limits are 11 bytes for a number or a team, 64 for an object's name, 256 for a marker's
// text, 255 for a scenario and 4096 for a chat text. Most requests appear twice, once a byte over
// and once exactly at the limit, with the same outcome expected, which catches a limit that is off
// by one either way.
TEST_F(SessionHostTest, LongFieldsAreCutInWhatIsStoredAndRelayed) {
    // A field at its limit stays whole; one byte more is cut off.
    const std::string n11 = "-1234567890", n12 = n11 + "1";
    const std::string team11 = "CTCTCTCTCTC", team12 = team11 + "T";
    const std::string name64(64, 'p'), text256(256, 't'), scene255(255, 's'), chat4096(4096, 'c');
    const std::string lines = Fields({n11, n11, n11, n11, n11});
    const std::string text = Fields({text256, n11, n11, n11, n11, n11});
    // The relayed and stored form of an added object begins with the id the host assigns, so this
    // string has one field more than the request it is compared against.
    const std::string position = Fields({"210509", n11, n11, name64, team11});
    const std::string pointer = Fields({n11, n11});
    struct Case {
        Texts before;
        std::string message;
        std::string relayed;        // to every participant
        std::string query, answer;  // what a newcomer is told; no query: nothing is stored
    };
    const Case cases[] = {
        {{},
         "drawline&" + Fields({n12, n12, n12, n12, n12}),
         "drawline&" + lines,
         "get_lineslist&",
         "send_lineslist&" + lines},
        {{}, "drawline&" + lines, "drawline&" + lines, "get_lineslist&", "send_lineslist&" + lines},
        {{},
         "drawtext&" + Fields({text256 + "t", n12, n12, n12, n12, n12}),
         "drawtext&" + text,
         "get_textlist&",
         "send_textlist&" + text},
        {{}, "drawtext&" + text, "drawtext&" + text, "get_textlist&", "send_textlist&" + text},
        {{},
         "add_object&" + Fields({n12, n12, name64 + "p", team12}),
         "add_object&" + position,
         "get_objectlist&",
         "send_objectlist&" + position},
        {{},
         "add_object&" + Fields({n11, n11, name64, team11}),
         "add_object&" + position,
         "get_objectlist&",
         "send_objectlist&" + position},
        {{"add_object&1&1&A&CT&"},
         "move_object&" + Fields({"210509", n12, n12}),
         "move_object&" + Fields({"210509", n11, n11}),
         "get_objectlist&",
         "send_objectlist&" + Fields({"210509", n11, n11, "A", "CT"})},
        {{}, "remove_object&" + Fields({n12}), "remove_object&" + Fields({n11}), "", ""},
        {{},
         "set_pointer&" + Fields({n12, n12}),
         "set_pointer&" + pointer,
         "get_pointer&",
         "set_pointer&" + pointer},
        {{},
         "set_scene&" + scene255 + "s",
         "set_scene&" + scene255,
         "get_scene&",
         "set_scene&" + scene255},
        {{},
         "set_scene&" + scene255,
         "set_scene&" + scene255,
         "get_scene&",
         "set_scene&" + scene255},
        {{}, "chat&Op&" + chat4096 + "c", S("chat&", kStamp, "&Op&") + chat4096 + "&", "", ""},
        {{}, "chat&Op&" + chat4096, S("chat&", kStamp, "&Op&") + chat4096 + "&", "", ""},
    };
    for (const auto& c : cases) {
        // Shortened so that a failure does not print up to 4096 repeated bytes; the start of the
        // message already names the request.
        SCOPED_TRACE(c.message.substr(0, 20));
        test::TwoParticipants s;
        for (const auto& message : c.before)
            s.Send(1, message);
        s.transport.Forget();
        s.Send(1, c.message);
        EXPECT_EQ(s.transport.To(1), Texts{c.relayed});
        EXPECT_EQ(s.transport.To(2), Texts{c.relayed});
        if (c.query.empty())
            continue;
        s.transport.Forget();
        // Asked by connection 2, which has no role: reading the scene takes none. The answer comes
        // from what is stored, so it proves that the cut happened there too and not merely in the
        // relay.
        s.Send(2, c.query);
        EXPECT_EQ(s.transport.To(2), Texts{c.answer});
    }
}

// Answers go back to connection 2 alone and in the order of the questions. The lists are sent
// flat, with nothing between entries: two lines of five fields arrive as ten fields, and a client
// has to count them off.
TEST_F(SessionHostTest, SnapshotAnswersGoToTheAskerOnly) {
    Join(1, "Op");
    Join(2, "Bob");
    Send(2, "get_pointer&");
    Send(2, "get_scene&");
    // Of the two questions only the second is answered. A pointer that was never set gives
    // silence, while an unset scenario is reported as an empty one.
    EXPECT_EQ(transport.To(2), Texts{"set_scene&"});
    for (const char* message :
         {"set_scene&de_dust", "add_object&120&340&Alpha&CT&", "drawline&1&2&3&4&1&",
          "drawline&5&6&7&8&2&", "drawtext&Bombe&1&2&3&4&4&", "set_pointer&412&230&"}) {
        Send(1, message);
    }
    transport.Forget();
    for (const char* message : {"get_userlist&", "get_scene&", "get_objectlist&", "get_lineslist&",
                                "get_textlist&", "get_pointer&"}) {
        Send(2, message);
    }
    EXPECT_TRUE(transport.To(1).empty());
    EXPECT_EQ(transport.To(2), (Texts{"send_userlist&@Op&Bob&", "set_scene&de_dust",
                                      "send_objectlist&210509&120&340&Alpha&CT&",
                                      "send_lineslist&1&2&3&4&1&5&6&7&8&2&",
                                      "send_textlist&Bombe&1&2&3&4&4&", "set_pointer&412&230&"}));
    // A new scenario keeps the pointer.
    Send(1, "set_scene&de_aztec");
    transport.Forget();
    Send(2, "get_pointer&");
    EXPECT_EQ(transport.To(2), Texts{"set_pointer&412&230&"});
}

// A position id is the time of day as HHMMSS. If that second is taken, the next free one is used,
// counted as a clock counts: 095959 is followed by 100000 and 235959 by 000000. The clock stands
// still during the adds of a row, so each further id results from stepping past the ones in use.
TEST_F(SessionHostTest, PositionIdsAreDistinctSecondsOfTheDay) {
    struct Case {
        int hour, minute, second;
        Texts ids;  // relayed ids of consecutive adds at that clock reading
    };
    const Case cases[] = {
        {9, 30, 15, {"093015", "093016", "093017"}},
        {0, 0, 7, {"000007"}},
        {9, 59, 59, {"095959", "100000"}},
        {23, 59, 59, {"235959", "000000", "000001"}},
    };
    for (const auto& c : cases) {
        test::HostedSession s;
        s.Join(1, "Op");
        s.clock.SetTime(c.hour, c.minute, c.second);
        for (const auto& id : c.ids) {
            s.transport.Forget();
            s.Send(1, "add_object&1&2&A&TT&");
            EXPECT_EQ(s.transport.To(1), Texts{S("add_object&", id, "&1&2&A&TT&")});
        }
        std::string_view first = s.host.Scene().SceneObjects().Entry(0);
        // The relay carries the id with six digits, while the stored entry holds it as a plain
        // number. std::stoi performs the same conversion for the expected value: "093015" becomes
        // 93015 and "000007" becomes 7.
        EXPECT_EQ(first.substr(0, first.find('&')), std::to_string(std::stoi(c.ids[0])));
    }

    // Moving the second of two positions of one second moves that one.
    test::HostedSession s;
    // From here on requests name the positions by the short form, as a client would after reading
    // the list. 93015 is what the clock gives and 93016 is the next free second.
    s.Join(1, "Op");
    s.clock.SetTime(9, 30, 15);
    s.Send(1, "add_object&1&1&A&CT&");
    s.Send(1, "add_object&2&2&B&CT&");
    s.Send(1, "move_object&93016&9&9&");
    EXPECT_EQ(s.host.Scene().SceneObjects().Text(), "93015&1&1&A&CT&93016&9&9&B&CT&");
    // A freed id is handed out again once the clock comes back to it.
    s.Send(1, "remove_object&93015&");
    // The clock still reads 9:30:15 and 93015 is free again, so the new object gets it. It goes to
    // the end of the list: the order is that of adding, not of the ids.
    s.Send(1, "add_object&3&3&C&TT&");
    EXPECT_EQ(s.host.Scene().SceneObjects().Text(), "93016&9&9&B&CT&93015&3&3&C&TT&");
}

// The sixteen adds at one clock reading take the ids 210509 to 210524. The seventeenth is refused
// to its sender alone, and the other participant hears nothing of it.
TEST_F(SessionHostTest, SixteenPositionsAtMost) {
    Join(1, "Op");
    Join(2, "Bob");
    for (int i = 0; i < 16; ++i)
        Send(1, "add_object&1&1&A&CT&");
    transport.Forget();
    Send(1, "add_object&1&1&Q&CT&");
    EXPECT_EQ(
        transport.sent,
        (std::vector<Sent>{
            {1, S("msg&", kStamp, " *** Die Anzahl der Positionen ist auf 16 beschr\xE4nkt.")}}));
    EXPECT_EQ(host.Scene().SceneObjects().Size(), 16u);
    // Frees an id in the middle of the block. The next add finds 210509 taken and 210510 free, so
    // it gets exactly the id that was removed.
    Send(1, "remove_object&210510&");
    transport.Forget();
    Send(1, "add_object&1&1&Q&CT&");
    EXPECT_EQ(transport.To(2), Texts{"add_object&210510&1&1&Q&CT&"});
}

TEST_F(SessionHostTest, LinesAndTextMarkersAreBounded) {
    struct Case {
        std::string_view add;
        std::size_t bound;
        std::string_view refusal;
        std::string_view removeLast;
        // Selects the list a row is about, so that lines and text markers run through the same
        // checks.
        const EntryList& (HostScene::*list)() const;
    };
    const Case cases[] = {
        {"drawline&1&2&3&4&1&", 20000, " *** Die Anzahl der Linien ist auf 20000 beschr\xE4nkt.",
         "remove_last_line&", &HostScene::SceneLines},
        {"drawtext&t&1&2&3&4&1&", 2000,
         " *** Die Anzahl der Textmarkierungen ist auf 2000 beschr\xE4nkt.", "remove_last_text&",
         &HostScene::SceneTexts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.add);
        test::TwoParticipants s("Op", "Bob");
        // Fills the list through real requests, up to exactly the bound; each of these must still
        // be accepted, or the size check below fails.
        for (std::size_t i = 0; i < c.bound; ++i)
            s.Send(1, c.add);
        s.transport.Forget();
        // Refused to the sender alone; nothing is stored or relayed.
        s.Send(1, c.add);
        EXPECT_EQ(s.transport.sent, (std::vector<Sent>{{1, S("msg&", kStamp, c.refusal)}}));
        // The parentheses around the object and the member pointer are needed, as a function call
        // binds tighter than .* does.
        EXPECT_EQ((s.host.Scene().*c.list)().Size(), c.bound);
        // Room again once one has gone.
        s.Send(1, c.removeLast);
        s.transport.Forget();
        s.Send(1, c.add);
        EXPECT_EQ(s.transport.To(2), Texts{std::string(c.add)});
        EXPECT_EQ((s.host.Scene().*c.list)().Size(), c.bound);
    }
}

// The hook a host that keeps its scene elsewhere listens on: once per request that reached the
// scene, never for one that changed nothing.
TEST_F(SessionHostTest, TheSceneHookHearsOfEachChangeOnce) {
    // What counts is a change of the stored scene, not traffic. A move of an unknown position is
    // relayed and still not told, and a repeated set_scene sends two messages but is told once. An
    // owner that saves the scene on each call would otherwise write too often, or miss a change.
    struct Case {
        Texts before;
        std::string_view message;
        ConnectionId from;
        int told;
    };
    const Case cases[] = {
        {{}, "drawline&1&2&3&4&1&", 1, 1},
        {{}, "drawtext&a&1&2&3&4&1&", 1, 1},
        {{}, "add_object&1&2&A&CT&", 1, 1},
        {{}, "set_pointer&1&2&", 1, 1},
        {{"set_scene&de_dust"}, "set_scene&de_dust", 1, 1},  // relayed as two messages
        {{"add_object&1&2&A&CT&"}, "move_object&210509&5&6&", 1, 1},
        {{"add_object&1&2&A&CT&"}, "remove_object&210509&", 1, 1},
        {{"drawline&1&2&3&4&1&"}, "remove_last_line&", 1, 1},
        {{"drawtext&a&1&2&3&4&1&"}, "remove_text&", 1, 1},
        {{"drawline&1&2&3&4&1&"}, "remove_all&", 1, 1},
        {{"drawline&1&2&3&4&1&"}, "edit_line&0&1&2&3&4&1&5&6&7&8&2&", 1, 1},
        {{"drawtext&a&1&2&3&4&1&"}, "delete_text&0&a&1&2&3&4&1&", 1, 1},
        {{}, "insert_line&0&1&2&3&4&1&", 1, 1},
        {{"drawline&1&2&3&4&1&"}, "edit_line&0&1&2&3&4&2&5&6&7&8&2&", 1, 0},  // stale
        {{}, "delete_line&0&1&2&3&4&1&", 1, 0},
        {{}, "move_object&999&5&6&", 1, 0},
        {{}, "remove_object&999&", 1, 0},
        {{}, "remove_last_line&", 1, 0},
        {{}, "remove_last_text&", 1, 0},
        {{}, "drawline&1&2&3&4&1&", 2, 0},  // Role none
        {{}, "chat&Op&hallo", 1, 0},
        {{"drawline&1&2&3&4&1&"}, "get_lineslist&", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::TwoParticipants s;
        for (const auto& message : c.before)
            s.Send(1, message);
        int told = 0;
        // Installed after the preparing requests, so these do not add to the count.
        s.host.SetSceneChangedHandler([&] { ++told; });
        s.Send(c.from, c.message);
        EXPECT_EQ(told, c.told);
    }

    // A full list refuses, and nobody hears of it.
    Join(1, "Op");
    // Fills the fixture's own host to the bound before the handler exists; the single draw after
    // that is refused and must leave the count at 0.
    for (std::size_t i = 0; i < HostScene::kMaxTexts; ++i)
        Send(1, "drawtext&t&1&2&3&4&1&");
    int told = 0;
    host.SetSceneChangedHandler([&] { ++told; });
    Send(1, "drawtext&t&1&2&3&4&1&");
    EXPECT_EQ(told, 0);
}

// A scene kept from an earlier run is what the participants find.
TEST_F(SessionHostTest, ARestoredSceneIsWhatParticipantsGet) {
    // Built with the scene's own methods, which take an entry in its stored form, each field
    // closed. The host takes the scene over before anyone joins, and the first participant then
    // gets the same answers as if the requests had been sent in this session.
    HostScene kept;
    kept.SetScenario("de_dust");
    kept.AddLine("1&2&3&4&1&");
    kept.SetPointer("5", "6");
    host.RestoreScene(std::move(kept));
    Join(1, "Op");
    for (const auto* ask : {"get_scene&", "get_lineslist&", "get_pointer&"})
        Send(1, ask);
    EXPECT_EQ(transport.To(1),
              (Texts{"set_scene&de_dust", "send_lineslist&1&2&3&4&1&", "set_pointer&5&6&"}));
}

// A chat message names its sender, and the host relays it only if that name is exactly the one it
// has for the connection, letter case included. Otherwise it is dropped without an answer, so
// nobody can speak as someone else.
TEST_F(SessionHostTest, ChatNeedsTheSendersOwnName) {
    Join(1, "Anna");
    Join(2, "Bob");
    // A participant who joins second has no role, and chat needs at least "user". Without this
    // step the rows that expect a relay would stay empty.
    Raise(2, "user");
    struct Case {
        std::string_view message;
        Texts relayed;
    };
    // The chat text may lack its closing '&', unlike the fields of a drawing, and is relayed with
    // one. It ends at the first '&', so "a&b&c" arrives as "a". A protocol word inside the text is
    // just text.
    const Case cases[] = {
        {"chat&Bob&wir gehen links", {S("chat&", kStamp, "&Bob&wir gehen links&")}},
        {"chat&Bob&", {S("chat&", kStamp, "&Bob&&")}},
        {"chat&Bob&a&b&c", {S("chat&", kStamp, "&Bob&a&")}},
        {"chat&Bob&enter&", {S("chat&", kStamp, "&Bob&enter&")}},
        {"chat&bob&hallo", {}},
        {"chat&Anna&hallo", {}},
        {"chat&", {}},
    };
    for (const auto& c : cases) {
        transport.Forget();
        Send(2, c.message);
        EXPECT_EQ(transport.To(1), c.relayed) << c.message;
    }
}

TEST_F(SessionHostTest, SetModeRules) {
    struct Case {
        std::string_view message;
        std::string_view bobEntry;
        Texts relayed;
    };
    const std::string op = S("set_mode&", kStamp, " ** Op ");
    // The target is looked up without regard to letter case, but the mode word has to match
    // exactly, so "User" is ignored. A prefix is optional; if given, it must be the one the target
    // has now. "+Bob" is ignored while Bob has no role, which stops a request based on an old user
    // list.
    const Case cases[] = {
        {"set_mode&Bob&operator&", "@Bob", {op + "macht Bob zum Operator."}},
        {"set_mode&Bob&editor&", "*Bob", {op + "macht Bob zum Editor."}},
        {"set_mode&Bob&user&", "+Bob", {op + "macht Bob zum User."}},
        {"set_mode&Bob&none&", "Bob", {op + "stellt Bob ruhig."}},
        // Letter case of the target is ignored; the stored name stays as confirmed.
        {"set_mode&BOB&user&", "+Bob", {op + "macht Bob zum User."}},
        {"set_mode&Bob&User&", "Bob", {}},
        {"set_mode&Bob&admin&", "Bob", {}},
        {"set_mode&+Bob&editor&", "Bob", {}},  // outdated prefix
        {"set_mode&Nobody&user&", "Bob", {}},
        {"set_mode&Bob&", "Bob", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::TwoParticipants s("Op", "Bob");
        s.transport.Forget();
        s.Send(1, c.message);
        EXPECT_EQ(s.transport.To(2), c.relayed);
        // Bob joined second, so his entry is at index 1. The prefix in it is the only place where
        // the role shows here: '@', '*', '+' or none.
        EXPECT_EQ(s.host.Users()[1], c.bobEntry);
    }
    // An operator may lower himself.
    Join(1, "Op");
    // His own entry carries '@', and the request names him that way. Nothing keeps the last
    // operator from giving the role up, after which the session has none.
    Send(1, "set_mode&@Op&none&");
    EXPECT_EQ(host.Users(), Texts{"Op"});
}

// A new name is cleaned and cut as at the login, but not rescued: if it is taken, reserved or
// empty after cleaning, the request is ignored and the old name stays. No "(d)" is added.
TEST_F(SessionHostTest, RenameRules) {
    struct Case {
        std::string_view message;
        std::string_view bobEntry;
        Texts relayed;
    };
    const std::string name64(64, 'R');
    // 66 bytes, two over the limit; the relay and the entry must both show the 64 that remain.
    const std::string longRename = "rename&" + name64 + "RR";
    const std::string longEntry = "+" + name64;
    // The relay holds the readable text, then the old name, then the new one, so clients can
    // replace the entry without parsing the sentence. "BOB" is accepted although it matches "Bob",
    // as a participant does not collide with himself. "Ann\xAD" is split from the following 'a'
    // because that letter would extend the hex escape; cleaned, the whole reads "Anna", which is
    // taken.
    const Case cases[] = {
        {"rename&Robert",
         "+Robert",
         {S("rename&", kStamp, " ** Bob hat sich in Robert umbenannt.&Bob&Robert&")}},
        {"rename&BOB",
         "+BOB",
         {S("rename&", kStamp, " ** Bob hat sich in BOB umbenannt.&Bob&BOB&")}},
        {"rename&@Ro b*",
         "+Rob",
         {S("rename&", kStamp, " ** Bob hat sich in Rob umbenannt.&Bob&Rob&")}},
        {"rename&Ro\r\n** x",
         "+Rox",
         {S("rename&", kStamp, " ** Bob hat sich in Rox umbenannt.&Bob&Rox&")}},
        {"rename&anna", "+Bob", {}},
        {"rename&@ANNA", "+Bob", {}},
        {"rename&+@*", "+Bob", {}},
        {"rename&", "+Bob", {}},
        {"rename&kick", "+Bob", {}},
        {"rename&Leave", "+Bob", {}},
        {"rename&Ann\xAD"
         "a\xA0",
         "+Bob",
         {}},
        {longRename,
         longEntry,
         {S("rename&", kStamp, " ** Bob hat sich in ")
              .append(name64)
              .append(" umbenannt.&Bob&")
              .append(name64)
              .append("&")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::TwoParticipants s("Anna", "Bob");
        // Gives Bob a role so that the rows also show that a rename leaves it alone: the '+' must
        // still be in front of the new name.
        s.Send(1, "set_mode&Bob&user&");
        s.transport.Forget();
        s.Send(2, c.message);
        EXPECT_EQ(s.transport.To(1), c.relayed);
        EXPECT_EQ(s.host.Users()[1], c.bobEntry);
    }
}

// The kicked participant still hears the kick, so his client can tell why it was cut off, but not
// the "leave" that follows for the others. The request says "+Bob" although Bob has no role: kick
// strips the prefix without comparing it, unlike set_mode.
TEST_F(SessionHostTest, KickAnnouncesThenEndsTheParticipationOnce) {
    Join(1, "Op");
    Join(2, "Bob");
    Join(3, "Cleo");
    Send(1, "kick&+Bob");
    const std::string kick = S("kick&", kStamp, " ** Op hat Bob gekickt.&Bob&");
    const std::string leave = S("leave&", kStamp, " ** Bob hat die Session verlassen");
    EXPECT_EQ(transport.To(1), (Texts{kick, leave}));
    EXPECT_EQ(transport.To(2), Texts{kick});
    EXPECT_EQ(transport.To(3), (Texts{kick, leave}));
    EXPECT_EQ(transport.closed, std::vector<ConnectionId>{2});
    // Bob is gone from the list at once, before the transport reports his connection closed.
    EXPECT_EQ(host.Users(), (Texts{"@Op", "Cleo"}));

    // Whatever the kicked client still sends, and its close, change nothing more.
    transport.Forget();
    Send(2, "get_userlist&");
    // The late report of the close belongs to a participation that has already ended. Handling it
    // as a new departure would announce a second "leave".
    host.OnClosed(2);
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ(host.ConnectionCount(), 2u);
}

// Unlike set_mode, kick looks for the exact name. "bob" fits nobody, so Bob stays connected, yet
// the announcement goes out with the name as it was requested.
TEST_F(SessionHostTest, KickOfNobodyIsAnnouncedAndNameCaseCounts) {
    Join(1, "Op");
    Join(2, "Bob");
    Send(1, "kick&bob");
    EXPECT_EQ(transport.To(2), Texts{S("kick&", kStamp, " ** Op hat bob gekickt.&bob&")});
    EXPECT_TRUE(transport.closed.empty());
    EXPECT_EQ(host.Users().size(), 2u);
}

// The lookup uses the name as sent, and the cut comes afterwards, for the announcement of a name
// that nobody has. Here 68 bytes are announced as 64.
TEST_F(SessionHostTest, KickNamesNobodyHasAreCutLikeRequestedNames) {
    const std::string name64(64, 'k');
    Join(1, "Op");
    Join(2, name64);
    // The second holder of the name is confirmed with 67 bytes. The rest of the test depends on
    // that, hence ASSERT.
    ASSERT_EQ(Join(3, name64), "(d)" + name64);
    const std::string kick = S("kick&", kStamp, " ** Op hat ");
    const std::string z64(64, 'z');
    Send(1, S("kick&", z64, "zzzz"));
    EXPECT_EQ(transport.To(2), Texts{kick + z64 + " gekickt.&" + z64 + "&"});
    EXPECT_TRUE(transport.closed.empty());

    // A name with its marks is longer than any requested one, and still found whole.
    transport.Forget();
    // Cutting to 64 before the lookup would leave "(d)" and 61 k's, which is nobody's name, and
    // connection 3 would stay.
    Send(1, S("kick&(d)", name64));
    EXPECT_EQ(transport.To(2).front(), kick + "(d)" + name64 + " gekickt.&(d)" + name64 + "&");
    EXPECT_EQ(transport.closed, std::vector<ConnectionId>{3});
}

// A connection that never logged in leaves without an announcement. For a participant the first
// report counts; a repeat and an id the host has never seen do nothing. That makes exactly one
// "leave" out of four reports.
TEST_F(SessionHostTest, ClosedConnectionIsHandledOnce) {
    host.OnConnected(9, kPeerAddress);
    Join(1, "Op");
    Join(2, "Bob");
    host.OnClosed(9);  // never authenticated
    EXPECT_TRUE(transport.sent.empty());
    host.OnClosed(2);
    host.OnClosed(2);
    host.OnClosed(42);
    EXPECT_EQ(transport.sent,
              (std::vector<Sent>{{1, S("leave&", kStamp, " ** Bob hat die Session verlassen")}}));
    EXPECT_EQ(host.Users(), Texts{"@Op"});
}

// The transport may report a close from inside a send, while the host is still going through its
// connections. The report is kept until the broadcast is finished: handled at once, it would
// change the list being walked, and Cleo would hear "leave" before the remove_all that came first.
TEST_F(SessionHostTest, CloseReportedDuringABroadcastWaitsForIt) {
    Join(1, "Op");
    Join(2, "Bob");
    Join(3, "Cleo");
    // Bob's connection fails on the first send to it.
    transport.onSend = [this](ConnectionId id) {
        if (id == 2) {
            transport.onSend = nullptr;
            host.OnClosed(2);
        }
    };
    Send(1, "remove_all&");
    const std::string leave = S("leave&", kStamp, " ** Bob hat die Session verlassen");
    EXPECT_EQ(transport.To(1), (Texts{"remove_all&", leave}));
    EXPECT_EQ(transport.To(3), (Texts{"remove_all&", leave}));
    EXPECT_EQ(host.Users(), (Texts{"@Op", "Cleo"}));
}

// Two orders exist side by side. Messages go out in the order in which connections were accepted,
// 1, 2, 3; the user list follows the order of the logins, C, A, B, and the first login also
// decides who is operator.
TEST_F(SessionHostTest, BroadcastFollowsTheOrderOfAcceptance) {
    host.OnConnected(1, kPeerAddress);
    host.OnConnected(2, kPeerAddress);
    host.OnConnected(3, kPeerAddress);
    Send(3, "auth_beta4&C&&");
    Send(1, "auth_beta4&A&&");
    Send(2, "auth_beta4&B&&");
    transport.Forget();
    Send(3, "remove_all&");
    ASSERT_EQ(transport.sent.size(), 3u);
    EXPECT_EQ(transport.sent[0].id, 1u);
    EXPECT_EQ(transport.sent[1].id, 2u);
    EXPECT_EQ(transport.sent[2].id, 3u);
    EXPECT_EQ(host.Users(), (Texts{"@C", "A", "B"}));
}

TEST_F(SessionHostTest, HeldBroadcastsKeepEachParticipantsOrder) {
    Join(1, "Op");
    Join(2, "Bob");
    // A greeting allows the host to join several messages into one write for this connection.
    // Connection 2 does not greet and must get each message as a text of its own.
    Send(1, "hello&plans&");
    transport.Forget();

    // From here relays are queued and not sent, until an answer has to go out or the hold is
    // released.
    host.HoldBroadcasts();
    Send(1, "set_pointer&1&2&");
    Send(1, "set_pointer&3&4&");
    EXPECT_TRUE(transport.sent.empty());
    // An answer goes out behind the relays before it; the greeter takes them in one text.
    Send(1, "get_lineslist&");
    // The question of connection 1 pushes the queues out, and not only its own: connection 2 gets
    // its two relays now as well. An answer that overtook them would show its asker a state newer
    // than the relays that follow it.
    EXPECT_EQ(transport.To(1), (Texts{"set_pointer&1&2&set_pointer&3&4&", "send_lineslist&"}));
    EXPECT_EQ(transport.To(2), (Texts{"set_pointer&1&2&", "set_pointer&3&4&"}));
    transport.Forget();

    // A newcomer hears only what was relayed after it joined.
    Send(1, "set_pointer&5&6&");
    host.OnConnected(3, kPeerAddress);
    // Logs in by hand, as Join() would clear the record the following expectations need.
    Send(3, "auth_beta4&Cleo&&");
    Send(1, "set_pointer&7&8&");
    host.ReleaseBroadcasts();
    // Two texts even for the connection that greeted: the answers to the newcomer came between the
    // two relays and sent the first one on its way.
    EXPECT_EQ(transport.To(1), (Texts{"set_pointer&5&6&", "set_pointer&7&8&"}));
    EXPECT_EQ(transport.To(2), (Texts{"set_pointer&5&6&", "set_pointer&7&8&"}));
    const Texts newcomer = transport.To(3);
    ASSERT_FALSE(newcomer.empty());
    EXPECT_EQ(newcomer.back(), "set_pointer&7&8&");
    // The pointer 5, 6 was relayed before connection 3 logged in. It must not be in its queue, or
    // the newcomer would receive a relay from before its time.
    EXPECT_EQ(std::count(newcomer.begin(), newcomer.end(), "set_pointer&5&6&"), 0);

    // Released, a relay goes out at once.
    transport.Forget();
    Send(1, "set_pointer&9&9&");
    EXPECT_EQ(transport.To(2), Texts{"set_pointer&9&9&"});
}

TEST_F(SessionHostTest, LoginTimeOut) {
    host.OnConnected(1, kPeerAddress);
    // The deadline counts from the opening of the connection at 1000 ms, and the host reports the
    // earliest one.
    EXPECT_EQ(host.NextDeadlineMs(), 1000 + SessionHost::kLoginTimeoutMs);
    clock.ms = 2000;
    Join(2, "Anna");
    host.OnConnected(3, kPeerAddress);
    // One millisecond early nothing may be closed; the next step reaches the deadline itself,
    // which already counts as expired.
    clock.ms = 1000 + SessionHost::kLoginTimeoutMs - 1;
    host.Tick();
    EXPECT_TRUE(transport.closed.empty());
    clock.ms += 1;
    host.Tick();
    EXPECT_EQ(transport.closed, std::vector<ConnectionId>{1});
    // Connection 2 opened earlier than 3 but has logged in, so it no longer has a deadline. The
    // next one is therefore that of connection 3, opened at 2000 ms.
    EXPECT_EQ(host.NextDeadlineMs(), 2000 + SessionHost::kLoginTimeoutMs);  // connection 3
    clock.ms = 1000 + 2 * SessionHost::kLoginTimeoutMs;
    host.Tick();
    EXPECT_EQ(transport.closed, (std::vector<ConnectionId>{1, 3}));
    // -1 means that nothing is waiting. A caller has to tell it from a time before it computes how
    // long to sleep.
    EXPECT_EQ(host.NextDeadlineMs(), -1);
    EXPECT_EQ(host.Users(), Texts{"@Anna"});
}

TEST_F(SessionHostTest, OneAddressKeepsAtMostSixteenConnectionsWaitingToLogIn) {
    ConnectionId next = 1;
    // Does what an accepting server has to do: ask Admits() first, and report the connection only
    // if it agrees. A refused attempt uses up no id, so the ids used further down follow from the
    // count of accepted ones.
    const auto connect = [&](std::string_view address) {
        if (!host.Admits(address))
            return false;
        host.OnConnected(next++, address);
        return true;
    };
    // Its IPv4-mapped IPv6 form is the same address.
    for (int i = 0; i < 8; ++i) {
        // Eight rounds of two spellings make sixteen waiting connections for one address. If the
        // spellings were counted apart, each would have reached only eight and the next attempt
        // would pass.
        EXPECT_TRUE(connect("127.0.0.2"));
        EXPECT_TRUE(connect("::ffff:127.0.0.2"));
    }
    EXPECT_FALSE(connect("127.0.0.2"));
    EXPECT_FALSE(connect("::FFFF:127.0.0.2"));
    EXPECT_TRUE(connect("127.0.0.1"));
    EXPECT_TRUE(connect("::1"));
    // The sixteen, and one each from two other addresses, which the full one does not affect.
    EXPECT_EQ(host.ConnectionCount(), 18u);
    EXPECT_TRUE(transport.closed.empty());

    // One of them logging in, or going, makes room for one more.
    Send(1, "auth_beta4&Anna&&");
    EXPECT_TRUE(connect("127.0.0.2"));
    EXPECT_FALSE(connect("127.0.0.2"));
    host.OnClosed(2);
    EXPECT_TRUE(connect("127.0.0.2"));
    EXPECT_FALSE(connect("127.0.0.2"));
    // A participant who leaves was not waiting any more.
    host.OnClosed(1);
    // Connection 1 gave its place back when it logged in. Counting its departure too would free a
    // second place and let a seventeenth connection wait.
    EXPECT_FALSE(connect("127.0.0.2"));
    // Stopping forgets the waiting connections along with the participants, so the address starts
    // again from zero.
    host.Stop();
    EXPECT_TRUE(connect("127.0.0.2"));
}

TEST_F(SessionHostTest, NobodyGetsInAtTheConnectionLimit) {
    // At most three connections in all and sixteen waiting per address. Each connection below has
    // its own address, so the refusal can only come from the total.
    SessionHost h(transport, clock, {}, {3, 16});
    for (ConnectionId id = 1; id <= 3; ++id) {
        const std::string address = "127.0.0." + std::to_string(id);
        ASSERT_TRUE(h.Admits(address));
        h.OnConnected(id, address);
    }
    h.OnMessage(1, "auth_beta4&Anna&&");
    // One of the three has logged in and still counts: the limit covers participants as well as
    // those waiting, and only a close frees a place.
    EXPECT_FALSE(h.Admits("127.0.0.9"));
    h.OnClosed(1);
    EXPECT_TRUE(h.Admits("127.0.0.9"));
}

TEST_F(SessionHostTest, LoginTimeShortensNearTheConnectionLimit) {
    // With a limit of eight, the shorter login time starts above three quarters, so with the
    // seventh connection. Participants count towards the load, though they have no deadline
    // themselves.
    SessionHost h(transport, clock, {}, {8, 16});
    h.OnConnected(1, kPeerAddress);
    h.OnMessage(1, "auth_beta4&Anna&&");
    clock.ms = 2000;
    for (ConnectionId id = 2; id <= 6; ++id)
        h.OnConnected(id, kPeerAddress);
    // Six of eight is three quarters: the normal time.
    EXPECT_EQ(h.NextDeadlineMs(), 2000 + SessionHost::kLoginTimeoutMs);
    clock.ms = 3000;
    h.OnConnected(7, kPeerAddress);
    // The seventh connection shortens the time for those already waiting: the earliest deadline
    // moves forward although it belongs to connections opened at 2000 ms. Deadlines follow from
    // the opening time and the present load, and are not fixed on arrival.
    EXPECT_EQ(h.NextDeadlineMs(), 2000 + SessionHost::kBusyLoginTimeoutMs);
    clock.ms = 2000 + SessionHost::kBusyLoginTimeoutMs - 1;
    h.Tick();
    EXPECT_TRUE(transport.closed.empty());
    clock.ms += 1;
    h.Tick();
    // Connection 7 opened a second later, so even with the short time it has a second left when
    // the other five expire.
    EXPECT_EQ(transport.closed, (std::vector<ConnectionId>{2, 3, 4, 5, 6}));
    // Their going ends the busy time for the last one waiting.
    for (ConnectionId id = 2; id <= 6; ++id)
        h.OnClosed(id);
    // Two connections remain, so the normal time applies again, counted from when connection 7
    // opened at 3000 ms and not from the moment the load dropped.
    EXPECT_EQ(h.NextDeadlineMs(), 3000 + SessionHost::kLoginTimeoutMs);
    EXPECT_EQ(h.Users(), Texts{"@Anna"});
}

// A login time of its own (--login-timeout): the busy time may shorten it, never lengthen it.
TEST_F(SessionHostTest, TheLoginTimeIsTheHostsToChoose) {
    // The time under load is the smaller of the two values. With a login time of 60 seconds the
    // built-in busy time is shorter and applies; with 2000 ms the host's own time is shorter
    // already and stays in force.
    const struct {
        int64_t login;
        int64_t busy;
    } cases[] = {{60'000, SessionHost::kBusyLoginTimeoutMs}, {2000, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        SessionHost h(transport, clock, {}, {8, 16, c.login});
        clock.ms = 1000;
        h.OnConnected(1, kPeerAddress);
        EXPECT_EQ(h.NextDeadlineMs(), 1000 + c.login);
        // Brings the host to seven of eight, above three quarters. All seven open at the same
        // moment and therefore expire in the same Tick().
        for (ConnectionId id = 2; id <= 7; ++id)
            h.OnConnected(id, kPeerAddress);
        EXPECT_EQ(h.NextDeadlineMs(), 1000 + c.busy);
        clock.ms = 1000 + c.busy - 1;
        h.Tick();
        EXPECT_TRUE(transport.closed.empty());
        clock.ms += 1;
        h.Tick();
        EXPECT_EQ(transport.closed.size(), 7u);
        // The transport is shared by both rows, so the closes of the first would be counted in the
        // second.
        transport.closed.clear();
    }
}

// Nobody is told of the stop, and closes reported afterwards find no participant. The scene
// outlives it, which lets a session start again with its drawing; emptying the lists is a separate
// call, and even that leaves the pointer in place.
TEST_F(SessionHostTest, StopForgetsEveryoneSilently) {
    Join(1, "Op");
    Join(2, "Bob");
    Send(1, "set_pointer&1&2&");
    Send(1, "drawline&1&2&3&4&1&");
    transport.Forget();
    host.Stop();
    host.OnClosed(1);
    host.OnClosed(2);
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ(host.ConnectionCount(), 0u);
    EXPECT_TRUE(host.Users().empty());
    EXPECT_EQ(host.Scene().SceneLines().Size(), 1u);
    host.ResetLists();
    EXPECT_TRUE(host.Scene().SceneLines().Empty());
    EXPECT_EQ(host.Scene().PointerX(), "1");
}

TEST_F(SessionHostTest, ErrorOnAConnectionIsLoggedOnly) {
    Join(1, "Op");
    // An error alone does not end a participation. The connection stays until its close is
    // reported.
    host.OnError(1, "10.0.0.7");
    EXPECT_EQ(transport.logged, Texts{"*** Error on 10.0.0.7 found!"});
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_TRUE(transport.closed.empty());
}

TEST_F(SessionHostTest, GarbageIsIgnored) {
    JoinOneOfEachRole();
    // Sent by each role, the operator included, so that a missing right is not what keeps the
    // session unharmed. Words are matched with their letter case ("Enter&" is unknown), and
    // messages that the host itself sends mean nothing coming from a client. The last entry gives
    // its length because it starts with a zero byte, at which a plain literal would end.
    const std::string_view garbage[] = {
        "",
        "&",
        "abc",
        "Enter&",
        "unknown&x&",
        "session&x&y&",
        "send_userlist&@Evil&",
        "leave&x",
        "move_object&",
        "remove_object&",
        "set_pointer&",
        "add_object",
        std::string_view("\0\xFF&\x01", 4),
    };
    for (const auto text : garbage) {
        for (ConnectionId id = 1; id <= 4; ++id)
            Send(id, text);
    }
    EXPECT_EQ(host.Users(), (Texts{"@Op", "*Ed", "+Us", "No"}));
    transport.Forget();
    // After all that the session must still work: the user's role and name are intact, and one
    // chat message arrives exactly once.
    Send(3, "chat&Us&still here");
    EXPECT_EQ(transport.To(4).size(), 1u);
}

bool AnyGreeting(const Texts& texts) {
    // Looks for the word with its '&', so a text that merely begins with "hello" is not taken for
    // a greeting.
    return std::any_of(texts.begin(), texts.end(),
                       [](const std::string& t) { return t.starts_with("hello&"); });
}

// Only a participant that greeted is greeted back and may have its writes gathered; one that
// speaks the original protocol never receives the word. A greeting counts once, and only
// after the login.
TEST_F(SessionHostTest, OnlyAConnectionThatGreetedIsGreetedBack) {
    host.OnConnected(3, kPeerAddress);
    Send(3, "hello&plans&");  // before the login
    EXPECT_EQ(transport.To(3), Texts{"auth_beta4&"});
    // Null means that the connection has not greeted. A greeting with no words at all is something
    // else and gives an empty list.
    EXPECT_EQ(host.PeerFeatures(3), nullptr);
    Join(1, "Op");
    Join(2, "Bo");

    Send(1, "hello&plans,zoom&");
    EXPECT_EQ(transport.To(1), Texts{GreetingMessage()});
    EXPECT_EQ(transport.gathered, std::vector<ConnectionId>{1});
    ASSERT_NE(host.PeerFeatures(1), nullptr);
    // The words are kept in the order sent and split at the commas.
    EXPECT_EQ(*host.PeerFeatures(1), (Texts{"plans", "zoom"}));
    EXPECT_EQ(host.PeerFeatures(2), nullptr);

    // The second greeting changes nothing: no new words, no answer, and no second call to gather
    // writes. What a connection was promised by its first greeting stays valid.
    Send(1, "hello&other&");
    Send(1, "drawline&1&2&3&4&1&");
    Send(2, "enter&");
    EXPECT_EQ(*host.PeerFeatures(1), (Texts{"plans", "zoom"}));
    EXPECT_EQ(transport.gathered, std::vector<ConnectionId>{1});
    // The answer to the greeting, the line and the "enter". Connection 2 has the same without the
    // greeting, so two.
    EXPECT_EQ(transport.To(1).size(), 3u) << "one greeting, then the relays";
    EXPECT_EQ(transport.To(2).size(), 2u);
    EXPECT_FALSE(AnyGreeting(transport.To(2)));

    // The greeting stays with the connection while it lasts.
    host.OnClosed(1);
    EXPECT_EQ(host.PeerFeatures(1), nullptr);
}

// A greeting outside the rules is no greeting of ours: no answer, and the connection stays
// one that speaks the original protocol.
TEST_F(SessionHostTest, AGreetingOutsideTheRulesIsIgnored) {
    struct Case {
        std::string features;  // what follows "hello&"
        bool taken;
    };
    // Built from the constants and not written out, so that the rows stay at the limits if these
    // change. One row has exactly the permitted bytes and the next has one more; the same goes for
    // the number of words.
    const std::string longest(kMaxFeaturesBytes, 'a');
    std::string sixteen = "w";
    for (std::size_t i = 1; i < kMaxFeatureWords; ++i)
        sixteen += ",w";
    const std::string seventeen = sixteen + ",w";
    // A list of words ends with '&' and may be empty, but no single word may be, so a comma at
    // either end or two in a row spoil it. Words consist of small letters, digits, '_' and '-'; a
    // capital, a blank or an umlaut makes the whole greeting invalid, not just that word.
    const Case cases[] = {
        {"plans&", true},
        {"&", true},
        {"plans,zoom_2,new-thing&", true},
        {longest + "&", true},
        {longest + "a&", false},
        {sixteen + "&", true},
        {seventeen + "&", false},
        {"plans", false},  // not closed
        {"Plans&", false},
        {"pl ans&", false},
        {"plans,&", false},
        {",plans&", false},
        {"a,,b&", false},
        {"pläne&", false},
    };
    for (const auto& c : cases) {
        test::HostedSession s;
        s.Join(1, "Op");
        s.Send(1, "hello&" + c.features);
        // Three effects have to agree: the words are remembered, the greeting is answered, and
        // writes may be gathered. A half-accepted greeting would leave the two sides with
        // different ideas of the protocol.
        EXPECT_EQ(s.host.PeerFeatures(1) != nullptr, c.taken) << c.features;
        EXPECT_EQ(AnyGreeting(s.transport.To(1)), c.taken) << c.features;
        EXPECT_EQ(s.transport.gathered.size(), c.taken ? 1u : 0u) << c.features;
    }
}

}  // namespace
}  // namespace kartoplan

namespace kartoplan {
namespace {

// In stored form, so these serve both as the tail of a request and as the expected text of a list.
// A line has five fields; a marker has its text in front of five more.
constexpr std::string_view kLine0 = "1&2&3&4&1&";
constexpr std::string_view kLine1 = "10&20&30&40&2&";
constexpr std::string_view kText0 = "a&1&2&3&4&1&";

// A session of its own per case: connection 1 is an operator who greeted with "edit", 2 an
// editor of an older copy, 3 a user; the scene holds two lines and one text marker.
struct EditSession : test::HostedSession {
    // The roles come first, as they need the operator. The scene is drawn in this order so that
    // kLine0 is at place 0 and kLine1 at place 1, which the edit requests below depend on. The
    // final Forget() lets a test see nothing but the effects of its own requests.
    EditSession() {
        Join(1, "Op");
        Join(2, "Ed");
        Join(3, "Us");
        Send(1, "set_mode&Ed&editor&");
        Send(1, "set_mode&Us&user&");
        Send(1, "hello&plans,pictures,edit&");
        Send(1, S("drawline&", kLine0));
        Send(1, S("drawline&", kLine1));
        Send(1, S("drawtext&", kText0));
        transport.Forget();
    }
    // Copies the text, so a result stays valid when a later request changes the list.
    std::string Lines() const { return std::string(host.Scene().SceneLines().Text()); }
    std::string TextMarkers() const { return std::string(host.Scene().SceneTexts().Text()); }
};

// What an edit request does to the lists, and what those who greeted with "edit" hear of it:
// the request names its entry by its place and its fields, numbers counting as numbers.
TEST(HostEdits, EditRules) {
    struct Case {
        const char* why;
        ConnectionId from;
        std::string message;
        std::optional<std::string> lines, texts;  // after it; none: as before
        std::string relay;                        // to connection 1; empty: nothing
    };
    const std::string lines = S(kLine0, kLine1);
    // An edit carries the place, the old fields and the new ones; the relay leaves the old ones
    // out. The old fields guard against a place that has shifted: if the entry there differs, the
    // request is ignored. Numbers are compared by value, so "010" and "+20" fit 10 and 20, while
    // text must match byte for byte. An insertion may name the place just past the end, a change
    // or deletion may not. Twelve zeros are cut to eleven and still mean place 0.
    const Case cases[] = {
        {"recolour",
         1,
         "edit_line&1&10&20&30&40&2&10&20&30&40&4&",
         S(kLine0, "10&20&30&40&4&"),
         {},
         "edit_line&1&10&20&30&40&4&"},
        {"numbers as numbers",
         2,
         "edit_line&1&010&+20&30&40&2&11&21&31&41&2&",
         S(kLine0, "11&21&31&41&2&"),
         {},
         "edit_line&1&11&21&31&41&2&"},
        {"delete", 2, S("delete_line&0&", kLine0), std::string(kLine1), {}, "delete_line&0&"},
        {"insert first",
         1,
         "insert_line&0&5&5&6&6&3&",
         S("5&5&6&6&3&", lines),
         {},
         "insert_line&0&5&5&6&6&3&"},
        {"insert at the end",
         1,
         "insert_line&2&5&5&6&6&3&",
         S(lines, "5&5&6&6&3&"),
         {},
         "insert_line&2&5&5&6&6&3&"},
        {"fields beyond are dropped",
         1,
         "insert_line&0&5&5&6&6&3&9&9&",
         S("5&5&6&6&3&", lines),
         {},
         "insert_line&0&5&5&6&6&3&"},
        {"move a marker's end",
         1,
         "edit_text&0&a&1&2&3&4&1&a&1&2&9&9&1&",
         {},
         "a&1&2&9&9&1&",
         "edit_text&0&a&1&2&9&9&1&"},
        {"new text",
         2,
         "edit_text&0&a&1&2&3&4&1& b c &1&2&3&4&6&",
         {},
         " b c &1&2&3&4&6&",
         "edit_text&0& b c &1&2&3&4&6&"},
        {"text cut to its limit",
         1,
         S("edit_text&0&a&1&2&3&4&1&", std::string(300, 'x'), "&1&2&3&4&1&"),
         {},
         S(std::string(256, 'x'), "&1&2&3&4&1&"),
         S("edit_text&0&", std::string(256, 'x'), "&1&2&3&4&1&")},
        {"delete a marker", 1, S("delete_text&0&", kText0), {}, "", "delete_text&0&"},
        {"insert a marker",
         1,
         "insert_text&1&c&7&7&8&8&5&",
         {},
         S(kText0, "c&7&7&8&8&5&"),
         "insert_text&1&c&7&7&8&8&5&"},
        // Stale: the entry named is not the one stored there (any more).
        {"other colour", 1, "edit_line&1&10&20&30&40&1&10&20&30&40&4&", {}, {}, ""},
        {"other place", 1, "edit_line&0&10&20&30&40&2&10&20&30&40&4&", {}, {}, ""},
        {"text in other case", 1, "delete_text&0&A&1&2&3&4&1&", {}, {}, ""},
        {"text with a blank", 1, "delete_text&0& a&1&2&3&4&1&", {}, {}, ""},
        {"number that is none", 1, "delete_line&0&1&2&3&x&1&", {}, {}, ""},
        // Out of range.
        {"past the last", 1, S("delete_line&2&", kLine1), {}, {}, ""},
        {"insert past the end", 1, "insert_line&3&5&5&6&6&3&", {}, {}, ""},
        {"negative", 1, S("delete_line&-1&", kLine0), {}, {}, ""},
        {"place no number", 1, S("delete_line&first&", kLine0), {}, {}, ""},
        {"place empty", 1, S("delete_line&&", kLine0), {}, {}, ""},
        {"place past 32 bits", 1, S("delete_line&2147483648&", kLine0), {}, {}, ""},
        {"leading zeros cut to 11 bytes",
         1,
         S("delete_line&000000000000&", kLine0),
         std::string(kLine1),
         {},
         "delete_line&0&"},
        {"no marker there", 1, S("delete_text&1&", kText0), {}, {}, ""},
        // A new entry whose numbers do not convert.
        {"new number no number", 1, "edit_line&1&10&20&30&40&2&a&20&30&40&2&", {}, {}, ""},
        {"new entry cut short", 1, "insert_line&0&5&5&", {}, {}, ""},
        // Without the edit right.
        {"a user", 3, "edit_line&1&10&20&30&40&2&10&20&30&40&4&", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EditSession session;
        session.Send(c.from, c.message);
        // A row without a relay stands for a request that was ignored; both lists must then be
        // unchanged and all three connections must hear nothing.
        const bool accepted = !c.relay.empty();
        EXPECT_EQ(session.Lines(), c.lines.value_or(lines));
        EXPECT_EQ(session.TextMarkers(), c.texts.value_or(std::string(kText0)));
        // Exactly one message, since connection 1 understands edits and is not sent the list as
        // well.
        EXPECT_EQ(session.transport.To(1), accepted ? Texts{c.relay} : Texts{});
        // The older copies get the list anew instead; nobody hears of a request ignored.
        EXPECT_EQ(session.transport.To(2).empty(), !accepted);
        EXPECT_EQ(session.transport.To(3).empty(), !accepted);
    }
}

// What each connection is sent from now on, and when, with the host's clock run on from
// deadline to deadline until nothing waits any more.
struct Timeline {
    explicit Timeline(EditSession& s) : session(s) {
        // Counts on the transport having recorded a message before it calls the hook, so the last
        // entry of its record is the one just sent. The log here is separate from that record and
        // notes the time, which the record lacks.
        s.transport.onSend = [this](ConnectionId id) {
            sent[id].push_back({session.clock.ms, session.transport.sent.back().text});
        };
    }
    // The hook points to this object, so it has to go first. A Timeline must be declared after its
    // session, which makes it the first of the two to be destroyed.
    ~Timeline() { session.transport.onSend = nullptr; }
    void RunOut() {
        for (int64_t due = session.host.NextDeadlineMs(); due >= 0;
             due = session.host.NextDeadlineMs()) {
            // Never turns the clock back: a deadline already passed is handled at the present
            // time. The loop ends when the host reports -1, so it depends on each Tick() dealing
            // with what was due.
            session.clock.ms = std::max(session.clock.ms, due);
            session.host.Tick();
        }
    }
    // The return type is spelled out because inside this struct the function hides the alias of
    // the same name. A connection that was sent nothing gives an empty list.
    std::vector<std::string> Texts(ConnectionId id) const {
        std::vector<std::string> texts;
        if (const auto found = sent.find(id); found != sent.end()) {
            for (const auto& [ms, text] : found->second)
                texts.push_back(text);
        }
        return texts;
    }
    // The shortest time between two messages to the connection.
    int64_t ShortestGap(ConnectionId id) const {
        // Stays at the maximum with fewer than two messages, in which case a check for a least gap
        // passes. A connection without any message makes at() throw, so use it on one that has
        // been sent something.
        int64_t gap = INT64_MAX;
        const auto& messages = sent.at(id);
        for (std::size_t i = 1; i < messages.size(); ++i)
            gap = std::min(gap, messages[i].first - messages[i - 1].first);
        return gap;
    }

    EditSession& session;
    std::map<ConnectionId, std::vector<std::pair<int64_t, std::string>>> sent;
};

// A copy that has not greeted with "edit" takes each read as one message and knows only the
// original words: it gets its list emptied and sent whole, each message on its own, with a
// pause between them so that no two reach it in one read. With both lists changed, the text
// markers come with its own get_textlist after the lines.
TEST(HostEdits, OlderCopiesGetTheListsAnew) {
    struct Case {
        const char* why;
        std::vector<std::string> edits;
        Texts rebuild;
    };
    const std::string recoloured = "10&20&30&40&4&";
    // The last row shows that one rebuild covers a whole batch. Starting from two lines, the
    // second is recoloured, the first deleted, which moves the recoloured one to place 0, and a
    // new one inserted at place 1. The older copy is sent the final state only: recoloured, then
    // new.
    const Case cases[] = {
        {"a line",
         {"edit_line&1&10&20&30&40&2&10&20&30&40&4&"},
         {"remove_lines&", S("send_lineslist&", kLine0, recoloured)}},
        {"a marker", {S("delete_text&0&", kText0)}, {"remove_text&", "send_textlist&"}},
        {"both",
         {S("delete_text&0&", kText0), "edit_line&1&10&20&30&40&2&10&20&30&40&4&"},
         {"remove_text&", "remove_lines&", S("send_lineslist&", kLine0, recoloured)}},
        {"several lines at once",
         {"edit_line&1&10&20&30&40&2&10&20&30&40&4&", S("delete_line&0&", kLine0),
          "insert_line&1&5&5&6&6&3&"},
         {"remove_lines&", S("send_lineslist&", recoloured, "5&5&6&6&3&")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EditSession session;
        Timeline timeline(session);
        // Read in one batch, the rebuild starts at its end; the greeter hears each edit.
        session.host.HoldBroadcasts();
        for (const std::string& edit : c.edits)
            session.Send(1, edit);
        // Edits in a held batch do not start a rebuild each; older copies hear nothing until the
        // batch ends.
        EXPECT_TRUE(timeline.Texts(2).empty());
        session.host.ReleaseBroadcasts();
        EXPECT_EQ(timeline.Texts(2), Texts{c.rebuild.front()});
        // The emptying goes out at once, and the list waits for the pause. That wait appears in
        // the same deadline a caller already uses for the login times.
        EXPECT_EQ(session.host.NextDeadlineMs(), session.clock.ms + ListRebuild::kPauseMs);
        session.host.Tick();  // not yet
        EXPECT_EQ(timeline.Texts(2).size(), 1u);
        EXPECT_TRUE(session.host.TakeSoonerDeadline());
        timeline.RunOut();
        EXPECT_EQ(timeline.Texts(2), c.rebuild);
        EXPECT_EQ(timeline.Texts(3), c.rebuild);
        EXPECT_GE(timeline.ShortestGap(2), ListRebuild::kPauseMs);
        // The connection that greeted gets one message per edit and none of the lists.
        EXPECT_EQ(timeline.Texts(1).size(), c.edits.size());
    }

    // Edits while a rebuild is on its way join it; the next rebuild keeps its distance from
    // the list before it. Other relays go out meanwhile as ever.
    EditSession session;
    Timeline timeline(session);
    // Starts a rebuild with "remove_lines&" at once. The pointer sent next overtakes the list that
    // is still waiting, because only the parts of a rebuild are spaced out.
    session.Send(2, S("delete_line&0&", kLine0));
    session.Send(1, "set_pointer&1&1&");
    session.clock.ms += 50;
    // Comes while the list of lines is pending. The markers are emptied first and the lines
    // follow, in one rebuild with both changes, as the expected order below shows.
    session.Send(1, S("delete_text&0&", kText0));
    timeline.RunOut();
    // After the first deletion kLine1 has moved to place 0. The rebuild this starts ends with an
    // empty list, sent as the bare word, so that the older copy still gets its answer.
    session.Send(1, S("delete_line&0&", kLine1));
    timeline.RunOut();
    EXPECT_EQ(timeline.Texts(3),
              (Texts{"remove_lines&", "set_pointer&1&1&", "remove_text&",
                     S("send_lineslist&", kLine1), "remove_lines&", "send_lineslist&"}));
    EXPECT_EQ(timeline.Texts(1),
              (Texts{"delete_line&0&", "set_pointer&1&1&", "delete_text&0&", "delete_line&0&"}));
}

// An older copy that greets in the batch of its own edit still gets the list it missed.
TEST(HostEdits, AGreetingLaterInTheBatchKeepsTheRebuild) {
    EditSession session;
    Timeline timeline(session);
    // Both messages of connection 2 fall into one batch. When its own edit was handled it had not
    // greeted yet, so it is owed the list; at the end of the batch it already counts as a greeter.
    session.host.HoldBroadcasts();
    session.Send(2, S("delete_line&0&", kLine0));
    session.Send(2, "hello&plans,pictures,edit&");
    session.host.ReleaseBroadcasts();
    timeline.RunOut();
    EXPECT_EQ(timeline.Texts(2),
              (Texts{GreetingMessage(), "remove_lines&", S("send_lineslist&", kLine1)}));
    // From now on it is sent the edit itself and no list. Place 0, since kLine0 is gone.
    session.Send(1, S("delete_line&0&", kLine1));
    EXPECT_EQ(timeline.Texts(2).back(), "delete_line&0&");
}

TEST(HostEdits, AFloodOfEditsIsCutAtItsRate) {
    EditSession session;
    std::size_t applied = 0;
    session.host.SetSceneChangedHandler([&] { ++applied; });
    // Each message undoes the other, so alternating them keeps matching the stored line. As an
    // edit must name the current fields, one message repeated would be stale from its second use
    // on.
    const std::string recolourBack[] = {"edit_line&0&1&2&3&4&1&1&2&3&4&2&",
                                        "edit_line&0&1&2&3&4&2&1&2&3&4&1&"};
    for (std::size_t i = 0; i < 100; ++i)
        session.Send(2, recolourBack[i % 2]);
    // Edits beyond the allowance are dropped and not saved for later: the count goes up by exactly
    // one with each accepted edit below, with no remainder catching up.
    EXPECT_EQ(applied, SessionHost::kEditRate.lines);
    EXPECT_EQ(session.Lines(), S(kLine0, kLine1));  // an even count of recolours
    // Another participant has its own allowance, and the next second a new one.
    session.Send(1, recolourBack[0]);
    EXPECT_EQ(applied, SessionHost::kEditRate.lines + 1);
    session.clock.ms += SessionHost::kEditRate.intervalMs;
    // Turns back the recolour by connection 1, which only fits because none of the dropped edits
    // had touched the line.
    session.Send(2, recolourBack[1]);
    EXPECT_EQ(applied, SessionHost::kEditRate.lines + 2);
    EXPECT_EQ(session.Lines(), S(kLine0, kLine1));
}

TEST(HostEdits, AFullListTakesNoInsertion) {
    EditSession session;
    // Starts at 2, as the session already holds two lines, and ends with the list exactly full.
    for (std::size_t i = 2; i < HostScene::kMaxLines; ++i)
        session.Send(1, "drawline&1&1&2&2&1&");
    session.clock.ms += 1000;
    session.transport.Forget();
    session.Send(1, "insert_line&0&5&5&6&6&3&");
    // Unlike a stale edit, which is ignored without a word, an insertion into a full list is
    // refused with a message. It goes to the sender alone, and the older copies get no rebuild for
    // it.
    EXPECT_EQ(
        session.transport.sent,
        (std::vector<Sent>{
            {1, S("msg&", kStamp, " *** Die Anzahl der Linien ist auf 20000 beschr\xE4nkt.")}}));
    EXPECT_EQ(session.host.Scene().SceneLines().Size(), HostScene::kMaxLines);
    // Replacing one is no growth.
    session.Send(1, "edit_line&0&1&2&3&4&1&5&5&6&6&3&");
    EXPECT_EQ(session.host.Scene().SceneLines().Entry(0), "5&5&6&6&3&");
}

}  // namespace
}  // namespace kartoplan
