#include "chat/ui/chat_log.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <array>

#include "chat/chat_log_rules.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

// Modifiers are not looked at, so C passes with or without Ctrl.
bool ReachesLog(int key) {
    switch (key) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_C:
            return true;
        default:
            return false;
    }
}

class ChatLogKeyFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Qt sends ShortcutOverride ahead of KeyPress, and a widget that accepts it takes the key
        // away from shortcuts. Both are filtered, so the text edit can neither claim nor handle a
        // dropped key.
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        if (ReachesLog(static_cast<QKeyEvent*>(event)->key()))
            return false;
        // Not overridden: a shortcut of the window on that key still fires.
        event->ignore();
        return true;
    }
};

}  // namespace

void AddChatLine(QTextEdit& log, std::string_view text, bool plain) {
    AddChatLines(log,
                 std::span<const ChatLogEntry>(std::array{ChatLogEntry{std::string(text), plain}}));
}

void AddChatLines(QTextEdit& log, std::span<const ChatLogEntry> lines) {
    // The caret goes to the end, out of any selection; where it is already, it stays put
    // (setting it anew lays the caret's line out again).
    QTextCursor caret = log.textCursor();
    if (caret.hasSelection() || !caret.atEnd()) {
        caret.clearSelection();
        caret.movePosition(QTextCursor::End);
        log.setTextCursor(caret);
    }
    QTextCursor cursor(log.document());
    // Inside the edit block the move lays nothing out (out of it, it places the cursor's x).
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    // Lines the log would drop at once are not laid out at all.
    const std::size_t kept = kMaxChatLogLines;
    const std::size_t first = lines.size() > kept ? lines.size() - kept : 0;
    for (const ChatLogEntry& entry : lines.subspan(first)) {
        const ChatLogLine line = FormatChatLine(entry.text, entry.plain);
        QTextCharFormat format;
        format.setForeground(QColor::fromRgb(ChatColorRgb(line.color)));
        cursor.insertBlock();
        cursor.insertText(FromWire(line.text), format);
    }
    cursor.endEditBlock();
    ScrollChatLogToEnd(log);
}

void ScrollChatLogToEnd(QTextEdit& log) {
    log.verticalScrollBar()->setValue(log.verticalScrollBar()->maximum());
}

void ConfigureChatLog(QTextEdit& log) {
    log.document()->setMaximumBlockCount(kMaxChatLogLines);
    log.setReadOnly(true);
    log.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The log is the filter's parent and deletes it.
    log.installEventFilter(new ChatLogKeyFilter(&log));
}

}  // namespace kartoplan
