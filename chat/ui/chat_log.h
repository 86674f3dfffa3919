#pragma once
// The chat log's widget side: appends a line in its colour and keeps the newest line in view.
// The log stays selectable and copyable but takes no typed text.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

class QTextEdit;

namespace kartoplan {

// AddChatLine: a line break, then the text in its colour (the colour rule unless plain;
// control characters shown as blanks, a long line cut), so the log begins with one empty line.
// A selection is collapsed first, so a new line never joins it.
void AddChatLine(QTextEdit& log, std::string_view text, bool plain);
void ScrollChatLogToEnd(QTextEdit& log);

// The log keeps at most this many lines; the oldest go first.
inline constexpr int kMaxChatLogLines = 5000;

struct ChatLogEntry {
    std::string text;  // Windows-1252
    bool plain = false;
};
// Many lines as one edit with one scroll, as a rebuilt log shows them: the same lines as
// AddChatLine one by one, without laying the log out after each.
void AddChatLines(QTextEdit& log, std::span<const ChatLogEntry> lines);

// Sets the log up: read-only but selectable by mouse and keys, only the paging and arrow keys
// and C (Ctrl+C copies) reach it (every other key, Ctrl+A among them, is dropped; shortcuts of
// the window still work from it), at most kMaxChatLogLines lines.
void ConfigureChatLog(QTextEdit& log);

}  // namespace kartoplan
