/*
 * Feeds the client's dispatcher texts as a host sends them and compares its reactions with ordered
 * lists of expected events. The fake view logs sends, chat lines, drawing and cues into one list,
 * so their order among each other is checked too. One table of messages runs live and as a replay;
 * other tests look at the scene left behind, at recording and at fields that are no numbers. For
 * the join chain a scripted host turns logged requests into replies until the client asks no more.
 * Time moves only when a test sets the fake clock, after which the dispatcher's checks are called
 * by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "protocol/greeting.h"
#include "session/server_message_dispatcher.h"
#include "support/fake_client_view.h"
#include "support/fake_clock.h"

namespace kartoplan {
namespace {

using Events = std::vector<std::string>;
using test::FakeClientView;
using test::FakeClock;

// Stands both in the message sent and in the line expected for it, so the "error" row shows that
// the stamp reaches the chat unchanged.
constexpr std::string_view kStamp = "[07.03.2003 21:05:09]";

// A client with a name and password, the scenario files "de_dust" (readable) and "kaputt"
// (unreadable), and a dispatcher over it.
struct Client {
    // The order of these members matters: they are initialised as declared, and the dispatcher is
    // built from the state, the view and the clock, the view from the state. Tests change the
    // state directly after construction and the dispatcher acts on those changes.
    ClientState state;
    FakeClientView view{state};
    FakeClock clock;
    // The same view serves for three of the dispatcher's parameters. Whatever the dispatcher calls
    // through them therefore ends up in one event list, and a row can demand that a send comes
    // before a cue.
    ServerMessageDispatcher dispatcher{state, view, view, view, clock};

    // The name and password come back in the answer to "auth_beta4&". A scenario not entered here,
    // such as "de_aztec", counts as missing, while "kaputt" is found but unreadable; its third
    // value is the reason that the red chat line ends with.
    Client() {
        state.myName = "Anna";
        state.joinPassword = "geheim";
        view.scenarios["de_dust"] = {ScenarioStatus::Loaded, {}};
        view.scenarios["kaputt"] = {ScenarioStatus::Undecodable, {}, "kein JPEG"};
    }

    // Handles one complete message before it returns. The outcome carries what the event list does
    // not tell: whether a field failed and with which text, whether a replay should pause, and
    // whether the pointer moved.
    DispatchOutcome Receive(std::string_view text) { return dispatcher.HandleServerMessage(text); }
};

// Puts the scenario into the scene directly, without a message, so no load is logged and no
// positions are asked for. The picture itself stays empty, since the tests compare names and
// events, not pixels.
void ShowingDust(ClientState& s) {
    s.scene.ShowScenario("de_dust", {});
}

// The kind of host decides what follows a missing picture. With an original host the red line
// comes at once; with a host still unknown the client first sends "get_picture&" and waits, as the
// join chain tests show.
void ShowingDustAtAnOriginalHost(ClientState& s) {
    ShowingDust(s);
    s.host.kind = HostFeatures::Kind::Original;
}

// Markers 93015, 7 and 93015 again (two positions added in the same second).
void WithMarkers(ClientState& s) {
    // Two markers share an id so that the rule "the first one with the id" can be seen: a move or
    // removal of 93015 must hit index 0, named A, and leave C at index 2 alone.
    s.scene.AddPosition({93015, 1, 1, "A", "CT"});
    s.scene.AddPosition({7, 2, 2, "B", "TT"});
    s.scene.AddPosition({93015, 3, 3, "C", "TT"});
}

// Ids 100 to 114 leave exactly one place below the limit of 16. They also stay clear of the ids in
// the messages of those rows, so each position sent there is a new one.
void FifteenMarkers(ClientState& s) {
    for (int id = 100; id < 115; ++id)
        s.scene.AddPosition({id, 1, 1, "M", "CT"});
}

void WithLinesAndTexts(ClientState& s) {
    // Each entry is given twice, as wire text and as converted numbers, and the two must agree by
    // hand. With two lines, the places 0 and 1 can be edited or deleted, and an insert may also
    // name place 2, the end of the list.
    s.scene.ReplaceLines(
        {{"1&2&3&4&1&", LineEntry{1, 2, 3, 4, "1"}}, {"5&6&7&8&2&", LineEntry{5, 6, 7, 8, "2"}}});
    // A single text marker makes place 0 the only one to edit or delete; "delete_text&1&" is
    // already past the list.
    s.scene.ReplaceTexts({{"A&1&2&3&4&1&", TextEntry{"A", 1, 2, 3, 4, "1"}}});
}

// Rows are filled by position, so a lone "true" after the events means the pause, and the pointer
// row has to write "false" first. An empty "given" starts from a fresh client. The events are
// compared whole and in order, so a missing, extra or swapped one fails the row.
struct Row {
    const char* what;
    std::function<void(ClientState&)> given;
    std::string message;
    Events live;  // while replaying: the same without sends and command-state updates
    // Expected for messages that visibly change the map. The rows where nothing changes, such as
    // "remove_lines&" without lines, leave it false, with one exception: "remove_all&" pauses even
    // on an empty map. A moved pointer is told separately through the next field.
    bool pause = false;
    bool pointerMoved = false;
};

// Derives what a replay should do from the live events, so no row has to list both. For the user
// list row, "userlist:@Anna,Bob,+Cem,", "update" and "send:get_scene&" shrink to the first one;
// the rest keep their order.
Events WithoutSends(const Events& live) {
    Events replayed;
    for (const auto& e : live) {
        // Sends differ in their text and are matched by prefix, whereas "update" is compared
        // whole, being the complete event.
        if (!e.starts_with("send:") && e != "update")
            replayed.push_back(e);
    }
    return replayed;
}

// The table is built at the first call and then shared by the tests that go through it. The setups
// in it work on the client handed to them, so the rows themselves stay as they are from run to
// run.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"auth_beta4 answers with name and password",
         {},
         "auth_beta4&",
         {"send:auth_beta4&Anna&geheim&"}},
        {"error is shown plain, then the connection closes",
         {},
         std::string("error&") + std::string(kStamp) +
             " *** Das Passwort für diese Session war nicht korrekt!",
         {std::string("lime:") + std::string(kStamp) +
              " *** Das Passwort für diese Session war nicht korrekt!",
          "disconnect"}},
        {"session sets the caption and enters",
         {},
         "session&Abendrunde&(1)Anna&",
         {"caption:Kartoplan Beta 4 - Abendrunde", "send:enter&"}},
        {"enter",
         {},
         "enter&[s] ** Bob hat die Session betreten.",
         {"blue:[s] ** Bob hat die Session betreten.", "send:get_userlist&", "cue:_enter"}},
        {"leave",
         {},
         "leave&[s] ** Bob hat die Session verlassen",
         {"blue:[s] ** Bob hat die Session verlassen", "send:get_userlist&", "cue:_leave"}},
        {"set_mode",
         {},
         "set_mode&[s] ** Anna stellt Bob ruhig.",
         {"blue:[s] ** Anna stellt Bob ruhig.", "send:get_userlist&"}},
        {"send_userlist refills, updates the commands, asks for the scene",
         {},
         "send_userlist&@Anna&Bob&+Cem&",
         {"userlist:@Anna,Bob,+Cem,", "update", "send:get_scene&"}},
        {"an empty user list still asks for the scene",
         {},
         "send_userlist&",
         {"userlist:", "update", "send:get_scene&"}},
        {"a user list whose last entry lost its '&' ends",
         {},
         "send_userlist&@Anna&Bo",
         {"userlist:@Anna,", "update", "send:get_scene&"}},
        {"set_scene loads a new scenario and fetches its positions",
         WithMarkers,
         "set_scene&de_dust",
         {"destroy-all", "blue:** Lade Szenario \"de_dust\" ...", "load:de_dust", "show-new-map",
          "update", "send:get_objectlist&"},
         true},
        // A host known to speak only the original protocol is not asked for the picture.
        {"set_scene without the file",
         ShowingDustAtAnOriginalHost,
         "set_scene&de_aztec",
         {"hide-map", "blue:** Lade Szenario \"de_aztec\" ...", "load:de_aztec",
          "red:*** Szenario-Datei nicht gefunden."}},
        {"set_scene with an unreadable file names the failure",
         {},
         "set_scene&kaputt",
         {"blue:** Lade Szenario \"kaputt\" ...", "load:kaputt",
          "red:*** Szenario-Datei \"kaputt.jpg\" ist kein lesbares Bild: kein JPEG"}},
        {"set_scene with a path character is a missing file",
         {},
         "set_scene&..\\de_dust",
         {"blue:** Lade Szenario \"..\\de_dust\" ...", "red:*** Szenario-Datei nicht gefunden."}},
        {"set_scene with a drive letter is a missing file",
         {},
         "set_scene&c:de_dust",
         {"blue:** Lade Szenario \"c:de_dust\" ...", "red:*** Szenario-Datei nicht gefunden."}},
        {"an empty set_scene without a scenario shown does nothing", {}, "set_scene&", {}},
        {"the scenario already shown changes nothing",
         [](ClientState& s) {
             // With the scenario both named and visible, the message must neither reload the
             // picture nor touch the markers; the empty event list proves that it also asks for no
             // positions.
             ShowingDust(s);
             WithMarkers(s);
         },
         "set_scene&de_dust",
         {}},
        {"the chooser's hidden picture shows again as it was",
         [](ClientState& s) {
             ShowingDust(s);
             WithMarkers(s);
             // Hiding keeps the scenario's name. The message therefore matches what the scene
             // already holds and only "show-map" follows: no loading line, no destroyed markers,
             // no new request for positions.
             s.scene.HidePicture();
         },
         "set_scene&de_dust",
         {"show-map"}},
        {"scenario names compare with letter case",
         ShowingDustAtAnOriginalHost,
         "set_scene&DE_DUST",
         {"hide-map", "blue:** Lade Szenario \"DE_DUST\" ...", "load:DE_DUST",
          "red:*** Szenario-Datei nicht gefunden."}},
        {"send_objectlist creates a marker per entry",
         {},
         "send_objectlist&93015&120&340&Alpha&CT&7&-3&700&Bravo&ct&",
         {"marker:93015,120,340,Alpha,CT", "cue:_add", "marker:7,-3,700,Bravo,TT", "cue:_add",
          "send:get_lineslist&"},
         true},
        {"an empty position list still asks for the lines",
         {},
         "send_objectlist&",
         {"send:get_lineslist&"}},
        {"send_lineslist paints every entry",
         WithLinesAndTexts,
         "send_lineslist&007&1&2&3&4&10&20&30&40&9&",
         {"paint:7,1,2,3,4", "paint:10,20,30,40,9", "send:get_textlist&"},
         true},
        {"send_textlist draws every entry",
         WithLinesAndTexts,
         "send_textlist& Ziel &1&2&3&4&6&",
         {"text: Ziel ,1,2,3,4,6", "send:get_pointer&"},
         true},
        {"an empty text list still asks for the pointer",
         {},
         "send_textlist&",
         {"send:get_pointer&"}},
        {"set_pointer shows the pointer",
         {},
         "set_pointer&412&230&",
         {"pointer:412,230"},
         false,
         true},
        {"chat is shown plain and one word is played",
         {},
         "chat&[s]&Bob&boom&",
         {"lime:[s] <Bob> boom", "cue:boom"}},
        {"chat with marks stays lime, a blank plays nothing",
         {},
         "chat&[s]&Bob&*** alle raus&",
         {"lime:[s] <Bob> *** alle raus"}},
        {"chat with '_' plays nothing",
         {},
         "chat&[s]&Bob&_disconnect&",
         {"lime:[s] <Bob> _disconnect"}},
        {"chat naming a path plays nothing",
         {},
         "chat&[s]&Bob&..\\..\\win&",
         {"lime:[s] <Bob> ..\\..\\win"}},
        {"control characters in chat are blanks, no line is forged",
         {},
         "chat&[s]&Bob&hi\r\n[s] ** Anna hat Bob gekickt.&",
         {"lime:[s] <Bob> hi  [s] ** Anna hat Bob gekickt."}},
        {"msg follows the colour rule",
         {},
         "msg&[s] *** Die Anzahl der Positionen ist auf 16 beschränkt.",
         {"red:[s] *** Die Anzahl der Positionen ist auf 16 beschränkt."}},
        {"add_object converts the six-digit id",
         {},
         "add_object&093015&120&340&Alpha&CT&",
         {"marker:93015,120,340,Alpha,CT", "cue:_add"},
         true},
        {"a 17th position is left out and counted",
         FifteenMarkers,
         "add_object&1&1&1&P&CT&",
         {"marker:1,1,1,P,CT", "cue:_add"},
         true},
        {"positions beyond the 16th are left out, counted in one line",
         FifteenMarkers,
         "send_objectlist&1&1&1&P&CT&2&2&2&Q&TT&3&3&3&R&TT&",
         {"marker:1,1,1,P,CT", "cue:_add",
          "red:*** 2 Positionen vom Host nicht angezeigt: mehr als 16 Positionen.",
          "send:get_lineslist&"},
         true},
        {"a relayed position on a full map is left out without a pause",
         [](ClientState& s) {
             // One more marker with id 16 fills the last place. Compare the row before: there one
             // of three positions still fits, so two are counted and the map has changed; here
             // none fits, the line uses the singular and no pause is asked for.
             FifteenMarkers(s);
             s.scene.AddPosition({16, 1, 1, "P", "CT"});
         },
         "add_object&000017&1&1&Q&TT&",
         {"red:*** 1 Position vom Host nicht angezeigt: mehr als 16 Positionen."}},
        {"move_object moves the first marker with the id",
         WithMarkers,
         "move_object&93015&5&6&",
         {"move:0,5,6", "cue:_move"},
         true},
        {"move_object without such a marker does nothing", WithMarkers, "move_object&8&5&6&", {}},
        {"remove_object destroys the first marker with the id",
         WithMarkers,
         "remove_object&93015&",
         {"destroy:0", "cue:_remove"},
         true},
        {"remove_object of id 0 without such a marker does nothing",
         WithMarkers,
         "remove_object&0&",
         {}},
        {"rename of this client",
         {},
         "rename&[s] ** Anna hat sich in Anne umbenannt.&Anna&Anne&",
         {"blue:[s] ** Anna hat sich in Anne umbenannt.", "send:get_userlist&"}},
        {"kick of this client disconnects",
         {},
         "kick&[s] ** Bob hat Anna gekickt.&Anna&",
         {"blue:[s] ** Bob hat Anna gekickt.", "disconnect"}},
        {"kick in other letter case only shows the line",
         {},
         "kick&[s] ** Bob hat anna gekickt.&anna&",
         {"blue:[s] ** Bob hat anna gekickt."}},
        {"drawline smoke", {}, "drawline&1&2&3&4&3&", {"paint:1,2,3,4,3", "cue:_smoke"}, true},
        {"drawline HE", {}, "drawline&1&2&3&4&4&", {"paint:1,2,3,4,4", "cue:_he"}, true},
        {"drawline flash", {}, "drawline&1&2&3&4&5&", {"paint:1,2,3,4,5", "cue:_flash"}, true},
        {"drawline route", {}, "drawline&1&2&3&4&1&", {"paint:1,2,3,4,1", "cue:_line"}, true},
        {"drawline of a foreign kind",
         {},
         "drawline&1&2&3&4&X&",
         {"paint:1,2,3,4,X", "cue:_line"},
         true},
        {"drawtext draws, no cue", {}, "drawtext&Bombe&1&2&3&4&4&", {"text:Bombe,1,2,3,4,4"}, true},
        {"remove_lines", WithLinesAndTexts, "remove_lines&", {"redraw", "cue:_remove2"}, true},
        {"remove_lines with none shown", {}, "remove_lines&", {}},
        {"remove_text", WithLinesAndTexts, "remove_text&", {"redraw", "cue:_remove2"}, true},
        {"remove_text with none shown", {}, "remove_text&", {}},
        {"remove_last_line",
         WithLinesAndTexts,
         "remove_last_line&",
         {"redraw", "cue:_remove2"},
         true},
        {"remove_last_line with none shown", {}, "remove_last_line&", {}},
        {"remove_last_text",
         WithLinesAndTexts,
         "remove_last_text&",
         {"redraw", "cue:_remove2"},
         true},
        {"remove_last_text with none shown", {}, "remove_last_text&", {}},
        {"remove_all sounds like a disconnect, even on an empty map",
         {},
         "remove_all&",
         {"cue:_disconnect"},
         true},
        {"remove_all empties the map",
         [](ClientState& s) {
             // Filling all three kinds shows what each contributes: one redraw for the lines, one
             // for the texts, then the markers go. On an empty map, as in the row before, only the
             // cue remains.
             WithMarkers(s);
             WithLinesAndTexts(s);
         },
         "remove_all&",
         {"redraw", "redraw", "destroy-all", "cue:_disconnect"},
         true},
        {"edit_line changes the line at its place",
         WithLinesAndTexts,
         "edit_line&1&5&6&9&9&4&",
         {"edit:1 5,6,9,9,4", "cue:_move"},
         true},
        {"delete_line removes the line at its place",
         WithLinesAndTexts,
         "delete_line&0&",
         {"redraw", "cue:_remove2"},
         true},
        {"insert_line puts a line in before its place",
         WithLinesAndTexts,
         "insert_line&0&3&3&4&4&3&",
         {"insert:0 3,3,4,4,3", "cue:_smoke"},
         true},
        {"insert_line after the last is an addition",
         WithLinesAndTexts,
         "insert_line&2&3&3&4&4&1&",
         {"paint:3,3,4,4,1", "cue:_line"},
         true},
        {"edit_text changes the marker at its place",
         WithLinesAndTexts,
         "edit_text&0&B&1&2&7&7&6&",
         {"edit:0 B,1,2,7,7,6", "cue:_move"},
         true},
        {"delete_text removes the marker at its place",
         WithLinesAndTexts,
         "delete_text&0&",
         {"redraw", "cue:_remove2"},
         true},
        {"insert_text puts a marker in, without a cue",
         WithLinesAndTexts,
         "insert_text&0&C&1&1&2&2&2&",
         {"insert:0 C,1,1,2,2,2"},
         true},
        {"an edit past the list does nothing", WithLinesAndTexts, "edit_line&2&5&6&9&9&4&", {}},
        {"a delete past the list does nothing", WithLinesAndTexts, "delete_text&1&", {}},
        {"an insert past the end does nothing", {}, "insert_line&1&3&3&4&4&1&", {}},
        {"an edit at a negative place does nothing", WithLinesAndTexts, "delete_line&-1&", {}},
        {"a request word of the other direction does nothing", {}, "get_scene&", {}},
        {"a text without '&' does nothing", {}, "chat", {}},
        {"command words compare with letter case", {}, "Remove_all&", {}},
    };
    return rows;
}

// Runs the whole table twice, live and replaying. The rows expect success throughout; messages
// with a bad number have a test of their own, because they add a failure line to the events.
TEST(HandleServerMessage, EveryMessageLiveAndReplayed) {
    for (const bool replaying : {false, true}) {
        for (const Row& row : Rows()) {
            // A new client for each row keeps the state of one message from reaching the next, so
            // rows can be added or reordered freely.
            Client client;
            if (row.given)
                row.given(client.state);
            // Empties the event list after the setup, so that only what the message itself causes
            // is compared.
            client.view.Take();
            // Set only after the setup and after the list was emptied, so the starting scene is
            // the same in both runs and the flag affects the message alone.
            client.state.replay.replaying = replaying;
            const DispatchOutcome outcome = client.Receive(row.message);
            const Events expected = replaying ? WithoutSends(row.live) : row.live;
            // Names the run and the row in a failure, since the same row is checked in both runs
            // and the loop alone would not tell which one broke.
            const auto where = std::string(replaying ? "replayed: " : "live: ") + row.what;
            EXPECT_EQ(client.view.events, expected) << where;
            EXPECT_FALSE(outcome.failed) << where;
            // The outcome is compared with the same value in both runs: a live message reports the
            // pause as well, and it is up to the caller to use it.
            EXPECT_EQ(outcome.replayPause, row.pause) << where;
            EXPECT_EQ(outcome.pointerMoved, row.pointerMoved) << where;
        }
    }
}

// A chat line and a msg are what someone wrote; nothing else may nudge the window.
TEST(HandleServerMessage, OnlyChatAndMsgTellThatTextArrived) {
    // Goes through the same table, so a message added there is checked here too without another
    // list.
    for (const Row& row : Rows()) {
        Client client;
        if (row.given)
            row.given(client.state);
        client.Receive(row.message);
        // The "&" belongs to the prefix: the row with the bare text "chat" is no message at all
        // and must count as nothing arrived. For "chat&[s]&Bob&boom&" exactly one arrival is
        // expected, not one per line or cue.
        const bool written = row.message.starts_with("chat&") || row.message.starts_with("msg&");
        EXPECT_EQ(client.view.textsArrived, written ? 1 : 0) << row.what;
    }
}

// Reduces the lines to the texts they are kept as, so a whole list can be compared in one check
// that covers number, order and spelling.
std::vector<std::string> Wires(const std::vector<SceneLine>& lines) {
    std::vector<std::string> wires;
    for (const SceneLine& line : lines)
        wires.push_back(line.wire);
    return wires;
}

// The same for text markers; the type of the list picks the overload.
std::vector<std::string> Wires(const std::vector<SceneText>& texts) {
    std::vector<std::string> wires;
    for (const SceneText& text : texts)
        wires.push_back(text.wire);
    return wires;
}

// One client goes through all steps, each building on the scene left by the one before, so a new
// step in the middle changes what the later checks must expect.
TEST(HandleServerMessage, SceneStateAfterMapMessages) {
    Client c;
    WithMarkers(c.state);
    c.Receive("move_object&93015&50&60&");
    c.Receive("remove_object&93015&");  // the first one, now at 50,60
    // An assertion rather than an expectation, because the next lines index the list and would
    // read past its end if it were shorter.
    ASSERT_EQ(c.state.scene.Positions().size(), 2U);
    EXPECT_EQ(c.state.scene.Positions()[0].id, 7);
    EXPECT_EQ(c.state.scene.Positions()[1].name, "C");  // the second 93015 was never touched
    EXPECT_EQ(c.state.scene.Positions()[1].x, 3);

    // A relayed line is kept as received, a listed one as converted.
    c.Receive("drawline&007&+2&3&4&1&");
    // "007" and "+2" are still there: a line relayed singly keeps the spelling it came in.
    EXPECT_EQ(Wires(c.state.scene.Lines()), (std::vector<std::string>{"007&+2&3&4&1&"}));
    c.Receive("send_lineslist&007&+2&3&4&1&");
    // The list replaces what was there, so only one line is left, and it is written anew from its
    // numbers: "007&+2" has become "7&2".
    EXPECT_EQ(Wires(c.state.scene.Lines()), (std::vector<std::string>{"7&2&3&4&1&"}));
    // Adds a line and takes it off again; the listed line below it must survive, which shows that
    // "remove last" goes by the order of arrival.
    c.Receive("drawline&9&9&9&9&6&");
    c.Receive("remove_last_line&");
    EXPECT_EQ(Wires(c.state.scene.Lines()), (std::vector<std::string>{"7&2&3&4&1&"}));
    // A relayed line whose numbers fail still counts: "remove last" removes it first.
    c.Receive("drawline&1&x&3&4&1&");
    // The "x" is no number, yet the line takes a place in the list. Without that, the following
    // "remove_last_line&" would take away the good line instead, and this client's list would no
    // longer match the one of the host.
    ASSERT_EQ(c.state.scene.Lines().size(), 2U);
    EXPECT_FALSE(c.state.scene.Lines()[1].entry);
    c.Receive("remove_last_line&");
    EXPECT_EQ(Wires(c.state.scene.Lines()), (std::vector<std::string>{"7&2&3&4&1&"}));

    c.Receive("send_textlist& a b &1&2&3&4&6&Z&5&6&7&8&1&");
    // The blanks around "a b" belong to the text and stay, unlike the spelling of numbers. The six
    // fields per entry split the message into two markers.
    EXPECT_EQ(Wires(c.state.scene.Texts()),
              (std::vector<std::string>{" a b &1&2&3&4&6&", "Z&5&6&7&8&1&"}));
    // A negative coordinate is taken as it is, neither refused nor moved to the edge.
    c.Receive("set_pointer&-5&700&");
    ASSERT_TRUE(c.state.scene.Pointer());
    EXPECT_EQ(c.state.scene.Pointer()->x, -5);

    // Empties markers, lines and texts in one go; the pointer set just above is the
    // counterexample.
    c.Receive("remove_all&");
    EXPECT_TRUE(c.state.scene.Positions().empty());
    EXPECT_TRUE(c.state.scene.Lines().empty());
    EXPECT_TRUE(c.state.scene.Texts().empty());
    EXPECT_TRUE(c.state.scene.Pointer());  // the pointer stays
}

TEST(HandleServerMessage, ScenarioChangeKeepsPointerAndForgetsTheRest) {
    Client c;
    ShowingDust(c.state);
    WithMarkers(c.state);
    WithLinesAndTexts(c.state);
    c.state.scene.SetPointer({4, 5});

    c.Receive("set_scene&de_aztec");  // missing: the former name stays, its picture hidden
    EXPECT_EQ(c.state.scene.Scenario(), "de_dust");
    EXPECT_FALSE(c.state.scene.PictureShown());
    EXPECT_TRUE(c.state.scene.Positions().empty());
    EXPECT_TRUE(c.state.scene.Lines().empty());
    EXPECT_TRUE(c.state.scene.Texts().empty());
    EXPECT_TRUE(c.state.scene.Pointer());

    // An unreadable picture is treated like a missing one as far as the name goes: "de_dust" stays
    // the scenario's name though its picture is hidden.
    c.Receive("set_scene&kaputt");
    EXPECT_EQ(c.state.scene.Scenario(), "de_dust");
    // With the name still kept, the next message would match it and just show the hidden picture
    // again. Forgetting it forces the way through loading, after which name and picture must both
    // be back.
    c.state.scene.ForgetScenarioName();  // as a new recording does
    c.Receive("set_scene&de_dust");
    EXPECT_EQ(c.state.scene.Scenario(), "de_dust");
    EXPECT_TRUE(c.state.scene.PictureShown());
}

TEST(HandleServerMessage, NamesFromSessionAndRename) {
    Client c;
    // The host's name for this client replaces the one it logged in with, here "Anna" by
    // "(1)Anna". From then on renames are matched against the new one.
    c.Receive("session&Runde&(1)Anna&");
    EXPECT_EQ(c.state.myName, "(1)Anna");
    // Somebody else's rename must leave our name alone; the last two fields are the old and the
    // new name.
    c.Receive("rename&[s] ** Bob hat sich in Bobby umbenannt.&Bob&Bobby&");
    EXPECT_EQ(c.state.myName, "(1)Anna");
    c.Receive("rename&[s] ** (1)anna hat sich in X umbenannt.&(1)anna&X&");
    EXPECT_EQ(c.state.myName, "(1)Anna");  // letter case counts
    c.Receive("rename&[s] ** (1)Anna hat sich in Anne umbenannt.&(1)Anna&Anne&");
    EXPECT_EQ(c.state.myName, "Anne");
}

// The hook writes into the same list as the view, which is what makes the order "recorded first,
// then applied" visible. The second message has an unknown command word: it has no effect, yet it
// is recorded whole.
TEST(HandleServerMessage, RecordsEveryTextBeforeApplyingIt) {
    Client c;
    c.dispatcher.SetRecordHook(
        [&](std::string_view text) { c.view.events.push_back("record:" + std::string(text)); });
    c.Receive("enter&[s] ** Bob hat die Session betreten.");
    c.Receive("unknown&two&messages&in&one&read");
    EXPECT_EQ(c.view.events,
              (Events{"record:enter&[s] ** Bob hat die Session betreten.",
                      "blue:[s] ** Bob hat die Session betreten.", "send:get_userlist&",
                      "cue:_enter", "record:unknown&two&messages&in&one&read"}));
}

// Recordings are read by the original program too: an edit goes into them as what an older copy
// in the same session received, its list emptied and then sent whole as it now stands.
TEST(HandleServerMessage, RecordsAnEditAsTheListAnew) {
    // The starting lines and texts are put in without messages, so the hook does not see them and
    // the recording holds only the edits.
    Client c;
    WithLinesAndTexts(c.state);
    Events recorded;
    c.dispatcher.SetRecordHook([&](std::string_view text) { recorded.emplace_back(text); });
    c.Receive("edit_line&0&1&2&3&4&6&");
    c.Receive("delete_text&0&");
    // There are two lines, so place 9 does not exist. The edit is refused and must leave no trace
    // in the recording either, since an emptied and resent list would stand for a change that
    // never happened.
    c.Receive("insert_line&9&1&1&1&1&1&");  // outside the list: nothing to record
    EXPECT_EQ(recorded, (Events{"remove_lines&", "send_lineslist&1&2&3&4&6&5&6&7&8&2&",
                                "remove_text&", "send_textlist&"}));

    // Replayed, the recording ends with the same board.
    Client replay;
    // The replay needs the same starting board, though the recorded messages rebuild both lists
    // completely: each list is emptied before it is sent whole.
    WithLinesAndTexts(replay.state);
    replay.state.replay.replaying = true;
    for (const std::string& message : recorded)
        replay.Receive(message);
    EXPECT_EQ(Wires(replay.state.scene.Lines()), Wires(c.state.scene.Lines()));
    EXPECT_TRUE(replay.state.scene.Texts().empty());
}

// The host of the join chain: one reply per request, as a fresh session with a scene.
std::string HostReply(std::string_view request, std::string_view scenario) {
    // Matched by its beginning, because name and password follow the command word. The requests
    // below have no variable part and are compared whole.
    if (request.starts_with("auth_beta4&"))
        return "session&Abendrunde&Anna&";
    if (request == "enter&")
        return "enter&[s] ** Anna hat die Session betreten.";
    if (request == "get_userlist&")
        return "send_userlist&@Anna&";
    // The scenario comes from the test. An empty one gives "set_scene&", the answer of a host that
    // shows no scenario.
    if (request == "get_scene&")
        return "set_scene&" + std::string(scenario);
    if (request == "get_objectlist&")
        return "send_objectlist&93015&120&340&Alpha&CT&";
    if (request == "get_lineslist&")
        return "send_lineslist&1&2&3&4&1&";
    if (request == "get_textlist&")
        return "send_textlist&Hier&1&2&3&4&6&";
    if (request == "get_pointer&")
        return "set_pointer&5&6&";
    // An empty text means no reply. "get_picture&" and the greeting end here, so this host behaves
    // like one that ignores both, and the tests must answer them or let the time run out.
    return {};
}

// Feeds the host's first word, then answers every request until the client asks no more, each
// answer after the messages before it; the request `unanswered` goes unanswered, as
// get_pointer does at a host without a pointer. Pipelined as the connection does it: a message
// whose end only the next one shows is announced as begun before it is handled.
Events RunJoinChain(Client& c, std::string_view scenario, std::string first = "auth_beta4&",
                    bool pipelined = false, std::string_view unanswered = {}) {
    // Collects the requests without their "send:" mark, in the order they were sent; the other
    // events are dropped as the list is emptied.
    Events requests;
    std::deque<std::string> toClient{std::move(first)};
    const auto answer = [&] {
        for (const auto& e : c.view.Take()) {
            if (!e.starts_with("send:"))
                continue;
            // Cuts off "send:", five characters. The request is noted before the check for the
            // unanswered one, so a request that the host ignores is still the last in the result.
            requests.push_back(e.substr(5));
            if (requests.back() == unanswered)
                continue;
            if (auto reply = HostReply(requests.back(), scenario); !reply.empty())
                toClient.push_back(std::move(reply));
        }
    };
    // Ends once no reply is waiting and the last message caused no further request. New replies go
    // to the back, which keeps them in the order of the requests, as on one connection.
    while (!toClient.empty()) {
        const std::string message = std::move(toClient.front());
        toClient.pop_front();
        const auto command = FindCommand(SplitCommand(message).command);
        // Only a message of open shape, one that does not show its own end, is announced before it
        // is handled. A closed one is recognised as complete by itself and gains nothing from it.
        if (pipelined && command && !ShapeOf(*command, Direction::ToClient).IsClosed()) {
            c.dispatcher.MessageBegun(*command);
            // Requests sent on the announcement are answered now, so their replies queue up before
            // the message that caused them has been handled. That is the situation in which a
            // reply may turn out unwanted.
            answer();
        }
        c.Receive(message);
        answer();
    }
    return requests;
}

TEST(JoinChain, FromAuthenticationToThePointer) {
    // Both ways must give the same requests in the same order. A request already sent on the
    // announcement must therefore not go out a second time when the message is handled.
    for (const bool pipelined : {false, true}) {
        SCOPED_TRACE(pipelined ? "pipelined" : "one by one");
        Client c;
        // The pointer's answer completes the chain: the greeting follows at once.
        EXPECT_EQ(RunJoinChain(c, "de_dust", "auth_beta4&", pipelined),
                  (Events{"auth_beta4&Anna&geheim&", "enter&", "get_userlist&", "get_scene&",
                          "get_objectlist&", "get_lineslist&", "get_textlist&", "get_pointer&",
                          GreetingMessage()}));
        EXPECT_EQ(c.state.scene.Scenario(), "de_dust");
        // Follows from two replies together: the session gives the name "Anna", and the user list
        // has it as "@Anna".
        EXPECT_TRUE(c.state.IsOperator());
        EXPECT_EQ(c.state.scene.Positions().size(), 1U);
        EXPECT_EQ(c.state.scene.Lines().size(), 1U);
        EXPECT_EQ(c.state.scene.Texts().size(), 1U);
        EXPECT_TRUE(c.state.scene.Pointer());

        // Another participant arrives: the chain restarts at the user list and ends at the
        // unchanged scenario without reloading anything, and without greeting again.
        EXPECT_EQ(
            RunJoinChain(c, "de_dust", "enter&[s] ** Bob hat die Session betreten.", pipelined),
            (Events{"get_userlist&", "get_scene&"}));
        // Still the one marker from the first run: the scenario named again was the one shown, so
        // nothing was destroyed or fetched anew.
        EXPECT_EQ(c.state.scene.Positions().size(), 1U);
    }
}

// A chain that ends early is done as well: the greeting follows.
TEST(JoinChain, WithoutScenarioEndsAtTheUserList) {
    // An empty scenario leaves nothing to load and nothing to ask for, so "get_scene&" is the last
    // request of the chain and the greeting follows directly.
    Client c;
    EXPECT_EQ(RunJoinChain(c, ""), (Events{"auth_beta4&Anna&geheim&", "enter&", "get_userlist&",
                                           "get_scene&", GreetingMessage()}));
    EXPECT_EQ(c.state.users.Entries(), (std::vector<std::string>{"@Anna"}));
}

// A missing picture is asked for; a host that does not answer (an original one ignores the
// request) leaves it missing after the wait, and the greeting follows.
TEST(JoinChain, MissingPictureStopsBeforeThePositions) {
    Client c;
    EXPECT_EQ(RunJoinChain(c, "de_aztec"),
              (Events{"auth_beta4&Anna&geheim&", "enter&", "get_userlist&", "get_scene&",
                      "get_picture&de_aztec&"}));
    c.view.Take();
    // The scripted host gives no answer to "get_picture&", so the wait has to run out. Only then
    // does the red line appear; it is not shown when the request goes out.
    c.clock.ms += ServerMessageDispatcher::kPictureAnswerMs;
    c.dispatcher.CheckPictureWait(0);
    // The end of the picture's wait is what completes the chain. Checked in this order, the
    // greeting goes out in the same round, after the red line.
    c.dispatcher.CheckGreeting();
    EXPECT_EQ(c.view.Take(),
              (Events{"picture:unanswered,de_aztec", "red:*** Szenario-Datei nicht gefunden.",
                      "send:" + GreetingMessage()}));
    EXPECT_EQ(c.state.scene.Scenario(), "");
}

// Pipelined, the positions of a scenario that turns out not to load were already asked for
// (nothing was loaded yet, so any new scenario would have loaded): their answer is dropped
// unseen, and the chain ends where it ends one by one. Likewise the answer after a list that
// failed on a bad number.
TEST(JoinChain, AnAnswerAskedForTooEarlyIsDroppedWhenUnwanted) {
    for (const std::string_view scenario : {"de_aztec", ""}) {
        SCOPED_TRACE(scenario);
        Client c;
        Events recorded;
        c.dispatcher.SetRecordHook([&](std::string_view text) { recorded.emplace_back(text); });
        // The greeting waits for the dropped answer, the last one outstanding, and for the
        // picture's wait.
        Events expected{"auth_beta4&Anna&geheim&", "enter&", "get_userlist&", "get_scene&",
                        "get_objectlist&"};
        // The cases part here. For "de_aztec" the picture is still awaited, which holds the
        // greeting back; with no scenario the dropped list was the last thing outstanding, and the
        // greeting goes out.
        if (!scenario.empty())
            expected.push_back("get_picture&" + std::string(scenario) + "&");
        else
            expected.push_back(GreetingMessage());
        EXPECT_EQ(RunJoinChain(c, scenario, "auth_beta4&", true), expected);
        EXPECT_TRUE(c.state.scene.Positions().empty());
        // The dropped position list was not recorded: the last recorded text is the scenario
        // message before it. A recording would otherwise show positions that the client never had.
        EXPECT_EQ(recorded.back(), "set_scene&" + std::string(scenario));
        // Only that one answer is dropped.
        c.Receive("send_objectlist&1&2&3&A&CT&");
        EXPECT_EQ(c.state.scene.Positions().size(), 1U);
    }

    Client c;
    // Announcing the line list sends the request for the texts at once. The list then fails at
    // "x", where one by one the texts would not have been asked for, so their answer is unwanted.
    // The same answer arriving a second time is applied.
    c.dispatcher.MessageBegun(Command::SendLineslist);
    EXPECT_EQ(c.view.Take(), Events{"send:get_textlist&"});
    c.Receive("send_lineslist&1&2&x&4&1&");
    c.Receive("send_textlist&T&1&2&3&4&1&");
    EXPECT_TRUE(c.state.scene.Texts().empty());
    c.Receive("send_textlist&T&1&2&3&4&1&");
    EXPECT_EQ(c.state.scene.Texts().size(), 1U) << "only the one answer is dropped";
}

// The chain runs from a new connection until its last answer came, the greeting's being none
// of its own; a host that leaves a request of it unanswered leaves it running.
TEST(JoinChain, RunsUntilItsLastAnswerCame) {
    struct Case {
        std::string_view scenario;
        std::string_view unanswered;
        bool running;
    };
    for (const Case& k :
         {Case{"de_dust", "", false}, Case{"", "", false}, Case{"de_dust", "get_pointer&", true},
          Case{"de_dust", "get_lineslist&", true}}) {
        SCOPED_TRACE(std::string(k.scenario) + " " + std::string(k.unanswered));
        Client c;
        // A new dispatcher counts the chain as running before the first message has come, so "not
        // running" means finished and not "not yet begun".
        EXPECT_TRUE(c.dispatcher.ChainRunning());
        RunJoinChain(c, k.scenario, "auth_beta4&", false, k.unanswered);
        // The greeting is sent in the first two cases and gets no answer from this host, yet the
        // chain is over. An unanswered "get_pointer&" or "get_lineslist&" leaves it running.
        EXPECT_EQ(c.dispatcher.ChainRunning(), k.running);
        // Starts over for a new connection, whether the chain before it had finished or was stuck.
        c.dispatcher.Restart();
        EXPECT_TRUE(c.dispatcher.ChainRunning());
    }
}

// While replaying, or for a scenario named while another is shown, nothing goes out early.
TEST(JoinChain, NothingGoesOutEarlyWhereItCouldMatter) {
    Client replaying;
    replaying.state.replay.replaying = true;
    replaying.dispatcher.MessageBegun(Command::Enter);
    EXPECT_TRUE(replaying.view.Take().empty());

    Client showing;
    ShowingDust(showing.state);
    showing.view.Take();
    // At this point only the command is known, not the scenario's name. It may be the one already
    // shown, and then no positions must be asked for, so the request has to wait for the whole
    // message.
    showing.dispatcher.MessageBegun(Command::SetScene);
    EXPECT_TRUE(showing.view.Take().empty());
    // A chat line leads to no request, so there is nothing to send early for it either.
    showing.dispatcher.MessageBegun(Command::Chat);
    EXPECT_TRUE(showing.view.Take().empty());
}

// The join chain at 1000 ms, against a host with or without a pointer; gives what the client
// sent.
Events JoinAtASecond(Client& c, bool pointer) {
    // The clock stays at 1000 during the whole chain, so the deadlines in the tests can be written
    // as 1000 plus the wait in question.
    c.clock.ms = 1000;
    return RunJoinChain(c, "de_dust", "auth_beta4&", false, pointer ? "" : "get_pointer&");
}

bool Greets(Client& c) {
    // Takes the events out of the view, so a greeting is reported once; a second call without new
    // events gives false.
    const Events sent = c.view.Take();
    return std::find(sent.begin(), sent.end(), "send:" + GreetingMessage()) != sent.end();
}

// The greeting goes out once the chain is done, never before: with the pointer's answer, or a
// while after the text list from a host without a pointer, not while a request is outstanding,
// and not right after an open tail of our own. Once per connection.
TEST(Greeting, GoesOutOnceTheJoinChainIsDone) {
    constexpr int64_t wait = ServerMessageDispatcher::kPointerAnswerWaitMs;
    {
        SCOPED_TRACE("a host without a pointer");
        Client c;
        EXPECT_EQ(JoinAtASecond(c, false).back(), "get_pointer&");
        // The wait counts from the text list, which came at 1000. One millisecond before its end
        // nothing may go out, at its end the greeting must.
        EXPECT_EQ(c.dispatcher.GreetingDeadlineMs(), 1000 + wait);
        c.clock.ms = 1000 + wait - 1;
        c.dispatcher.CheckGreeting();
        EXPECT_FALSE(Greets(c));
        c.clock.ms = 1000 + wait;
        c.dispatcher.CheckGreeting();
        EXPECT_TRUE(Greets(c));
        // Another arrival sets off the chain's requests again. Even ten waits later there must be
        // no second greeting.
        c.Receive("enter&[s] ** Bob hat die Session betreten.");
        c.Receive("send_userlist&@Anna&Bob&");
        c.clock.ms += 10 * wait;
        c.dispatcher.CheckGreeting();
        EXPECT_FALSE(Greets(c)) << "once per connection";
    }
    {
        SCOPED_TRACE("an open tail sent just before");
        Client c;
        c.clock.ms = 900;
        // The text has no closing "&", so its end is open. It was sent at 900 and the join ends at
        // 1000, but the pause counts from the text: the deadline is 900 plus the pause, and until
        // then the pointer's answer alone does not release the greeting.
        c.dispatcher.NoteSent("chat&Anna&hallo");
        const Events sent = JoinAtASecond(c, true);
        EXPECT_EQ(sent.back(), "get_pointer&");
        EXPECT_EQ(c.dispatcher.GreetingDeadlineMs(),
                  900 + ServerMessageDispatcher::kAfterOpenTailMs);
        c.clock.ms = 900 + ServerMessageDispatcher::kAfterOpenTailMs;
        c.dispatcher.CheckGreeting();
        EXPECT_TRUE(Greets(c));
    }
    {
        SCOPED_TRACE("a request sent after the text list");
        Client c;
        JoinAtASecond(c, false);
        c.dispatcher.NoteSent("get_scene&");  // LogTrace starts recording
        // A deadline of -1 means that no time is set. With "get_scene&" outstanding, waiting
        // longer does not help; the greeting hangs on the answer, as the check at twice the wait
        // shows.
        EXPECT_EQ(c.dispatcher.GreetingDeadlineMs(), -1);
        c.clock.ms = 1000 + 2 * wait;
        c.dispatcher.CheckGreeting();
        EXPECT_FALSE(Greets(c));
        c.Receive("set_scene&de_dust");
        EXPECT_TRUE(Greets(c)) << "its answer shows the pointer's never comes";
    }
}

// A host that stops answering during the join is never greeted; neither is anything in a
// replay.
TEST(Greeting, NeverWhenTheChainStallsNorInAReplay) {
    // Each case stops the chain at a different request. The last request sent is then the
    // unanswered one, and even at 100,000 ms there is neither a greeting nor a deadline for one.
    for (const std::string_view unanswered : {"get_userlist&", "get_scene&", "get_lineslist&"}) {
        Client c;
        c.clock.ms = 1000;
        EXPECT_EQ(RunJoinChain(c, "de_dust", "auth_beta4&", false, unanswered).back(), unanswered);
        c.clock.ms = 100'000;
        c.dispatcher.CheckGreeting();
        EXPECT_FALSE(Greets(c)) << unanswered;
        EXPECT_EQ(c.dispatcher.GreetingDeadlineMs(), -1) << unanswered;
    }

    Client replaying;
    replaying.state.replay.replaying = true;
    // These would complete a live chain and tell what the host is. In a replay they do neither: no
    // greeting goes out, and the host's kind stays unknown despite the "hello&plans&".
    for (const char* message : {"send_textlist&", "set_pointer&1&2&", "hello&plans&"})
        replaying.Receive(message);
    replaying.clock.ms = 100'000;
    replaying.dispatcher.CheckGreeting();
    EXPECT_FALSE(Greets(replaying));
    EXPECT_EQ(replaying.dispatcher.GreetingDeadlineMs(), -1);
    EXPECT_EQ(replaying.state.host.kind, HostFeatures::Kind::Unknown);
}

// The host's greeting makes it one of ours, with its words; none in time, one of the original
// program. Only an answer to our own greeting counts, the first well-formed one, also late; it
// is never recorded, and a new connection forgets it.
TEST(Greeting, TheAnswerOrItsAbsenceTellsWhatTheHostIs) {
    using Kind = HostFeatures::Kind;
    constexpr int64_t timeout = ServerMessageDispatcher::kGreetingAnswerMs;

    Client early;
    early.Receive("hello&plans&");
    EXPECT_EQ(early.state.host.kind, Kind::Unknown) << "no greeting of ours to answer";

    Client silent;
    EXPECT_EQ(JoinAtASecond(silent, true).back(), GreetingMessage());
    // Once the greeting is out, the same deadline stands for the wait for its answer.
    EXPECT_EQ(silent.dispatcher.GreetingDeadlineMs(), 1000 + timeout);
    silent.clock.ms = 1000 + timeout - 1;
    silent.dispatcher.CheckGreeting();
    EXPECT_EQ(silent.state.host.kind, Kind::Unknown);
    // The capital letter makes the answer malformed. It is ignored, does not stop the wait, and
    // the host counts as an original one when the time is up.
    silent.Receive("hello&Plans&");  // no greeting by the rules
    silent.clock.ms = 1000 + timeout;
    silent.dispatcher.CheckGreeting();
    EXPECT_EQ(silent.state.host.kind, Kind::Original);
    EXPECT_EQ(silent.dispatcher.GreetingDeadlineMs(), -1);
    // The verdict by silence is not final: a well-formed answer still turns the host's kind from
    // original to ours.
    silent.Receive("hello&plans&");
    EXPECT_EQ(silent.state.host.kind, Kind::Ours) << "late, but ours";

    Client ours;
    Events recorded;
    ours.dispatcher.SetRecordHook([&](std::string_view text) { recorded.emplace_back(text); });
    JoinAtASecond(ours, true);
    // Forgets the messages of the join, which were recorded, so that the list afterwards shows
    // whether the greeting's answers were.
    recorded.clear();
    ours.Receive("hello&plans,zoom&");
    // A second answer changes nothing; the words stay those of the first one.
    ours.Receive("hello&other&");
    EXPECT_EQ(ours.state.host.kind, Kind::Ours);
    EXPECT_EQ(ours.state.host.words, (std::vector<std::string>{"plans", "zoom"}));
    EXPECT_TRUE(ours.state.host.Has("plans"));
    // Words are compared whole: "plan" is only the beginning of "plans" and does not count.
    EXPECT_FALSE(ours.state.host.Has("plan"));
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(ours.dispatcher.GreetingDeadlineMs(), -1);
    // An answer in time removes the deadline, so passing the timeout later must not turn the host
    // into an original one.
    ours.clock.ms = 1000 + 2 * timeout;
    ours.dispatcher.CheckGreeting();
    EXPECT_EQ(ours.state.host.kind, Kind::Ours);

    ours.dispatcher.Restart();
    EXPECT_EQ(ours.state.host.kind, Kind::Unknown);
    EXPECT_TRUE(ours.state.host.words.empty());
}

struct BadRow {
    std::string message;
    Events events;  // what was done before the bad field, then the failure line
    // Written with its quotation marks, as it appears in the error text. For an empty field that
    // matters: searching for two quotes finds something definite, while an empty text would be
    // found in every message.
    std::string_view badField;
};

TEST(HandleServerMessage, NoNumberStopsTheMessageAndIsReportedOnce) {
    // Covers letters, an inner blank, a number out of range, an empty field and an entry cut
    // short, whose missing field is reported as empty. Entries of a list before the bad one stay
    // applied, and the request that normally follows the list is not sent.
    const BadRow rows[] = {
        {"move_object&x1&5&6&", {}, "\"x1\""},
        {"move_object&93015&&6&", {}, "\"\""},
        {"remove_object&&", {}, "\"\""},
        {"set_pointer&412&2 3&", {}, "\"2 3\""},
        {"add_object&093015&12a&340&Alpha&CT&", {}, "\"12a\""},
        {"send_objectlist&1&2&3&A&CT&9&zz&1&B&TT&", {"marker:1,2,3,A,CT", "cue:_add"}, "\"zz\""},
        {"send_objectlist&1&2&3&A&CT&9&", {"marker:1,2,3,A,CT", "cue:_add"}, "\"\""},
        {"send_lineslist&1&2&3&4&1&1&2&99999999999&4&1&", {"paint:1,2,3,4,1"}, "\"99999999999\""},
        {"send_textlist&T&1&x&3&4&1&", {}, "\"x\""},
        // Kept, so that "remove last" removes them first; they show nothing.
        {"drawline&1&2&3&-&1&", {"paint:? 1&2&3&-&1&"}, "\"-\""},
        {"drawtext&T&1&2&3&&1&", {"text:? T&1&2&3&&1&"}, "\"\""},
    };
    for (const auto& row : rows) {
        Client c;
        // The markers give the move and removal rows something to act on, so their empty event
        // lists show that the bad field stopped the change and not the lack of a marker.
        WithMarkers(c.state);
        c.view.Take();
        const DispatchOutcome outcome = c.Receive(row.message);
        EXPECT_TRUE(outcome.failed) << row.message;
        EXPECT_NE(outcome.error.find(row.badField), std::string::npos) << outcome.error;
        ASSERT_FALSE(c.view.events.empty()) << row.message;
        // The failure line has to come last, after what was still applied. It is taken off so that
        // the rest can be compared with the row, and is then checked to be the outcome's own text
        // in red.
        const std::string failure = c.view.events.back();
        c.view.events.pop_back();
        EXPECT_EQ(c.view.events, row.events) << row.message;
        EXPECT_EQ(failure, "red:*** " + outcome.error) << row.message;
    }

    // A bad relayed line is kept as received; nothing is painted or played.
    Client c;
    c.Receive("drawline&1&2&3&-&1&");
    EXPECT_EQ(Wires(c.state.scene.Lines()), (std::vector<std::string>{"1&2&3&-&1&"}));
}

TEST(HandleServerMessage, FailureQuotesAreShortAndBlank) {
    Client c;
    // The field starts with a line break and goes on with 5000 digits. The quoted part must be
    // cut, keeping the whole text below 120 characters, and the break must not reach the chat,
    // where it could begin a line of its own.
    const std::string flood(5000, '9');
    const auto outcome = c.Receive("remove_object&\r\n" + flood + "&");
    ASSERT_TRUE(outcome.failed);
    EXPECT_LT(outcome.error.size(), 120U);
    EXPECT_EQ(c.view.events.back().find('\n'), std::string::npos);
}

TEST(HandleServerMessage, FailureLinesAreLimitedAndCounted) {
    Client c;
    // All ten messages are reported as failed to the caller; only the lines in the chat are
    // limited, to three here, and the other seven are counted.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(c.Receive("remove_object&x&").failed);
    EXPECT_EQ(c.view.Take().size(), 3U);

    c.clock.ms = 400;
    c.Receive("msg&[s] ** ruhig");
    EXPECT_EQ(c.view.Take(), (Events{"blue:[s] ** ruhig"}));  // the window still runs

    // The count appears with the first message handled after the window has ended, here a plain
    // "msg", and stands before that message's own line.
    c.clock.ms = 1000;
    c.Receive("msg&[s] ** weiter");
    EXPECT_EQ(c.view.Take(),
              (Events{"red:*** 7 weitere fehlerhafte Nachrichten vom Host nicht angezeigt.",
                      "blue:[s] ** weiter"}));

    // The count was told and starts anew, so this failure is shown in full with its field instead
    // of being added to the seven.
    c.Receive("remove_object&y&");
    const Events afterwards = c.view.Take();
    ASSERT_EQ(afterwards.size(), 1U);
    EXPECT_NE(afterwards[0].find("\"y\""), std::string::npos);
}

}  // namespace
}  // namespace kartoplan
