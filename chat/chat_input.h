#pragma once
// What the chat input does with a typed character and with Enter: rename by "/nick ", chat
// when this client may speak, the refusal line otherwise. Also which chat texts are played as
// sound cues, on the sending and on the receiving side.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kartoplan {

// The refusal line for chat typed without the right to speak, in the user's language.
std::string CannotSpeakLine();

// "&" never enters the input: the message format has no escape for it.
inline bool ChatInputRefuses(char typed) {
    return typed == '&';
}

struct ChatEnterContext {
    std::string myName;
    bool canSpeak = false;
    bool replaying = false;
    // Whether the sound folder holds <name>.wav (false for a name that could leave it).
    std::function<bool(std::string_view cue)> soundFileExists;
};

struct ChatEnterResult {
    std::optional<std::string> request;  // "rename&..." or "chat&...", to send
    std::optional<std::string> notice;   // a line for the chat log (colour rule applied)
    bool playTalk = false;               // play "_talk"
    // The input is emptied after every Enter.
};

ChatEnterResult ChatInputEnter(std::string_view input, const ChatEnterContext& context);

// Trimmed of leading and trailing blanks and control characters.
std::string_view TrimChatInput(std::string_view text);

// The new name of "/nick <name>": trimmed, with "&", blanks, control characters and the Role
// characters "*", "+", "@" removed. Nothing when the input is not the command.
[[nodiscard]] std::optional<std::string> NickCommandName(std::string_view input);

// A chat text is played as a cue when it is one word without "_" that cannot name a file
// outside the sound folder.
std::optional<std::string> CueOfChatText(std::string_view text);

}  // namespace kartoplan
