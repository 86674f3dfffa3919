/*
 * Translates between command words and Command values using tables computed at compile time from
 * kCommandRows. The rows and the enumerators come from one list, so a row's index is its command's
 * value. FindCommand uses the length index to pick candidates, then reads their text from kWords.
 */
#include "protocol/message_catalogue.h"

#include <algorithm>

namespace kartoplan {
namespace {

// The words alone, packed, for the lookup of every message received.
constexpr auto kWords = [] {
    std::array<std::string_view, kCommandCount> words{};
    for (std::size_t i = 0; i < kCommandCount; ++i)
        words[i] = kCommandRows[i].word;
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
    // Words of length n occupy commands[start[n]] up to, not including, commands[start[n + 1]];
    // the extra last element closes the longest length's range.
    std::array<uint8_t, kLongestWord + 2> start{};
};

constexpr WordsByLength kWordsByLength = [] {
    WordsByLength index;
    std::size_t next = 0;
    for (std::size_t length = 0; length <= kLongestWord; ++length) {
        index.start[length] = static_cast<uint8_t>(next);
        for (std::size_t i = 0; i < kCommandCount; ++i) {
            // Only "msg" has three bytes, "chat" and "kick" four, so start[3] is 0, start[4] is 1
            // and start[5] is 3.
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

}  // namespace

std::string_view CommandWord(Command command) {
    return RowOf(command).word;
}

std::optional<Command> FindCommand(std::string_view word) {
    // Keeps both reads of start below within the array.
    if (word.size() > kLongestWord)
        return std::nullopt;
    const auto& index = kWordsByLength;
    // An empty word finds an empty range, so front() is never called on it.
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

}  // namespace kartoplan
