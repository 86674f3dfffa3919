// A side's dispatch is made from the catalogue: a command added by one row reaches its handler on
// the side it travels to and no other, and the rows before it keep their handlers. The command
// here exists only in this test: the program's list with one row more, through the same macros
// and the same table the host and the client are built with.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "protocol/command_handlers.h"
#include "protocol/message_catalogue.h"

namespace kartoplan {
namespace {

// "ping", from the host to a client only, with one number field.
#define TEST_COMMANDS(X)                                                                  \
    KARTOPLAN_COMMANDS(X)                                                                 \
    X(Ping, "ping", NotSent(), Closed(1, Bits({0})), None, NoScene, none, none, NoEdit(), \
      NoLimits())

enum class TestCommand : uint8_t { TEST_COMMANDS(KARTOPLAN_COMMAND_ENUMERATOR) };

#define TEST_ROW(...) KARTOPLAN_CATALOGUE_ROW(TestCommand, __VA_ARGS__)
constexpr auto kTestRows = [] {
    using namespace catalogue;
    return std::array{TEST_COMMANDS(TEST_ROW)};
}();

// A client of the longer list. Its handler of the program's commands only notes their word:
// theirs are the dispatcher's. The new command has a handler of its own.
class TestClient {
  public:
    using Handler = void (TestClient::*)(std::string_view payload);

    // False when the command does not travel to a client.
    bool Handle(TestCommand command, std::string_view payload);

    template <TestCommand C>
    void On(std::string_view /*payload*/) {
        heard.emplace_back(kTestRows[static_cast<std::size_t>(C)].word);
    }

    std::vector<std::string> heard;
};

template <>
void TestClient::On<TestCommand::Ping>(std::string_view payload) {
    heard.push_back("pong " + std::string(payload));
}

template <Direction kTo>
constexpr auto kHandlers = MakeHandlerTable<kTestRows, kTo, TestClient::Handler>([]<TestCommand C> {
    return &TestClient::On<C>;
});

bool TestClient::Handle(TestCommand command, std::string_view payload) {
    const Handler handler = kHandlers<Direction::ToClient>[static_cast<std::size_t>(command)];
    if (handler == nullptr)
        return false;
    (this->*handler)(payload);
    return true;
}

TEST(CommandHandlers, ACommandOfOneRowMoreReachesItsHandlerOnlyWhereItTravels) {
    static_assert(kTestRows.size() == kCommandCount + 1);
    constexpr auto ping = static_cast<std::size_t>(TestCommand::Ping);
    EXPECT_EQ(kTestRows[ping].word, "ping");

    TestClient client;
    EXPECT_TRUE(client.Handle(TestCommand::Ping, "7&"));
    EXPECT_TRUE(client.Handle(TestCommand::Chat, "[12:00:00]&Anna&hi&"));
    // Requests of the other direction have no handler at a client.
    EXPECT_FALSE(client.Handle(TestCommand::GetUserlist, ""));
    EXPECT_EQ(client.heard, (std::vector<std::string>{"pong 7&", "chat"}));

    // Never sent to the host: a table of the host's direction has nothing for it.
    EXPECT_EQ(kHandlers<Direction::ToHost>[ping], nullptr);
}

TEST(CommandHandlers, TheRowsBeforeKeepTheirCommandsAndTables) {
    for (const Command c : AllCommands()) {
        const auto i = static_cast<std::size_t>(c);
        SCOPED_TRACE(CommandWord(c));
        EXPECT_EQ(kTestRows[i].word, CommandWord(c));
        EXPECT_EQ(kHandlers<Direction::ToClient>[i] != nullptr,
                  ShapeOf(c, Direction::ToClient).sent);
        EXPECT_EQ(kHandlers<Direction::ToHost>[i] != nullptr, ShapeOf(c, Direction::ToHost).sent);
    }
}

}  // namespace
}  // namespace kartoplan
