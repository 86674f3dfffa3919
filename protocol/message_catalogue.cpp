#include "protocol/message_catalogue.h"

#include <algorithm>
#include <initializer_list>

namespace kartoplan {
namespace {

constexpr uint32_t Bits(std::initializer_list<int> fields) {
    uint32_t mask = 0;
    for (int f : fields)
        mask |= 1u << f;
    return mask;
}

constexpr PayloadShape Empty() {
    return {true, 0, false, 0, 0};
}
constexpr PayloadShape Closed(uint8_t n, uint32_t numbers = 0) {
    return {true, n, false, 0, numbers};
}
constexpr PayloadShape Tail(uint8_t closedBefore) {
    return {true, closedBefore, true, 0, 0};
}
constexpr PayloadShape List(uint8_t entryFields, uint32_t numbers = 0) {
    return {true, 0, false, entryFields, numbers};
}
constexpr PayloadShape NotSent() {
    return {};
}

struct Row {
    std::string_view word;
    PayloadShape toHost;
    PayloadShape toClient;
    Role minimumRole;
    bool scene;
    std::optional<Command> answer;
};

// The answer column names a command or `none`.
constexpr std::optional<Command> none = std::nullopt;

constexpr Row kRows[] = {
#define KARTOPLAN_ROW(name, word, toHost, toClient, role, scene, answer) \
    {word, toHost, toClient, Role::role, scene, [] {                     \
         using enum Command;                                             \
         return std::optional<Command>(answer);                          \
     }()},
    KARTOPLAN_COMMANDS(KARTOPLAN_ROW)
#undef KARTOPLAN_ROW
};
static_assert(std::size(kRows) == kCommandCount);

// The words alone, packed, for the lookup of every message received.
constexpr auto kWords = [] {
    std::array<std::string_view, kCommandCount> words{};
    for (std::size_t i = 0; i < kCommandCount; ++i)
        words[i] = kRows[i].word;
    return words;
}();

constexpr auto MakeCommandList() {
    std::array<Command, kCommandCount> list{};
    for (std::size_t i = 0; i < kCommandCount; ++i)
        list[i] = static_cast<Command>(i);
    return list;
}

constexpr auto kCommands = MakeCommandList();

const Row& RowOf(Command command) {
    return kRows[static_cast<std::size_t>(command)];
}

}  // namespace

std::string_view CommandWord(Command command) {
    return RowOf(command).word;
}

std::optional<Command> FindCommand(std::string_view word) {
    const auto it = std::find(kWords.begin(), kWords.end(), word);
    if (it == kWords.end())
        return std::nullopt;
    return static_cast<Command>(it - kWords.begin());
}

const std::array<Command, kCommandCount>& AllCommands() {
    return kCommands;
}

const PayloadShape& ShapeOf(Command command, Direction direction) {
    const Row& row = RowOf(command);
    return direction == Direction::ToHost ? row.toHost : row.toClient;
}

Role MinimumRole(Command request) {
    return RowOf(request).minimumRole;
}

bool IsSceneCommand(Command command) {
    return RowOf(command).scene;
}

std::optional<Command> AnswerOf(Command request) {
    return RowOf(request).answer;
}

bool IsExtension(Command command) {
    return static_cast<std::size_t>(command) >= kOriginalCommandCount;
}

bool IsEditCommand(Command command) {
    return command >= Command::EditLine && command <= Command::InsertText;
}

}  // namespace kartoplan
