/*
 * Turns one Enter in the chat input into at most one request or one notice, plus a sound flag, all
 * returned for the caller to act on. ChatInputEnter tests blank input first, then the nick
 * command, then the right to speak, and only then builds the chat message. That order lets a
 * client that may not speak still rename itself. Nothing is kept between calls.
 */
#include "chat/chat_input.h"

#include "language/local_text.h"
#include "protocol/windows1252.h"

namespace kartoplan {
namespace {

// The cast matters: where char is signed, bytes from 0x80 up are negative, and umlauts would pass
// the `<= 0x20` test as blanks.
bool IsBlankOrControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || IsControlByte(byte);
}

bool IsDroppedFromName(char c) {
    return c == '&' || c == '*' || c == '+' || c == '@' || IsBlankOrControl(c);
}

constexpr std::string_view kNickCommand = "/nick ";

}  // namespace

std::string CannotSpeakLine() {
    return LocalText("ChatInput", "*** Du kannst im Moment nicht sprechen.");
}

std::string_view TrimChatInput(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::string> NickCommandName(std::string_view input) {
    // Tested on the untrimmed input and with letter case, so " /nick Max" and "/Nick Max" are
    // ordinary chat.
    if (!input.starts_with(kNickCommand))
        return std::nullopt;
    std::string name;
    for (const char c : TrimChatInput(input.substr(kNickCommand.size()))) {
        if (!IsDroppedFromName(c))
            name.push_back(c);
    }
    return name;
}

std::optional<std::string> CueOfChatText(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    for (const char c : text) {
        if (c == ' ' || c == '_' || c == '\\' || c == '/' || c == ':')
            return std::nullopt;
        if (IsControlByte(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    return std::string(text);
}

ChatEnterResult ChatInputEnter(std::string_view input, const ChatEnterContext& context) {
    ChatEnterResult result;
    if (TrimChatInput(input).empty())
        return result;

    if (auto name = NickCommandName(input)) {
        // "/nick @+" yields an empty name rather than nothing, so it ends here without a request
        // instead of being sent as chat.
        if (!name->empty())
            result.request = "rename&" + *name;
        return result;
    }
    if (!context.canSpeak) {
        result.notice = CannotSpeakLine();
        return result;
    }
    // Pasted text can carry "&", which typing cannot; it would split the message.
    std::string text;
    for (const char c : TrimChatInput(input)) {
        if (c != '&')
            text.push_back(c);
    }
    // Input such as "&&" passes the blank test at the top but has nothing left here.
    if (text.empty())
        return result;
    // The input as typed names the file, blanks and all: "_add" finds "_add.wav" and plays
    // no "_talk", " go" finds no " go.wav" and does.
    if (!context.replaying)
        result.playTalk = !(context.soundFileExists && context.soundFileExists(input));
    result.request = "chat&" + context.myName + "&" + text;
    return result;
}

}  // namespace kartoplan
