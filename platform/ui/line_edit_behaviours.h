#pragma once
// Small behaviours of the dialogs' edit fields, each installed as an event filter owned by the
// field.

class QLineEdit;
class QWidget;

namespace kartoplan {

// Enter in `edit` moves the focus to `next` and goes no further, so it presses no button.
void MoveFocusOnEnter(QLineEdit* edit, QWidget* next);

// Leaving `edit` removes leading and trailing blanks and control characters from its text. A
// popup menu or a switch to another window is no leaving.
void TrimOnExit(QLineEdit* edit);
// The same trimming at once.
void TrimNow(QLineEdit* edit);

}  // namespace kartoplan
