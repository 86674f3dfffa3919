/*
 * Builds and parses the greeting. GreetingMessage writes the command word and one closed field;
 * ParseGreeting takes what follows the command word and returns either the complete word list or
 * nothing, never a partial list.
 */
#include "protocol/greeting.h"

#include <algorithm>

#include "protocol/message_catalogue.h"
#include "protocol/message_codec.h"

namespace kartoplan {
namespace {

bool IsFeatureByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::string GreetingMessage(std::string_view features) {
    std::string message(CommandWord(Command::Hello));
    message.push_back('&');
    AppendField(message, features);
    return message;
}

std::optional<std::vector<std::string>> ParseGreeting(std::string_view rest) {
    if (!HasField(rest))
        return std::nullopt;
    const std::string_view features = NextField(rest);
    if (features.size() > kMaxFeaturesBytes)
        return std::nullopt;
    std::vector<std::string> words;
    if (features.empty())
        return words;
    std::size_t start = 0;
    while (true) {
        // Past the last comma find gives npos, which min turns into the size: for "plans,edit"
        // comma is 5, then 10.
        const std::size_t comma = std::min(features.find(',', start), features.size());
        const std::string_view word = features.substr(start, comma - start);
        // The count is tested before adding, so a sixteenth word passes and a seventeenth fails. A
        // trailing comma leaves an empty last word and is refused.
        if (word.empty() || words.size() == kMaxFeatureWords ||
            !std::all_of(word.begin(), word.end(), IsFeatureByte)) {
            return std::nullopt;
        }
        words.emplace_back(word);
        if (comma == features.size())
            return words;
        start = comma + 1;
    }
}

}  // namespace kartoplan
