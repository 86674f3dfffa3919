/*
 * Checks that a log line holding several messages run together is cut back into them, and that a
 * line without a recognised joint is passed on whole, even when it is empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logtrace/joined_messages.h"

namespace kartoplan {
namespace {

std::vector<std::string> Split(std::string_view line) {
    std::vector<std::string> messages;
    SplitJoinedMessages(line, [&](std::string_view message) { messages.emplace_back(message); });
    return messages;
}

TEST(SplitJoinedMessages, CutsWhatOneReadJoinedAndKeepsEveryOtherLineWhole) {
    struct Case {
        std::string line;
        std::vector<std::string> messages;
    };
    // The cut needs no separator before it: in "Bob kommtchat&[" the next message starts in the
    // middle of a word. Case matters, so "Chat&x" stays one message.
    const Case cases[] = {
        {"remove_all&", {"remove_all&"}},
        {"chat&[01.02.2027 10:00:00]&Anna&wir gehen links",
         {"chat&[01.02.2027 10:00:00]&Anna&wir gehen links"}},
        {"set_pointer&10&20&drawline&1&2&3&4&1&", {"set_pointer&10&20&", "drawline&1&2&3&4&1&"}},
        {"msg&** Bob kommtchat&[01.02.2027 10:00:00]&Bob&hallo",
         {"msg&** Bob kommt", "chat&[01.02.2027 10:00:00]&Bob&hallo"}},
        // Nothing the handler would take: still one message, so it ends a run of chat.
        {"", {""}},
        {"Chat&x", {"Chat&x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.line), c.messages) << c.line;
}

}  // namespace
}  // namespace kartoplan
