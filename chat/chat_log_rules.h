#pragma once
// How a line enters the chat log: its colour from the "** " and "*** " marks, and the text
// as shown. Also the limiter that keeps a flood of bad host messages to a few log lines.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kartoplan {

enum class ChatColor : uint8_t { Lime, Red, Blue };

// 0xRRGGBB: lime 0,255,0; red 255,0,0; blue 64,64,255.
uint32_t ChatColorRgb(ChatColor color);

// Red when the text holds "*** ", else blue when it holds "** ", else lime; plain lines are
// always lime.
ChatColor ChatLineColor(std::string_view text, bool plain);

// Every control character becomes a blank, so no received text can start a line of its own
// or hide part of one.
std::string BlankControlCharacters(std::string_view text);

struct ChatLogLine {
    std::string text;
    ChatColor color = ChatColor::Lime;
};

// A longer line is shown cut, with the mark behind it (Windows-1252 "…"): laying out a line
// costs time in its length, and the log must take a flood of long lines at once. A recording
// keeps the whole text.
inline constexpr std::size_t kMaxShownLineBytes = 2048;
inline constexpr std::string_view kCutMark = "\x85";

// What AddChatLine appends for (text, plain): cut, control characters as blanks, the colour
// from the whole text.
ChatLogLine FormatChatLine(std::string_view text, bool plain);

// At most `maxPerWindow` failure lines per window; the failures held back are counted and
// reported in one line once the window is over.
class FailureLineLimiter {
  public:
    explicit FailureLineLimiter(int maxPerWindow = 3, int64_t windowMs = 1000);

    // The lines to show now for one more failure: the count of an earlier window's held-back
    // failures first when there is one, then the line itself unless this window is full.
    std::vector<std::string> Admit(std::string line, int64_t nowMs);

    // The count line once the window in which failures were held back is over.
    std::optional<std::string> Flush(int64_t nowMs);

    static std::string HeldBackLine(int count);

  private:
    bool WindowOver(int64_t nowMs) const { return nowMs - windowStartMs_ >= windowMs_; }

    int maxPerWindow_;
    int64_t windowMs_;
    int64_t windowStartMs_ = 0;
    int shownInWindow_ = 0;
    int heldBack_ = 0;
    bool windowOpen_ = false;
};

}  // namespace kartoplan
