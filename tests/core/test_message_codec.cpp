#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/field_limits.h"
#include "protocol/message_catalogue.h"
#include "protocol/message_codec.h"
#include "protocol/windows1252.h"

namespace kartoplan {
namespace {

TEST(SplitCommand, CasesFromTheProtocol) {
    struct Case {
        std::string_view text, command, rest;
    };
    const Case cases[] = {
        {"send_userlist&", "send_userlist", ""},
        {"remove_all&", "remove_all", ""},
        {"abc", "", "abc"},
        {"chat&Anna&wir gehen links", "chat", "Anna&wir gehen links"},
        {"&x", "", "x"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const auto split = SplitCommand(c.text);
        EXPECT_EQ(split.command, c.command) << c.text;
        EXPECT_EQ(split.rest, c.rest) << c.text;
    }
}

TEST(NextField, CutsFromTheFrontAndLeavesTailsAlone) {
    std::string_view rest = "412&230&";
    EXPECT_EQ(NextField(rest), "412");
    EXPECT_EQ(rest, "230&");
    EXPECT_EQ(NextField(rest), "230");
    EXPECT_EQ(rest, "");
    EXPECT_EQ(NextField(rest), "");

    rest = "abc";
    EXPECT_EQ(NextField(rest), "");
    EXPECT_EQ(rest, "abc");
    EXPECT_FALSE(HasField(rest));

    rest = "&x&";
    EXPECT_EQ(NextField(rest), "");
    EXPECT_EQ(rest, "x&");
}

TEST(FindAmpersand, FindsTheFirstOneAtEveryPositionAmongNearMisses) {
    // Bytes next to '&' (0x26), with its high bit set, and zero: a byte-parallel search must
    // take none of them for '&', and must find the first '&', not a later one.
    const std::string fillers[] = {"x", std::string(1, '\0'), "\x25", "\x27", "\xA6", "\xFF"};
    for (const std::string& filler : fillers) {
        for (std::size_t length = 0; length <= 40; ++length) {
            for (std::size_t at = 0; at <= length; ++at) {
                // A byte before the text, so that it does not start where the buffer does; none
                // after it, so that a read past its end is one past the allocation.
                std::vector<char> buffer(1 + length, filler[0]);
                buffer[0] = '&';
                if (at + 1 < length)
                    buffer[1 + length - 1] = '&';  // a second one, later
                if (at < length)
                    buffer[1 + at] = '&';
                const char* from = buffer.data() + 1;
                const char* end = from + length;
                const std::size_t want = at < length ? at : length;
                EXPECT_EQ(static_cast<std::size_t>(FindAmpersand(from, end) - from), want)
                    << "length " << length << ", '&' at " << at << ", filler "
                    << static_cast<int>(static_cast<unsigned char>(filler[0]));
            }
        }
    }
}

TEST(ParseNumber, PlainConversion) {
    struct Case {
        std::string_view text;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"412", 412},
        {"-5", -5},
        {"007", 7},
        {"+3", 3},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12a", std::nullopt},
        {" 1", std::nullopt},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
}

TEST(NowStamp, TwoDigitFieldsFourDigitYear) {
    EXPECT_EQ(NowStamp({2003, 3, 7, 21, 5, 9}), "[07.03.2003 21:05:09]");
}

TEST(PositionId, BothFormsAndTheNextSecond) {
    EXPECT_EQ(PositionIdWire(PositionIdValue(0, 0, 7)), "000007");
    EXPECT_EQ(PositionIdStored(PositionIdValue(0, 0, 7)), "7");
    EXPECT_EQ(PositionIdWire(PositionIdValue(23, 59, 59)), "235959");
    EXPECT_EQ(PositionIdWire(PositionIdValue(9, 30, 15)), "093015");
    EXPECT_EQ(PositionIdStored(PositionIdValue(9, 30, 15)), "93015");
    EXPECT_EQ(NextPositionId(95959), 100000);
    EXPECT_EQ(NextPositionId(235959), 0);
    EXPECT_EQ(NextPositionId(120030), 120031);
}

TEST(Catalogue, EveryWordRoundTrips) {
    for (const Command c : AllCommands())
        EXPECT_EQ(FindCommand(CommandWord(c)), c);
    EXPECT_FALSE(FindCommand("Chat"));
    EXPECT_FALSE(FindCommand("chat "));
    EXPECT_FALSE(FindCommand("Hello"));
    EXPECT_EQ(CommandWord(Command::RemoveLastText), "remove_last_text");
    EXPECT_EQ(CommandWord(Command::Hello), "hello");
}

// The original protocol's 32 words stay what they were; our own come after them.
TEST(Catalogue, OurOwnCommandsFollowTheOriginalOnes) {
    std::size_t original = 0;
    for (const Command c : AllCommands())
        original += IsExtension(c) ? 0 : 1;
    EXPECT_EQ(original, 32u);
    EXPECT_FALSE(IsExtension(Command::AuthBeta4));
    EXPECT_FALSE(IsExtension(Command::RemoveAll));
    EXPECT_TRUE(IsExtension(Command::Hello));

    // The greeting: one closed field either way, from anyone who joined, answered in kind.
    for (const Direction d : {Direction::ToHost, Direction::ToClient}) {
        const PayloadShape& shape = ShapeOf(Command::Hello, d);
        EXPECT_TRUE(shape.sent && shape.IsClosed());
        EXPECT_EQ(shape.closedFields, 1);
        EXPECT_EQ(shape.numberMask, 0u);
    }
    EXPECT_EQ(MinimumRole(Command::Hello), Role::None);
    EXPECT_FALSE(IsSceneCommand(Command::Hello));
    EXPECT_EQ(AnswerOf(Command::Hello), Command::Hello);
}

// The feature "edit": each request names a place (a number), then the entry expected there and
// the new one, of the shapes drawline and drawtext carry; the relay the place and the new one.
TEST(Catalogue, EditCommandsCarryAPlaceAndEntries) {
    struct Case {
        Command command;
        Command entryForm;
        int expected, brought;  // entries in the request
    };
    const Case cases[] = {
        {Command::EditLine, Command::Drawline, 1, 1},
        {Command::DeleteLine, Command::Drawline, 1, 0},
        {Command::InsertLine, Command::Drawline, 0, 1},
        {Command::EditText, Command::Drawtext, 1, 1},
        {Command::DeleteText, Command::Drawtext, 1, 0},
        {Command::InsertText, Command::Drawtext, 0, 1},
    };
    std::size_t edits = 0;
    for (const Command c : AllCommands())
        edits += IsEditCommand(c) ? 1 : 0;
    EXPECT_EQ(edits, std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(CommandWord(c.command));
        EXPECT_TRUE(IsEditCommand(c.command) && IsExtension(c.command));
        EXPECT_TRUE(IsSceneCommand(c.command));
        EXPECT_EQ(MinimumRole(c.command), Role::Editor);
        const EditForm form = EditFormOf(c.command).value();
        EXPECT_EQ(form.lines, c.entryForm == Command::Drawline);
        EXPECT_EQ(form.Expects(), c.expected == 1);
        EXPECT_EQ(form.Brings(), c.brought == 1);
        const PayloadShape& entry = ShapeOf(c.entryForm, Direction::ToHost);
        const auto expectShape = [&](const PayloadShape& shape, int entries) {
            EXPECT_TRUE(shape.IsClosed());
            EXPECT_EQ(shape.closedFields, 1 + entries * entry.closedFields);
            uint32_t numbers = 1;  // the place
            for (int e = 0; e < entries; ++e)
                numbers |= entry.numberMask << (1 + e * entry.closedFields);
            EXPECT_EQ(shape.numberMask, numbers);
        };
        expectShape(ShapeOf(c.command, Direction::ToHost), c.expected + c.brought);
        expectShape(ShapeOf(c.command, Direction::ToClient), c.brought);
        EXPECT_EQ(FieldLimitsOf(c.command).size(),
                  ShapeOf(c.command, Direction::ToHost).closedFields);
    }
    EXPECT_FALSE(IsEditCommand(Command::Drawline));
    EXPECT_FALSE(IsEditCommand(Command::PictureState));
}

// The join chain, as the follow-ups and answers of the rows give it: from the first user list to
// the pointer, where it ends.
TEST(Catalogue, FollowUpsAndAnswersMakeTheJoinChain) {
    std::vector<std::string_view> requests;
    for (auto message = std::optional(Command::SendUserlist); message;) {
        const auto request = FollowUpOf(*message);
        if (!request)
            break;
        requests.push_back(CommandWord(*request));
        message = AnswerOf(*request);
    }
    EXPECT_EQ(requests,
              (std::vector<std::string_view>{"get_scene", "get_objectlist", "get_lineslist",
                                             "get_textlist", "get_pointer"}));
    // Who is there changed: the list anew.
    for (const Command c : {Command::Enter, Command::Leave, Command::SetMode, Command::Rename})
        EXPECT_EQ(FollowUpOf(c), Command::GetUserlist) << CommandWord(c);
}

TEST(Catalogue, ShapesOfBothDirections) {
    EXPECT_TRUE(ShapeOf(Command::Chat, Direction::ToHost).openTail);
    EXPECT_EQ(ShapeOf(Command::Chat, Direction::ToClient).closedFields, 3);
    EXPECT_FALSE(ShapeOf(Command::Session, Direction::ToHost).sent);
    EXPECT_EQ(ShapeOf(Command::SendTextlist, Direction::ToClient).entryFields, 6);
    std::size_t travelling = 0;
    for (const Command c : AllCommands())
        travelling += ShapeOf(c, Direction::ToHost).sent || ShapeOf(c, Direction::ToClient).sent;
    EXPECT_EQ(travelling, kCommandCount);
}

// The columns of one row fit each other: a request travels to the host and is answered by a
// message of the host (only the greeting is both a request and the host's answer); a scene
// command travels both ways and needs at least an editor; a gated request can be sent at all.
TEST(Catalogue, TheColumnsOfEachRowAgree) {
    for (const Command c : AllCommands()) {
        const PayloadShape& toHost = ShapeOf(c, Direction::ToHost);
        const PayloadShape& toClient = ShapeOf(c, Direction::ToClient);
        if (const auto answer = AnswerOf(c)) {
            EXPECT_TRUE(toHost.sent && (!toClient.sent || c == Command::Hello)) << CommandWord(c);
            EXPECT_TRUE(ShapeOf(*answer, Direction::ToClient).sent) << CommandWord(c);
        }
        if (IsSceneCommand(c)) {
            EXPECT_TRUE(toHost.sent && toClient.sent) << CommandWord(c);
            EXPECT_TRUE(Allows(MinimumRole(c), Role::Editor)) << CommandWord(c);
        }
        if (MinimumRole(c) != Role::None) {
            EXPECT_TRUE(toHost.sent) << CommandWord(c);
        }
        // A client's follow-up is a request to a message it receives.
        if (const auto followUp = FollowUpOf(c)) {
            EXPECT_TRUE(toClient.sent) << CommandWord(c);
            EXPECT_TRUE(AnswerOf(*followUp)) << CommandWord(c);
        }
    }
    EXPECT_EQ(MinimumRole(Command::SetScene), Role::Operator);
    EXPECT_EQ(MinimumRole(Command::Chat), Role::User);
    EXPECT_EQ(AnswerOf(Command::GetPointer), Command::SetPointer);
    EXPECT_FALSE(IsSceneCommand(Command::Kick));
}

// What a client holds back while it loads a scenario (the board's changes, not the pointer, not
// the loading itself), and what empties its edit history (the two that end a board).
TEST(Catalogue, TheSceneEffectsSayWhatChangesAndWhatEndsTheBoard) {
    for (const Command c : AllCommands()) {
        const bool loads = c == Command::SetScene;
        const bool clears = c == Command::RemoveAll;
        EXPECT_EQ(EndsBoard(c), loads || clears) << CommandWord(c);
        EXPECT_EQ(ChangesBoard(c), IsSceneCommand(c) && !loads && c != Command::SetPointer)
            << CommandWord(c);
    }
    EXPECT_TRUE(ChangesBoard(Command::InsertText));
    EXPECT_FALSE(ChangesBoard(Command::Chat));
}

TEST(Windows1252, RoundTripAndCaseFolding) {
    const std::string bytes =
        "M\xFC"
        "ller \x80 \x8A";
    const auto text = DecodeWindows1252(bytes);
    EXPECT_EQ(text, u"Müller € Š");
    EXPECT_EQ(EncodeWindows1252(text), bytes);
    EXPECT_EQ(EncodeWindows1252(u"\u4E2D"), "?");
    EXPECT_TRUE(
        EqualsIgnoreCase("M\xDC"
                         "LLER",
                         "m\xFCller"));
    EXPECT_TRUE(EqualsIgnoreCase("\x8A", "\x9A"));
    EXPECT_FALSE(EqualsIgnoreCase("Anna", "Anne"));
    EXPECT_FALSE(EqualsIgnoreCase("\xD7", "\xF7"));
}

}  // namespace
}  // namespace kartoplan
