/*
 * Adds Enter and focus-out handling to a line edit through small filter objects that are its
 * children and go away with it. FocusOnEnter consumes the key, while TrimmerOnExit only watches
 * and passes the event on. Qt asks the filter installed last first, so an Enter consumed here does
 * not reach filters installed earlier.
 */
#include "platform/ui/line_edit_behaviours.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "platform/text/character_rules.h"

namespace kartoplan {
namespace {

class FocusOnEnter : public QObject {
  public:
    FocusOnEnter(QLineEdit* edit, QWidget* next) : QObject(edit), next_(next) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (next_)
            next_->setFocus(Qt::TabFocusReason);
        return true;
    }

  private:
    // The target may be destroyed before the edit; Enter is then still swallowed but moves no
    // focus.
    QPointer<QWidget> next_;
};

class TrimmerOnExit : public QObject {
  public:
    explicit TrimmerOnExit(QLineEdit* edit) : QObject(edit), edit_(edit) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ && event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                TrimNow(edit_);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    // A plain pointer is enough, as the edit is this filter's parent and outlives it.
    QLineEdit* edit_;
};

}  // namespace

void MoveFocusOnEnter(QLineEdit* edit, QWidget* next) {
    edit->installEventFilter(new FocusOnEnter(edit, next));
}

void TrimOnExit(QLineEdit* edit) {
    edit->installEventFilter(new TrimmerOnExit(edit));
}

void TrimNow(QLineEdit* edit) {
    const QString trimmed = TrimBlanksAndControls(edit->text());
    // setText moves the cursor and clears the undo history, so text that is already trimmed is
    // left alone.
    if (trimmed != edit->text())
        edit->setText(trimmed);
}

}  // namespace kartoplan
