#include "chat/ui/chat_log.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

#include "chat/chat_log_rules.h"
#include "platform/text/qt_text.h"

namespace kartoplan {

void AddChatLine(QTextEdit& log, std::string_view text, bool plain) {
    const ChatLogLine line = FormatChatLine(text, plain);
    QTextCharFormat format;
    format.setForeground(QColor::fromRgb(ChatColorRgb(line.color)));
    QTextCursor cursor(log.document());
    cursor.movePosition(QTextCursor::End);
    if (!log.document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(FromWire(line.text), format);
    ScrollChatLogToEnd(log);
}

void ScrollChatLogToEnd(QTextEdit& log) {
    log.verticalScrollBar()->setValue(log.verticalScrollBar()->maximum());
}

}  // namespace kartoplan
