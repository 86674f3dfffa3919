/*
 * Checks how a stream of messages with no mark between one and the next is cut back into single
 * messages, for both directions. Bytes go through a Receiver, which hands them to a framer with a
 * time the test chooses and records what the callback delivers; CutWhole does the same for a
 * complete text in one call. Feed delivers what is already certain, Flush what has waited long
 * enough, and End forces out an open rest, so a test that leaves End out checks what comes without
 * waiting. The framer carries state from call to call: held bytes, requests noted with NoteSent
 * and the peer's first greeting. Hence the cases build a fresh Receiver, and NoteSent has to come
 * before the answer is fed.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "protocol/message_catalogue.h"
#include "protocol/message_codec.h"
#include "protocol/message_framer.h"

namespace kartoplan {
namespace {

using Messages = std::vector<std::string>;

// 64 MiB, far above the largest text fed here (the list of 100000 lines is a few MiB), so the
// limit plays a part only in the test that passes a small one.
constexpr std::size_t kLarge = 64u << 20;

// Nothing is put between the messages: finding the boundary from the command words and the field
// counts is the framer's task.
std::string Join(const Messages& messages) {
    std::string text;
    for (const auto& m : messages)
        text += m;
    return text;
}

// A framer with a recorded output and an injected clock. Every delivery is checked to come with
// the command of its own word, which the host dispatches on without looking it up again.
struct Receiver {
    explicit Receiver(Direction d, std::size_t limit = kLarge) : framer(d, limit) {}

    // Returns the framer's verdict, which is false once the peer is over the limit. With the
    // default time, successive calls happen at the same moment, so no quiet time passes between
    // reads.
    bool Feed(std::string_view bytes, int64_t now = 0) {
        return framer.Feed(bytes, now, [this](std::string_view m) { Take(m); });
    }
    void Flush(int64_t now, bool force = false) {
        // With force the waiting time does not count; End uses this at time 0 to stand for the end
        // of the stream.
        framer.FlushIfQuiet(
            now, [this](std::string_view m) { Take(m); }, force);
    }
    void End() { Flush(0, true); }
    void Take(std::string_view m) {
        // Delivering() is compared inside the callback, while the framer is handing over this very
        // message. An EXPECT, not an ASSERT, lets the message still be recorded after a mismatch.
        EXPECT_EQ(FindCommand(SplitCommand(m).command), framer.Delivering()) << m;
        // Copies the text into a string of its own, so the record does not depend on the buffer
        // behind the view.
        got.emplace_back(m);
    }

    MessageFramer framer;
    Messages got;
};

// Takes the whole text as complete: an open tail at its end is delivered too, with no clock and no
// flush, as "set_scene&x" shows in the tests below.
Messages CutWhole(std::string_view text, Direction d) {
    Messages got;
    MessageFramer::CutText(text, d, [&](std::string_view m) { got.emplace_back(m); });
    return got;
}

// One real message of every command our own client sends, tails with awkward endings.
const Messages& ClientMessages() {
    // The texts run into one another without a separator when joined, so each must be exactly one
    // complete message as sent. The tests pair each entry with each other one and with itself; an
    // entry that holds two messages or half of one breaks them all.
    static const Messages messages = {
        "auth_beta4&Anna&geheim&",
        "auth_beta4&enter&chat&",  // a name and password equal to command words
        "enter&",
        "get_userlist&",
        "get_scene&",
        "get_objectlist&",
        "get_lineslist&",
        "get_textlist&",
        "get_pointer&",
        "chat&Anna&wir gehen mehrere",  // ends in "re": "re" + "move_object"
        "chat&Bob&enter",
        "chat&Bob&",
        "rename&remove",
        "set_mode&+Bob&editor&",
        "kick&*Carl",
        "set_scene&de_dust",
        "set_scene&",
        "add_object&100&200&kick&CT&",
        "move_object&93015&10&20&",
        "remove_object&93015&",
        "set_pointer&412&230&",
        "drawline&1&2&3&4&5&",
        "drawtext&chat&1&2&3&4&6&",
        "remove_lines&",
        "remove_text&",
        "remove_last_line&",
        "remove_last_text&",
        "remove_all&",
    };
    return messages;
}

// One real message of every command our own host sends, lists of every kind among them.
const Messages& HostMessages() {
    // The entries with lists cover both the empty list and several items, and some markers and
    // users are named like commands ("chat", "enter", "remove_all") so that position, not the
    // word, has to decide. The \xfc, \xdf and \xe4 style escapes are single bytes above 127, which
    // must pass through unchanged.
    static const Messages messages = {
        "auth_beta4&",
        "session&Training&(1)Anna&",
        "error&[07.03.2003 21:05:09] *** Das Passwort f\xfcr diese Session war nicht korrekt!",
        "enter&[07.03.2003 21:05:09] ** Anna hat die Session betreten.",
        "leave&[07.03.2003 21:05:09] ** Bob hat die Session verlassen",
        "send_userlist&@Anna&*Bob&+Carl&Dora&",
        "send_userlist&",
        "set_scene&de_dust",
        "set_scene&",
        "send_objectlist&93015&10&20&Anna&CT&7&30&40&chat&TT&",
        "send_objectlist&",
        "send_lineslist&1&2&3&4&1&-5&6&7&8&3&",
        "send_lineslist&",
        "send_textlist&T\xfcr&1&2&3&4&1&chat&5&6&7&8&2&enter&1&2&3&4&5&&9&9&9&9&6&",
        "send_textlist&",
        "set_pointer&412&230&",
        "chat&[07.03.2003 21:05:09]&Anna&remove_all&",
        "msg&[07.03.2003 21:05:09] *** Die Anzahl der Positionen ist auf 16 beschr\xe4nkt.",
        "add_object&093015&10&20&Anna&CT&",
        "move_object&93015&11&21&",
        "remove_object&93015&",
        "drawline&1&2&3&4&3&",
        "drawtext&get_scene&1&2&3&4&2&",
        "remove_lines&",
        "remove_text&",
        "remove_last_line&",
        "remove_last_text&",
        "remove_all&",
        "set_mode&[07.03.2003 21:05:09] ** Anna macht Bob zum Editor.",
        "rename&[07.03.2003 21:05:09] ** Bob hat sich in Bert umbenannt.&Bob&Bert&",
        "kick&[07.03.2003 21:05:09] ** Anna hat Bob gekickt.&Bob&",
    };
    return messages;
}

struct Stream {
    Direction direction;
    // A reference, not a copy: it is valid because both tables are function statics that live
    // until the program ends. A Stream built on a temporary vector would dangle.
    const Messages& messages;
};

std::vector<Stream> BothStreams() {
    return {{Direction::ToHost, ClientMessages()}, {Direction::ToClient, HostMessages()}};
}

TEST(MessageFramerCatalogue, OnlyMoveObjectNestsInAnotherCommandWord) {
    // The framer settles this one nesting with a look-ahead; any other pair would need its own.
    for (const Command outer : AllCommands()) {
        for (const Command inner : AllCommands()) {
            const auto o = CommandWord(outer);
            const auto i = CommandWord(inner);
            // Only a word at the end of another one matters, since both then stand before the same
            // "&". "remove_object" (13 characters) ends with "move_object" (11), so after a tail
            // the bytes can be read as "remove_object&" or as a tail ending in "re" and then
            // "move_object&".
            if (outer == inner || i.size() >= o.size() || !o.ends_with(i))
                continue;
            EXPECT_EQ(outer, Command::RemoveObject) << o << " ends with " << i;
            EXPECT_EQ(inner, Command::MoveObject) << o << " ends with " << i;
        }
    }
}

// Tries each ordered pair of messages in one direction, a message followed by itself included, and
// cuts the pair at each byte position into two reads. The result must not depend on where a read
// happens to end, be it inside a command word, a number or just before an "&".
TEST(MessageFramer, EveryPairOfRealMessagesAtEverySplitPoint) {
    for (const auto& stream : BothStreams()) {
        for (const auto& first : stream.messages) {
            for (const auto& second : stream.messages) {
                const std::string text = first + second;
                // Both ends are included: split 0 makes the first read empty and split text.size()
                // the second, so an empty read must change nothing.
                for (std::size_t split = 0; split <= text.size(); ++split) {
                    Receiver r(stream.direction);
                    r.Feed(std::string_view(text).substr(0, split));
                    r.Feed(std::string_view(text).substr(split));
                    // Needed when the second message has an open end: "kick&*Carl" has no closing
                    // "&" and would otherwise still be waiting.
                    r.End();
                    // The parentheses keep the comma inside the braces from splitting the macro's
                    // arguments. ASSERT ends the test at the first wrong split instead of
                    // reporting thousands that follow from the same cause.
                    ASSERT_EQ(r.got, (Messages{first, second})) << "split at " << split;
                }
            }
        }
    }
}

TEST(MessageFramer, WholeSequenceByteByByteAndInOneRead) {
    for (const auto& stream : BothStreams()) {
        const auto text = Join(stream.messages);
        EXPECT_EQ(CutWhole(text, stream.direction), stream.messages);

        Receiver r(stream.direction);
        // The view points at the loop's own c, which is gone after the iteration, so bytes the
        // framer holds back must be copied by it.
        for (const char c : text)
            r.Feed(std::string_view(&c, 1));
        r.End();
        EXPECT_EQ(r.got, stream.messages);
    }
}

// A message with a fixed number of fields is out at its last "&", a tail or a list only when the
// next message is recognised. After "send_lineslist&1&2&3&4&1&" another line of five numbers may
// follow, so it waits; a single "r" cannot begin a number and ends it. In a user list "ent" may
// still be a name, and only the full "enter&" ends the list.
TEST(MessageFramer, ClosedMessagesAreDeliveredAtTheirLastAmpersand) {
    struct Case {
        Direction direction;
        std::string_view bytes;
        Messages now;  // delivered by Feed alone, without waiting
    };
    const Case cases[] = {
        {Direction::ToHost,
         "set_pointer&1&2&set_pointer&3&4&",
         {"set_pointer&1&2&", "set_pointer&3&4&"}},
        {Direction::ToHost, "enter&get_userlist&", {"enter&", "get_userlist&"}},
        {Direction::ToHost, "chat&Anna&hi", {}},
        {Direction::ToHost, "chat&Anna&hienter&", {"chat&Anna&hi", "enter&"}},
        {Direction::ToClient,
         "move_object&1&2&3&remove_all&",
         {"move_object&1&2&3&", "remove_all&"}},
        {Direction::ToClient, "send_lineslist&1&2&3&4&1&", {}},
        {Direction::ToClient, "send_lineslist&1&2&3&4&1&r", {"send_lineslist&1&2&3&4&1&"}},
        {Direction::ToClient, "send_userlist&@Anna&enter&", {"send_userlist&@Anna&"}},
        {Direction::ToClient, "send_userlist&@Anna&ent", {}},
    };
    for (const auto& c : cases) {
        Receiver r(c.direction);
        // Neither Flush nor End follows, so got holds just what Feed gave out by itself.
        r.Feed(c.bytes);
        EXPECT_EQ(r.got, c.now) << c.bytes;
    }
}

// The state at the end of the bytes picks the wait. A message that could be complete (a chat text,
// "set_scene&", a list after a whole entry) waits kQuietMs; one that still lacks fields waits
// kStallMs, and the two picture messages kOwnStallMs. In "chat&Anna&hiremove_object&5&" the tail
// may be "hi" or "hire", because "move_object&5&" could still get its other numbers; the pause
// settles it as "hi".
TEST(MessageFramer, OpenEndsWaitForTheQuietTimeAndUnfinishedOnesForTheStallTime) {
    struct Case {
        Direction direction;
        std::string_view bytes;
        int64_t waitMs;  // the wait after which it is delivered as it is
        std::string_view delivered;
    };
    constexpr auto quiet = MessageFramer::kQuietMs;
    constexpr auto stall = MessageFramer::kStallMs;
    constexpr auto ownStall = MessageFramer::kOwnStallMs;
    const Case cases[] = {
        {Direction::ToHost, "chat&Anna&hallo", quiet, "chat&Anna&hallo"},
        {Direction::ToHost, "set_scene&", quiet, "set_scene&"},
        {Direction::ToHost, "chat&Anna&hiremove_object&5&", quiet, "chat&Anna&hi"},
        {Direction::ToClient, "send_userlist&@Anna&", quiet, "send_userlist&@Anna&"},
        {Direction::ToClient, "send_textlist&a&1&2&3&4&1&remove_all&", quiet,
         "send_textlist&a&1&2&3&4&1&"},
        {Direction::ToHost, "drawline&1&2&3", stall, "drawline&1&2&3"},
        {Direction::ToHost, "auth_beta4&Anna&", stall, "auth_beta4&Anna&"},
        {Direction::ToClient, "send_lineslist&1&2&3", stall, "send_lineslist&1&2&3"},
        {Direction::ToClient, "send_picture&karte&ab12&QUJD", ownStall,
         "send_picture&karte&ab12&QUJD"},
        {Direction::ToHost, "picture_part&karte&QUJD", ownStall, "picture_part&karte&QUJD"},
    };
    for (const auto& c : cases) {
        Receiver r(c.direction);
        // Fed at 1000 rather than 0, so the deadline is shown to count from the arrival of the
        // bytes.
        r.Feed(c.bytes, 1000);
        EXPECT_EQ(r.framer.FlushDeadlineMs(), 1000 + c.waitMs) << c.bytes;
        // One millisecond before the deadline nothing may come; at the deadline itself the message
        // must, so the bound is inclusive.
        r.Flush(1000 + c.waitMs - 1);
        EXPECT_TRUE(r.got.empty()) << c.bytes;
        r.Flush(1000 + c.waitMs);
        ASSERT_FALSE(r.got.empty()) << c.bytes;
        // Only the first message is compared, because some cases carry a second command behind the
        // one that waits, such as "remove_object&5&" after the chat.
        EXPECT_EQ(r.got.front(), c.delivered);
    }
}

// A text list ends when the next message begins; a marker may be named like a command, so
// only the answer to a request this side sent ends the list at once.
TEST(MessageFramer, TheAwaitedAnswerEndsATextListAtOnce) {
    struct Case {
        const char* what;
        // Requests this side sent before the bytes arrive, in the order of sending.
        Messages sent;
        std::string_view bytes;
        Messages atOnce;
    };
    const Case cases[] = {
        {"nothing awaited", {}, "send_textlist&set_pointer&1&2&", {}},
        {"the pointer awaited",
         {"get_textlist&", "get_pointer&"},
         "send_textlist&set_pointer&1&2&",
         {"send_textlist&", "set_pointer&1&2&"}},
        {"an entry before the answer",
         {"get_textlist&", "get_pointer&"},
         "send_textlist&a&1&2&3&4&1&set_pointer&1&2&",
         {"send_textlist&a&1&2&3&4&1&", "set_pointer&1&2&"}},
        {"another word stays a marker's text",
         {"get_textlist&", "get_pointer&"},
         "send_textlist&set_scene&1&2&",
         {}},
        {"an answer that never came does not hide the next",
         {"get_scene&", "get_textlist&", "get_pointer&"},
         "send_textlist&set_pointer&1&2&",
         {"send_textlist&", "set_pointer&1&2&"}},
    };
    for (const auto& c : cases) {
        Receiver r(Direction::ToClient);
        // The order counts: in the last case "get_scene&" stays unanswered, yet the arriving text
        // list is matched to "get_textlist&" behind it, and "set_pointer&" is then expected as the
        // answer to "get_pointer&". With "set_scene&" in its place nothing is delivered, since
        // that word is not the awaited one and may be a marker's text.
        for (const auto& request : c.sent)
            r.framer.NoteSent(request);
        r.Feed(c.bytes);
        EXPECT_EQ(r.got, c.atOnce) << c.what;
    }
}

TEST(MessageFramer, BytesAfterTheQuietTimeStartAfresh) {
    Receiver r(Direction::ToHost);
    r.Feed("chat&Anna&hal", 0);
    // No Flush ran in between, so Feed itself first delivers the expired "chat&Anna&hal". The "lo"
    // then belongs to no message and is dropped when "enter&" begins the next one.
    r.Feed("lo", MessageFramer::kQuietMs);  // the caller's timer was late
    r.Feed("enter&", MessageFramer::kQuietMs);
    EXPECT_EQ(r.got, (Messages{"chat&Anna&hal", "enter&"}));
}

// The numbers behind the word settle where the tail ends. "mehreremove_object&1&2&3&" has the
// three that move_object needs, so the tail keeps its "re"; "mehrremove_object&1&" has one, which
// fits remove_object, so the tail is "mehr". A field that is no number, such as the "enter" or
// "set_pointer" that follows, ends the count, and "-1" counts as a number.
TEST(MessageFramer, TailsBeforeRemoveObjectAndMoveObject) {
    struct Case {
        std::string_view bytes;
        Messages messages;
    };
    // Adjacent literals are joined into one string, so the framer sees no break; the line breaks
    // here only mark the expected boundary for the reader.
    const Case cases[] = {
        {"chat&A&mehrere"
         "move_object&1&2&3&",
         {"chat&A&mehrere", "move_object&1&2&3&"}},
        {"chat&A&mehr"
         "remove_object&1&",
         {"chat&A&mehr", "remove_object&1&"}},
        {"chat&A&mehr"
         "remove_object&1&enter&",
         {"chat&A&mehr", "remove_object&1&", "enter&"}},
        {"set_scene&"
         "remove_object&1&",
         {"set_scene&", "remove_object&1&"}},
        {"set_scene&re"
         "move_object&-1&2&3&",
         {"set_scene&re", "move_object&-1&2&3&"}},
        {"kick&Bobremove_object&1&set_pointer&1&2&",
         {"kick&Bob", "remove_object&1&", "set_pointer&1&2&"}},
        {"rename&re"
         "remove_object&7&",
         {"rename&re", "remove_object&7&"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutWhole(c.bytes, Direction::ToHost), c.messages) << c.bytes;
}

// Position decides before the word does: the two fields after "auth_beta4&" are text whatever they
// hold. An entry of a text list is a text and five numbers, so "set_pointer&1&2&3&4&1&" is an
// entry, while the later "set_pointer&1&2&" has too few numbers and is a command.
// "drawline&1&2&3&4&1&" after an entry fits both readings, and the command is the one expected.
TEST(MessageFramer, FieldsThatEqualCommandWordsStayFields) {
    struct Case {
        Direction direction;
        std::string_view bytes;
        Messages messages;
    };
    const Case cases[] = {
        {Direction::ToHost,
         "auth_beta4&remove_all&enter&get_scene&",
         {"auth_beta4&remove_all&enter&", "get_scene&"}},
        {Direction::ToHost, "chat&enter&set_scene&x", {"chat&enter&", "set_scene&x"}},
        {Direction::ToClient,
         "chat&[s]&enter&remove_all&remove_all&",
         {"chat&[s]&enter&remove_all&", "remove_all&"}},
        {Direction::ToClient,
         "send_objectlist&1&2&3&enter&CT&enter&x",
         {"send_objectlist&1&2&3&enter&CT&", "enter&x"}},
        {Direction::ToClient,
         "send_textlist&set_pointer&1&2&3&4&1&set_pointer&1&2&",
         {"send_textlist&set_pointer&1&2&3&4&1&", "set_pointer&1&2&"}},
        {Direction::ToClient,
         "send_textlist&remove_all&1&2&3&4&1&",
         {"send_textlist&remove_all&1&2&3&4&1&"}},
        {Direction::ToClient,
         "send_textlist&a&1&2&3&4&1&drawline&1&2&3&4&1&",
         {"send_textlist&a&1&2&3&4&1&", "drawline&1&2&3&4&1&"}},
        // Words of the other direction are no command words here.
        {Direction::ToClient, "send_userlist&get_scene&Bob&", {"send_userlist&get_scene&Bob&"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutWhole(c.bytes, c.direction), c.messages) << c.bytes;
}

// A raw peer's message that stopped short does not swallow the next one: a number field never
// holds a command word.
TEST(MessageFramer, AShortMessageEndsWhereANumberFieldMeetsTheNextCommand) {
    struct Case {
        std::string_view bytes;
        Messages messages;
    };
    // The cut may fall inside a field ("6drawline" gives "6" and a new message) or at its start
    // ("6&drawline"), and the short message is delivered with the bytes it has. The "x" in the
    // last case is no command word, so that field stays as it is, though it is no number.
    const Case cases[] = {
        {"move_object&5&6drawline&1&2&3&4&1&", {"move_object&5&6", "drawline&1&2&3&4&1&"}},
        {"move_object&5&6&drawline&1&2&3&4&1&", {"move_object&5&6&", "drawline&1&2&3&4&1&"}},
        {"set_pointer&enter&", {"set_pointer&", "enter&"}},
        {"drawline&1&2remove_all&", {"drawline&1&2", "remove_all&"}},
        {"set_pointer&-5&x&", {"set_pointer&-5&x&"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutWhole(c.bytes, Direction::ToHost), c.messages) << c.bytes;

    // The same cut when the next command comes in a later read. There is no End: the drawline is
    // closed by its last "&", and its word already ended the short message before it.
    Receiver r(Direction::ToHost);
    r.Feed("move_object&5&6", 0);
    r.Feed("drawline&1&2&3&4&1&", 150);
    EXPECT_EQ(r.got, (Messages{"move_object&5&6", "drawline&1&2&3&4&1&"}));
}

// Line ends between messages and at the end of the text are dropped, while one inside a field is
// kept: of "a\nb\r\nenter&" the chat keeps "a\nb" and loses the "\r\n". Bytes that begin no
// message are skipped up to the next command word of that direction, so "send_userlist&" sent to
// the host counts as garbage until "get_scene&". A chat tail ends at an "&", which leaves "Tom "
// and drops " Jerry".
TEST(MessageFramer, GarbageAndLinesFromARawTerminal) {
    struct Case {
        Direction direction;
        std::string_view bytes;
        Messages messages;
    };
    // The case with a zero byte gives its length, 17, by hand: built from the bare literal, the
    // view and the string would stop at the "\0" after 13 characters.
    const Case cases[] = {
        {Direction::ToHost, "enter&\nchat&Anna&hallo\n", {"enter&", "chat&Anna&hallo"}},
        {Direction::ToHost, "enter&\r\nchat&Anna&hallo\r\n", {"enter&", "chat&Anna&hallo"}},
        {Direction::ToHost, "auth_beta4&Anna\n", {"auth_beta4&Anna"}},
        // Inside a message a line end is a byte of its field.
        {Direction::ToHost, "auth_beta4&Jz\r\n&x&", {"auth_beta4&Jz\r\n&x&"}},
        {Direction::ToHost, "rename&Q\rz", {"rename&Q\rz"}},
        {Direction::ToHost, "chat&Anna&a\nb\r\nenter&", {"chat&Anna&a\nb", "enter&"}},
        {Direction::ToHost,
         "move_object&5&6\r\ndrawline&1&2&3&4&1&",
         {"move_object&5&6", "drawline&1&2&3&4&1&"}},
        {Direction::ToClient,
         "send_userlist&@Anna&\r\nenter&x",
         {"send_userlist&@Anna&", "enter&x"}},
        {Direction::ToClient, "send_textlist&a\nb&1&2&3&4&1&\n", {"send_textlist&a\nb&1&2&3&4&1&"}},
        {Direction::ToHost, "hello\n  \nenter&", {"enter&"}},
        {Direction::ToHost, "hallo&world&&enter&", {"enter&"}},
        {Direction::ToHost, "xyzchat&A&b", {"chat&A&b"}},
        {Direction::ToHost, "send_userlist&@A&get_scene&", {"get_scene&"}},
        {Direction::ToHost, "chat&A&Tom & Jerry", {"chat&A&Tom "}},
        {Direction::ToHost, "chat&A&Tom & Jerryenter&", {"chat&A&Tom ", "enter&"}},
        {Direction::ToHost, "&&&", {}},
        {Direction::ToClient,
         "send_lineslist&1&2&3&4&1&\nenter&x",
         {"send_lineslist&1&2&3&4&1&", "enter&x"}},
        {Direction::ToClient,
         std::string_view("set_pointer&1\0&2&", 17),
         {std::string("set_pointer&1\0&2&", 17)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutWhole(c.bytes, c.direction), c.messages) << c.bytes;
}

// Plays two parts: the bytes that arrive from the peer and, through NoteSent, the greeting this
// side sent and awaits an answer to.
constexpr std::string_view kGreeting = "hello&plans&";

// Our greeting's word begins a message where no original message can go on: after any closed
// message of our client, and after any message of our host while our client awaits the
// answer to its own greeting, whatever the reads.
TEST(MessageFramer, OurGreetingAfterEveryMessageItMayFollowAtEverySplitPoint) {
    for (const auto& stream : BothStreams()) {
        for (const auto& first : stream.messages) {
            // The result is empty for an unknown word, so the ASSERT below has to come before it
            // is dereferenced.
            const auto command = FindCommand(SplitCommand(first).command);
            ASSERT_TRUE(command) << first;
            // Our client keeps its greeting clear of its own open tails.
            if (stream.direction == Direction::ToHost &&
                !ShapeOf(*command, Direction::ToHost).IsClosed()) {
                // A chat to the host, for example, is left out: its open tail would take "hello"
                // as more text, as the next test shows.
                continue;
            }
            const std::string text = first + std::string(kGreeting);
            for (std::size_t split = 0; split <= text.size(); ++split) {
                Receiver r(stream.direction);
                // Without this note the word after a tail or a user list of the host would be read
                // as text or as a name.
                if (stream.direction == Direction::ToClient)
                    r.framer.NoteSent(kGreeting);
                r.Feed(std::string_view(text).substr(0, split));
                r.Feed(std::string_view(text).substr(split));
                r.End();
                ASSERT_EQ(r.got, (Messages{first, std::string(kGreeting)})) << "split at " << split;
            }
        }
    }
}

// Elsewhere the word is text of the original messages around it: a pasted chat text, a user
// named so, an announcement; garbage or a stray "&" before it, or a tail still open, leave it
// no certain boundary.
TEST(MessageFramer, OurGreetingsWordIsTextWhereAnOriginalMessageMayGoOn) {
    struct Case {
        const char* what;
        Direction direction;
        bool awaited;  // this side greeted and awaits the answer
        std::string_view bytes;
        Messages messages;
    };
    // Where the word is no greeting, the ordinary rules cut it. "say hello&there&enter&" gives the
    // tail "say hello", which ends at the "&", and "there&" is dropped. In
    // "move_object&5&6hello&plans&" the fields are "5", "6hello" and "plans", and the third "&"
    // closes the message. An empty field after the word, as in "hello&&", still makes a greeting.
    const Case cases[] = {
        {"the stream's start", Direction::ToHost, false, "hello&plans&", {"hello&plans&"}},
        {"after line ends",
         Direction::ToHost,
         false,
         "get_pointer&\r\nhello&&",
         {"get_pointer&", "hello&&"}},
        {"a pasted chat text",
         Direction::ToHost,
         false,
         "chat&Anna&say hello&there&enter&",
         {"chat&Anna&say hello", "enter&"}},
        {"after a stray ampersand",
         Direction::ToHost,
         false,
         "chat&Anna&say &hello&there&",
         {"chat&Anna&say "}},
        {"after garbage", Direction::ToHost, false, "xyzhello&plans&", {}},
        {"in a number field",
         Direction::ToHost,
         false,
         "move_object&5&6hello&plans&",
         {"move_object&5&6hello&plans&"}},
        {"a user named so",
         Direction::ToClient,
         false,
         "send_userlist&@Anna&hello&Bob&",
         {"send_userlist&@Anna&hello&Bob&"}},
        {"an announcement",
         Direction::ToClient,
         false,
         "leave&[s] ** hello&plans&",
         {"leave&[s] ** hello"}},
        {"awaited, after an announcement",
         Direction::ToClient,
         true,
         "leave&[s] ** Bob hat die Session verlassenhello&plans&",
         {"leave&[s] ** Bob hat die Session verlassen", "hello&plans&"}},
        {"awaited, after a user list",
         Direction::ToClient,
         true,
         "send_userlist&@Anna&hello&plans&",
         {"send_userlist&@Anna&", "hello&plans&"}},
    };
    for (const auto& c : cases) {
        Receiver r(c.direction);
        if (c.awaited)
            r.framer.NoteSent(kGreeting);
        r.Feed(c.bytes);
        r.End();
        EXPECT_EQ(r.got, c.messages) << c.what;
    }

    // The answer to a request sent after the greeting shows that the host skipped it: from
    // there on its word is a user's name again.
    Receiver later(Direction::ToClient);
    later.framer.NoteSent(kGreeting);
    later.framer.NoteSent("get_userlist&");
    // The same shape as the last case above, where the list ended before "hello"; only the noted
    // "get_userlist&" makes the difference.
    later.Feed("send_userlist&@Anna&hello&Bob&");
    later.End();
    EXPECT_EQ(later.got, Messages{"send_userlist&@Anna&hello&Bob&"});

    // An open tail ends at a pause, and the greeting after it begins at a certain boundary;
    // without the pause the tail takes the word.
    for (const int64_t pause : {MessageFramer::kQuietMs, int64_t{5}}) {
        Receiver r(Direction::ToHost);
        r.Feed("chat&Anna&hi", 0);
        // At kQuietMs this delivers the chat and leaves the stream at a boundary. At 5 ms it
        // delivers nothing, so "hello" joins "hi", the "&" ends the tail and "plans&" is dropped.
        r.Flush(pause);
        r.Feed(kGreeting, pause);
        r.End();
        const Messages expected = pause == MessageFramer::kQuietMs
                                      ? Messages{"chat&Anna&hi", std::string(kGreeting)}
                                      : Messages{"chat&Anna&hihello"};
        EXPECT_EQ(r.got, expected) << pause;
    }
}

// A peer whose first greeting names "edit" is ours, and our messages hold no "&" in a tail:
// from then on an edit word ends a tail or a list wherever it follows, both ways. Before it, or
// after a greeting without the feature, it is text of the message around it. The phase words
// likewise, after a greeting naming "phases".
TEST(MessageFramer, AGreetingWithEditAdmitsTheEditWordsAnywhere) {
    struct Case {
        const char* what;
        Direction direction;
        std::string greeting;  // what the peer sent first; empty: none
        std::string bytes;
        Messages messages;
    };
    // The same bytes run under several greetings, so the greeting alone explains the different
    // cuts. Where the word is not admitted, "edit_line" becomes the end of the tail, the "&" after
    // it closes the message and the numbers are dropped.
    const std::string tailThenEdit =
        "set_mode&[s] ** Anna macht Bob zum Editor.edit_line&1&5&6&7&8&4&";
    const std::string listThenEdit = "send_lineslist&1&2&3&4&1&delete_line&0&";
    // Each feature admits just its own words: "edit" does not let "phase_show" end a tail. The
    // name must match exactly, so "Edit" admits nothing, and a second greeting naming "edit" comes
    // too late.
    const Case cases[] = {
        {"a tail, to the client",
         Direction::ToClient,
         "hello&plans,edit&",
         tailThenEdit,
         {"set_mode&[s] ** Anna macht Bob zum Editor.", "edit_line&1&5&6&7&8&4&"}},
        {"a list, to the client",
         Direction::ToClient,
         "hello&edit&",
         listThenEdit,
         {"send_lineslist&1&2&3&4&1&", "delete_line&0&"}},
        {"a tail, to the host",
         Direction::ToHost,
         "hello&plans,pictures,edit&",
         "chat&Anna&ok&delete_text&0&T&1&2&3&4&1&",
         {"chat&Anna&ok", "delete_text&0&T&1&2&3&4&1&"}},
        {"without a greeting",
         Direction::ToClient,
         "",
         tailThenEdit,
         {"set_mode&[s] ** Anna macht Bob zum Editor.edit_line"}},
        {"a greeting without edit",
         Direction::ToClient,
         "hello&plans&",
         tailThenEdit,
         {"set_mode&[s] ** Anna macht Bob zum Editor.edit_line"}},
        {"a greeting against the rules",
         Direction::ToClient,
         "hello&Edit&",
         tailThenEdit,
         {"set_mode&[s] ** Anna macht Bob zum Editor.edit_line"}},
        {"only the first greeting counts",
         Direction::ToClient,
         "hello&plans&hello&edit&",
         tailThenEdit,
         {"set_mode&[s] ** Anna macht Bob zum Editor.edit_line"}},
        {"a phase word after a tail, to the client",
         Direction::ToClient,
         "hello&phases&",
         "set_mode&[s] ** Anna macht Bob zum Editor.phase_show&1&",
         {"set_mode&[s] ** Anna macht Bob zum Editor.", "phase_show&1&"}},
        {"the round after a list, to the client",
         Direction::ToClient,
         "hello&edit,phases&",
         "send_lineslist&1&2&3&4&1&phase_round&0&current&&&&&&&",
         {"send_lineslist&1&2&3&4&1&", "phase_round&0&current&&&&&&&"}},
        {"a phase word after a tail, to the host",
         Direction::ToHost,
         "hello&plans,pictures,edit,phases&",
         "chat&Anna&ok&phase_add&",
         {"chat&Anna&ok", "phase_add&"}},
        {"edit admits no phase word",
         Direction::ToClient,
         "hello&edit&",
         "set_mode&[s] ** Anna macht Bob zum Editor.phase_show&1&",
         {"set_mode&[s] ** Anna macht Bob zum Editor.phase_show"}},
    };
    for (const Case& c : cases) {
        Receiver r(c.direction);
        // Fed to the same framer as the later bytes, since what counts here is the greeting
        // received from the peer, not one noted with NoteSent. For the case without a greeting
        // this is an empty read.
        r.Feed(c.greeting);
        // The greetings are closed messages and have been delivered by now; clearing leaves only
        // what follows them, while the framer keeps what it learned.
        r.got.clear();
        r.Feed(c.bytes);
        r.End();
        EXPECT_EQ(r.got, c.messages) << c.what;
    }
}

TEST(MessageFramer, HundredThousandLinesInRandomChunks) {
    std::string list = "send_lineslist&";
    for (int i = 0; i < 100000; ++i) {
        // For i = 1000 the entry is "104&328&-1000&1000&5&": five numbers, one of them negative,
        // so chunk ends also fall between a minus sign and its digits.
        list += std::to_string(i % 896) + "&" + std::to_string(i % 672) + "&" + std::to_string(-i) +
                "&" + std::to_string(i) + "&" + std::to_string(i % 6 + 1) + "&";
    }
    const Messages expected = {list, "set_pointer&1&2&", "chat&[s]&A&fertig&"};
    const auto text = Join(expected);
    // A fixed seed repeats the same chunks from run to run, so a failure can be reproduced with
    // the same standard library.
    std::mt19937 random(7);
    Receiver r(Direction::ToClient);
    for (std::size_t at = 0; at < text.size();) {
        // The size may reach past the end of the text: substr then takes what is left, at moves
        // beyond the size and the loop ends.
        const auto n = std::uniform_int_distribution<std::size_t>(1, 70000)(random);
        ASSERT_TRUE(r.Feed(std::string_view(text).substr(at, n)));
        at += n;
    }
    EXPECT_EQ(r.got, expected);  // everything was closed: nothing waits
}

// The limit applies to bytes held for an unfinished message, not to all bytes received. Once it is
// passed, the peer stays cut off.
TEST(MessageFramer, APeerBeyondTheLimitIsCutOff) {
    Receiver r(Direction::ToHost, 100);
    EXPECT_TRUE(r.Feed(std::string(90, 'x')));  // garbage is dropped, not held
    // Together 180 bytes against a limit of 100, which is accepted only because the first 90 were
    // not kept.
    EXPECT_TRUE(r.Feed(std::string(90, 'x')));
    // 10 + 80 = 90 bytes of an open chat are held, still within 100; the 30 that follow make it
    // 120, and Feed returns false.
    EXPECT_TRUE(r.Feed("chat&Anna&" + std::string(80, 'a')));
    EXPECT_FALSE(r.Feed(std::string(30, 'a')));
    // A complete message on its own, yet refused: being cut off does not wear off, and the held
    // chat is not delivered either.
    EXPECT_FALSE(r.Feed("enter&"));
    EXPECT_TRUE(r.got.empty());
    // Leaves room for the read that crossed the limit, but shows that the buffer does not go on
    // growing.
    EXPECT_LE(r.framer.BufferedBytes(), 200u);

    Receiver closed(Direction::ToHost, 100);
    // 1000 messages of 20 bytes are 20000 in all, two hundred times the limit, but each one is
    // delivered at its last "&" and frees its bytes.
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(closed.Feed("set_pointer&412&230&"));
    EXPECT_EQ(closed.got.size(), 1000u);

    // A closed message over the limit that arrives whole is cut off as well, and what came
    // with it from that peer is not delivered.
    Receiver whole(Direction::ToHost, 100);
    // The drawtext alone is 9 + 120 + 11 = 140 bytes. It is closed and could be delivered at once,
    // so the limit has to be checked before delivery and not only on what remains held.
    EXPECT_FALSE(whole.Feed("drawtext&" + std::string(120, 't') + "&1&2&3&4&1&enter&"));
    EXPECT_TRUE(whole.got.empty());
}

}  // namespace
}  // namespace kartoplan
