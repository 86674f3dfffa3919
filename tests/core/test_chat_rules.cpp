/*
 * Checks the chat rules of the client from the input line to the shown line. ChatInputEnter turns
 * typed text into a request, a notice or nothing, and also says whether the talk sound is played.
 * FormatChatLine picks the colour and the shown form of a line, FailureLineLimiter holds back a
 * flood of error lines, and UserList answers who may do what from the role marks in its entries.
 * Most tests are tables whose rows each fix one edge of a rule.
 */
#include <gtest/gtest.h>

#include "chat/chat_input.h"
#include "chat/chat_log_rules.h"
#include "chat/user_list.h"

namespace kartoplan {
namespace {

TEST(ChatLog, ColourRuleAndShownText) {
    struct Case {
        std::string_view text;
        // When set, the marks in the text are not looked at and the line stays Lime, so a
        // participant cannot colour a chat line like a message of the program.
        bool plain;
        ChatColor color;
        // Empty means that the text is shown unchanged.
        std::string_view shown;
    };
    // "*** " makes a line red and "** " makes it blue, wherever they stand. "*** " also contains
    // "** ", so red has to be looked for first. Control characters are shown as one blank each:
    // "\r\n" becomes two blanks, and text after a line break cannot pass for a line of its own.
    const Case cases[] = {
        {"[s] ** Bob hat die Session betreten.", false, ChatColor::Blue, ""},
        {"*** Verbindung beendet", false, ChatColor::Red, ""},
        {"** a *** b", false, ChatColor::Red, ""},  // red wins wherever it stands
        {"**x", false, ChatColor::Lime, ""},
        {"***", false, ChatColor::Lime, ""},  // the marks need their blank
        {"[s] <Bob> *** alle raus", true, ChatColor::Lime, ""},
        {"[s] *** Das Passwort war nicht korrekt!", true, ChatColor::Lime, ""},
        {"hi\r\n*** forged", true, ChatColor::Lime, "hi  *** forged"},
        {"a\tb\x7f"
         "c",
         false, ChatColor::Lime, "a b c"},
        {"\n** x", false, ChatColor::Blue, " ** x"},
        {"Grüße", false, ChatColor::Lime, ""},
    };
    for (const auto& c : cases) {
        const ChatLogLine line = FormatChatLine(c.text, c.plain);
        EXPECT_EQ(line.color, c.color) << c.text;
        EXPECT_EQ(line.text, c.shown.empty() ? c.text : c.shown) << c.text;
    }
    // A long line is shown cut with the mark; its colour still comes from the whole text.
    const std::string fits(kMaxShownLineBytes, 'w');
    EXPECT_EQ(FormatChatLine(fits, false).text, fits);
    // Only "xyz *** gekickt" lies beyond the limit. It is replaced by the single byte 0x85, yet
    // its "*** " still makes the line red.
    const ChatLogLine cut = FormatChatLine(fits + "xyz *** gekickt", false);
    EXPECT_EQ(cut.text, fits + "\x85");
    EXPECT_EQ(cut.color, ChatColor::Red);
    // Colours are numbers of the form 0xRRGGBB.
    EXPECT_EQ(ChatColorRgb(ChatColor::Lime), 0x00FF00U);
    EXPECT_EQ(ChatColorRgb(ChatColor::Red), 0xFF0000U);
    EXPECT_EQ(ChatColorRgb(ChatColor::Blue), 0x4040FFU);
}

TEST(FailureLineLimiter, FewPerWindowTheRestCounted) {
    // Two lines per window of 1000 ms, where the first line admitted opens the window.
    FailureLineLimiter limiter(2, 1000);
    EXPECT_EQ(limiter.Admit("a", 0).size(), 1U);
    EXPECT_EQ(limiter.Admit("b", 10).size(), 1U);
    EXPECT_TRUE(limiter.Admit("c", 20).empty());
    EXPECT_TRUE(limiter.Admit("d", 999).empty());
    // The window opened at 0 is still running at 999, so nothing is reported yet; at 1000 it is
    // over and the two lines held back, c and d, are counted.
    EXPECT_FALSE(limiter.Flush(999));
    EXPECT_EQ(limiter.Flush(1000), FailureLineLimiter::HeldBackLine(2));
    EXPECT_FALSE(limiter.Flush(5000));  // counted once

    // 5000 opens a new window: e and f pass and g is held back. By 6500 that window has ended, so
    // h is let through behind the count of 1.
    EXPECT_TRUE(limiter.Admit("e", 5000) == std::vector<std::string>{"e"});
    limiter.Admit("f", 5001);
    limiter.Admit("g", 5002);
    // The next failure after the window brings the count first.
    EXPECT_EQ(limiter.Admit("h", 6500),
              (std::vector<std::string>{FailureLineLimiter::HeldBackLine(1), "h"}));
    EXPECT_EQ(FailureLineLimiter::HeldBackLine(1),
              "*** 1 weitere fehlerhafte Nachricht vom Host nicht angezeigt.");
}

struct EnterCase {
    const char* what;
    std::string_view input;
    bool canSpeak;
    // nullopt means that nothing is sent to the host.
    std::optional<std::string> request;
    // The defaults suit a rename, which neither shows a notice nor plays a sound; chat rows set
    // what differs.
    bool refused = false;
    bool talk = false;
};

TEST(ChatInput, EnterCases) {
    // "/nick " is recognised only at the very start, in lower case and with its blank; anything
    // else is chat. A rename is handled before the right to speak is asked for, chat after it. The
    // sound is looked up by the input as typed while the request carries the trimmed text, so "
    // boom " sends "boom" but still plays the talk sound.
    const EnterCase cases[] = {
        {"blanks only send nothing", "   \t ", true, std::nullopt},
        {"empty input", "", true, std::nullopt},
        {"chat is trimmed", "  wir gehen links ", true, "chat&Anna&wir gehen links", false, true},
        {"a role none user is refused", "hallo", false, std::nullopt, true},
        {"rename needs no right", "/nick Bob", false, "rename&Bob"},
        {"rename joins two words", "/nick  Bob  der  Baumeister ", true, "rename&BobderBaumeister"},
        {"rename drops role characters", "/nick @*+Bob&", true, "rename&Bob"},
        {"rename to nothing sends nothing", "/nick  @ & * ", true, std::nullopt},
        {"'/nick' without its blank is chat", "/nick", true, "chat&Anna&/nick", false, true},
        {"command in capitals is chat", "/NICK Bob", true, "chat&Anna&/NICK Bob", false, true},
        {"command after a blank is chat", " /nick Bob", true, "chat&Anna&/nick Bob", false, true},
        {"command after a blank is refused without the right", " /nick Bob", false, std::nullopt,
         true},
        {"a word with a sound file is not followed by _talk", "boom", true, "chat&Anna&boom"},
        {"a word without a sound file plays _talk", "bumm", true, "chat&Anna&bumm", false, true},
        // The untrimmed input names the file; a sound word with blanks around names none.
        {"blanks around a sound word play _talk", " boom ", true, "chat&Anna&boom", false, true},
        {"a built-in cue's file counts too", "_add", true, "chat&Anna&_add"},
        {"a trimmed sound word does not count", " go", true, "chat&Anna&go", false, true},
        {"pasted '&' is removed", "a&b", true, "chat&Anna&ab", false, true},
        {"only pasted '&' sends nothing", "&&", true, std::nullopt},
    };
    for (const auto& c : cases) {
        // The values are the user's name, the right to speak, whether a replay is running, and a
        // lookup that tells if a sound file of that name exists.
        ChatEnterContext context{"Anna", c.canSpeak, false, [](std::string_view file) {
                                     return file == "boom" || file == "_add" || file == "go";
                                 }};
        const ChatEnterResult result = ChatInputEnter(c.input, context);
        EXPECT_EQ(result.request, c.request) << c.what;
        // A notice appears only on a refusal. Input that comes to nothing, such as blanks or "&&",
        // is dropped silently.
        EXPECT_EQ(result.notice.has_value(), c.refused) << c.what;
        if (result.notice) {
            EXPECT_EQ(*result.notice, CannotSpeakLine());
        }
        EXPECT_EQ(result.playTalk, c.talk) << c.what;
    }
}

TEST(ChatInput, NoTalkWhileReplayingAndNoTypedAmpersand) {
    // The lookup finds no file, so "hallo" would play the talk sound if the replay flag, the third
    // value, were not set.
    ChatEnterContext context{"Anna", true, true, [](std::string_view) { return false; }};
    EXPECT_FALSE(ChatInputEnter("hallo", context).playTalk);
    // '&' separates the fields of a message, so it is refused as it is typed; a pasted one is
    // taken out on Enter.
    EXPECT_TRUE(ChatInputRefuses('&'));
    EXPECT_FALSE(ChatInputRefuses('a'));
}

TEST(ChatCue, OneWordWithinTheSoundFolder) {
    // The text becomes a file name, so path separators, a drive colon, blanks and control
    // characters rule it out. An underscore does too, wherever it stands, which keeps chat from
    // playing built-in cues such as "_talk".
    const std::pair<std::string_view, bool> cases[] = {
        {"boom", true},   {"Grüße", true}, {"zwei worte", false}, {"_talk", false}, {"a_b", false},
        {"..\\x", false}, {"../x", false}, {"c:x", false},        {"", false},      {"a\rb", false},
    };
    for (const auto& [text, played] : cases) {
        EXPECT_EQ(CueOfChatText(text).has_value(), played) << text;
    }
}

TEST(UserList, RightsFromWholeEntriesIgnoringCase) {
    UserList list;
    // Entries end with '&' and may start with a role mark: '@' operator, '*' editor, '+' may
    // speak, none for no rights.
    list.Replace("@Anna&*Bob&+Cem&Dora&");
    struct Case {
        std::string_view name;
        bool op, edit, speak;
    };
    // Each role includes the rights of the ones below it: an operator may also edit and speak, an
    // editor may also speak.
    const Case cases[] = {
        {"Anna", true, true, true},    {"aNNA", true, true, true},
        {"Bob", false, true, true},    {"Cem", false, false, true},
        {"Dora", false, false, false}, {"Ann", false, false, false},  // whole entries only
        {"", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.IsOperator(c.name), c.op) << c.name;
        EXPECT_EQ(list.CanEdit(c.name), c.edit) << c.name;
        EXPECT_EQ(list.CanSpeak(c.name), c.speak) << c.name;
    }
    // Replace swaps the whole list, so an empty text leaves no entries and Anna loses her rights.
    list.Replace("");
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_FALSE(list.CanSpeak("Anna"));
}

TEST(UserList, ModerationNeedsSelectionAndOperator) {
    // The selected entry goes into the request as it stands in the list, with its role mark.
    const std::optional<std::string> editor = "*Bob";
    EXPECT_EQ(ModerationRequest(Moderation::MakeOperator, editor, true), "set_mode&*Bob&operator&");
    EXPECT_EQ(ModerationRequest(Moderation::MakeEditor, editor, true), "set_mode&*Bob&editor&");
    EXPECT_EQ(ModerationRequest(Moderation::MakeUser, editor, true), "set_mode&*Bob&user&");
    EXPECT_EQ(ModerationRequest(Moderation::MakeNone, editor, true), "set_mode&*Bob&none&");
    EXPECT_EQ(ModerationRequest(Moderation::Kick, std::string("+Cem"), true), "kick&+Cem");
    // The last argument says whether the user is an operator. Without that, or without a
    // selection, there is no request.
    EXPECT_FALSE(ModerationRequest(Moderation::Kick, editor, false));
    EXPECT_FALSE(ModerationRequest(Moderation::MakeUser, std::nullopt, true));
}

}  // namespace
}  // namespace kartoplan
