#pragma once
// The chat log's widget side: appends a line in its colour and keeps the newest line in view.
// The log stays selectable and copyable but takes no typed text.

#include <string_view>

class QTextEdit;

namespace kartoplan {

// AddChatLine: the colour rule unless plain; control characters shown as blanks.
void AddChatLine(QTextEdit& log, std::string_view text, bool plain);
void ScrollChatLogToEnd(QTextEdit& log);

}  // namespace kartoplan
