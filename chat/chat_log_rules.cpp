/*
 * Prepares lines for the chat log and thins out floods of failure lines. FailureLineLimiter works
 * in windows that open with a failure, not at fixed times. Admit calls Flush itself, so a
 * held-back count comes out with the next failure after the window; to show it when no further
 * failure arrives, the caller must also call Flush. Both need times from the same clock, one that
 * never runs backwards.
 */
#include "chat/chat_log_rules.h"

#include "language/local_text.h"
#include "protocol/message_codec.h"
#include "protocol/windows1252.h"

namespace kartoplan {

uint32_t ChatColorRgb(ChatColor color) {
    switch (color) {
        case ChatColor::Red:
            return 0xFF0000;
        case ChatColor::Blue:
            return 0x4040FF;
        case ChatColor::Lime:
            break;
    }
    return 0x00FF00;
}

ChatColor ChatLineColor(std::string_view text, bool plain) {
    if (plain)
        return ChatColor::Lime;
    // "*** " contains "** ", so red is tested first.
    if (text.find("*** ") != std::string_view::npos)
        return ChatColor::Red;
    if (text.find("** ") != std::string_view::npos)
        return ChatColor::Blue;
    return ChatColor::Lime;
}

std::string BlankControlCharacters(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        if (IsControlByte(static_cast<unsigned char>(c)))
            c = ' ';
    }
    return shown;
}

ChatLogLine FormatChatLine(std::string_view text, bool plain) {
    ChatLogLine line{BlankControlCharacters(text.substr(0, kMaxShownLineBytes)),
                     ChatLineColor(text, plain)};
    // A text of exactly 2048 bytes stays whole; one of 2049 shows its first 2048 and the mark.
    if (text.size() > kMaxShownLineBytes)
        line.text += kCutMark;
    return line;
}

FailureLineLimiter::FailureLineLimiter(int maxPerWindow, int64_t windowMs)
    : maxPerWindow_(maxPerWindow), windowMs_(windowMs) {}

std::vector<std::string> FailureLineLimiter::Admit(std::string line, int64_t nowMs) {
    std::vector<std::string> lines;
    // Must come before the window is reopened below: that moves windowStartMs_, and the old count
    // would then wait for the new window to end and mix with its failures. With the defaults,
    // failures at 0, 10, 20 and 30 ms show three lines and hold one back; the next at 1005 ms
    // returns the count line for 1, then itself.
    if (auto count = Flush(nowMs))
        lines.push_back(std::move(*count));
    if (!windowOpen_ || WindowOver(nowMs)) {
        windowOpen_ = true;
        windowStartMs_ = nowMs;
        shownInWindow_ = 0;
    }
    if (shownInWindow_ < maxPerWindow_) {
        ++shownInWindow_;
        lines.push_back(std::move(line));
    } else {
        ++heldBack_;
    }
    return lines;
}

std::optional<std::string> FailureLineLimiter::Flush(int64_t nowMs) {
    if (heldBack_ == 0 || !WindowOver(nowMs))
        return std::nullopt;
    const int count = heldBack_;
    heldBack_ = 0;
    windowOpen_ = false;
    return HeldBackLine(count);
}

std::string FailureLineLimiter::HeldBackLine(int count) {
    const std::string pattern =
        count == 1 ? LocalText("FailureLineLimiter",
                               "*** %1 weitere fehlerhafte Nachricht vom Host nicht angezeigt.")
                   : LocalText("FailureLineLimiter",
                               "*** %1 weitere fehlerhafte Nachrichten vom Host nicht angezeigt.");
    return FillText(pattern, {FormatNumber(count)});
}

}  // namespace kartoplan
