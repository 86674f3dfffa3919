// The notice a TLS host gives a peer that starts no handshake: an error message of the original
// protocol, which our client tells from the host's other errors.
#include <gtest/gtest.h>

#include "protocol/message_codec.h"
#include "protocol/message_framer.h"
#include "session/encryption_notice.h"

namespace kartoplan {
namespace {

// With the command found as the client's framing finds it.
bool IsNotice(std::string_view message) {
    const auto command = FindCommand(SplitCommand(message).command);
    return command && IsExpectsEncryptionMessage(*command, message);
}

TEST(EncryptionNotice, AnErrorMessageOfTheProtocolThatOurClientKnows) {
    const std::string notice = ExpectsEncryptionMessage({2026, 12, 20, 21, 5, 9});
    EXPECT_EQ(notice.substr(0, 28), "error&[20.12.2026 21:05:09] ");
    EXPECT_NE(notice.find("verschl\xFCsselte Verbindung"), std::string::npos);
    EXPECT_TRUE(IsNotice(notice));
    EXPECT_TRUE(IsNotice(ExpectsEncryptionMessage({2027, 1, 2, 3, 4, 5})));

    // Framed as the client frames what a host sends, it arrives whole.
    std::vector<std::string> received;
    std::vector<bool> known;
    MessageFramer framer(Direction::ToClient, 4096);
    const MessageFramer::Deliver deliver = [&](std::string_view message) {
        received.emplace_back(message);
        known.push_back(IsExpectsEncryptionMessage(framer.Delivering(), message));
    };
    ASSERT_TRUE(framer.Feed(notice, 0, deliver));
    framer.FlushIfQuiet(1000, deliver);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front(), notice);
    EXPECT_TRUE(known.front());

    for (const std::string& other :
         {std::string("error&[20.12.2026 21:05:09] *** Das Passwort f\xFCr diese Session war nicht "
                      "korrekt!"),
          "msg&" + notice.substr(6), notice.substr(0, notice.size() - 1)}) {
        EXPECT_FALSE(IsNotice(other)) << other;
    }
}

}  // namespace
}  // namespace kartoplan
