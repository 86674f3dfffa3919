/*
 * Expands the header's command list into one table row per command, which the property lookups
 * read by the enumerator's value. From the rows it derives, at compile time, the bare words and an
 * index grouped by word length, through which FindCommand turns received text into a command.
 * Table, words and index are constants, so no initialisation call is needed.
 */
#include "protocol/message_catalogue.h"

#include <algorithm>
#include <initializer_list>

namespace kartoplan {
namespace {

// Bits({0, 1, 3}) gives 1 + 2 + 8 = 11. Field numbers must stay below 32, the width of the mask.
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
// Differs from Empty() only in `sent`, so callers must test that flag to tell the two apart.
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

// The lambda confines `using enum Command` to the answer column, which can then name commands
// unqualified without spilling the enumerators into the namespace.
constexpr Row kRows[] = {
#define KARTOPLAN_ROW(name, word, toHost, toClient, role, scene, answer) \
    {word, toHost, toClient, Role::role, scene, [] {                     \
         using enum Command;                                             \
         return std::optional<Command>(answer);                          \
     }()},
    KARTOPLAN_COMMANDS(KARTOPLAN_ROW)
#undef KARTOPLAN_ROW
};
// The count is written by hand while kRows takes its size from the list, so a row added without
// raising the count stops the build here.
static_assert(std::size(kRows) == kCommandCount);

// The words alone, packed, for the lookup of every message received.
constexpr auto kWords = [] {
    std::array<std::string_view, kCommandCount> words{};
    for (std::size_t i = 0; i < kCommandCount; ++i)
        words[i] = kRows[i].word;
    return words;
}();

constexpr std::size_t kLongestWord = [] {
    std::size_t longest = 0;
    for (const std::string_view word : kWords)
        longest = std::max(longest, word.size());
    return longest;
}();

// The commands in the order of their words' lengths, and where each length begins: a word is
// compared only with the words of its own length.
struct WordsByLength {
    std::array<Command, kCommandCount> commands{};
    // One slot for each length from 0 to the longest, plus a closing one, so that start[n + 1]
    // ends the group of length n even for the longest word.
    std::array<uint8_t, kLongestWord + 2> start{};
};

// Makes one pass over the words per length. "msg" is the only word of three letters, "chat" and
// "kick" the only ones of four, so start[3] is 0, start[4] is 1 and start[5] is 3.
constexpr WordsByLength kWordsByLength = [] {
    WordsByLength index;
    std::size_t next = 0;
    for (std::size_t length = 0; length <= kLongestWord; ++length) {
        index.start[length] = static_cast<uint8_t>(next);
        for (std::size_t i = 0; i < kCommandCount; ++i) {
            if (kWords[i].size() == length)
                index.commands[next++] = static_cast<Command>(i);
        }
    }
    index.start[kLongestWord + 1] = static_cast<uint8_t>(next);
    return index;
}();

constexpr auto MakeCommandList() {
    std::array<Command, kCommandCount> list{};
    for (std::size_t i = 0; i < kCommandCount; ++i)
        list[i] = static_cast<Command>(i);
    return list;
}

constexpr auto kCommands = MakeCommandList();

// Enumerators and rows come from the same list in the same order, so the value is the index. It is
// not range-checked here.
const Row& RowOf(Command command) {
    return kRows[static_cast<std::size_t>(command)];
}

}  // namespace

std::string_view CommandWord(Command command) {
    return RowOf(command).word;
}

std::optional<Command> FindCommand(std::string_view word) {
    // start has no group for longer words, so they must leave before it is indexed.
    if (word.size() > kLongestWord)
        return std::nullopt;
    const auto& index = kWordsByLength;
    // No command word is empty, so an empty word finds an empty group and front() is never reached
    // for it.
    for (std::size_t i = index.start[word.size()]; i < index.start[word.size() + 1]; ++i) {
        const Command command = index.commands[i];
        const std::string_view candidate = kWords[static_cast<std::size_t>(command)];
        if (candidate.front() == word.front() && candidate == word)
            return command;
    }
    return std::nullopt;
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
    // Depends on list order: Hello, with value 32, is the first extension.
    return static_cast<std::size_t>(command) >= kOriginalCommandCount;
}

bool IsEditCommand(Command command) {
    // Holds only while the six edit commands stay adjacent in the list, with EditLine first and
    // InsertText last.
    return command >= Command::EditLine && command <= Command::InsertText;
}

}  // namespace kartoplan
