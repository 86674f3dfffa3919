#pragma once
// The chat log's widget side: appends a line in its colour and keeps the newest line in view.
// The log stays selectable and copyable but takes no typed text.

#include <string_view>

class QTextEdit;

namespace kartoplan {

// AddChatLine: a line break, then the text in its colour (the colour rule unless plain;
// control characters shown as blanks), so the log begins with one empty line. A selection is
// collapsed first, so a new line never joins it.
void AddChatLine(QTextEdit& log, std::string_view text, bool plain);
void ScrollChatLogToEnd(QTextEdit& log);

// Makes the log read-only but selectable by mouse and keys, and lets only the paging and arrow
// keys and C (Ctrl+C copies) reach it; every other key, Ctrl+A among them, is dropped.
// Shortcuts of the window still work from the log.
void MakeChatLogReadOnly(QTextEdit& log);

}  // namespace kartoplan
