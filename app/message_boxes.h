#pragma once
// The window's message boxes behind one seam, so that tests answer them without a dialog.

#include <QString>

class QWidget;

namespace kartoplan {

enum class Answer { Yes, No };

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;

    // A question with the buttons Yes and No. Escape and the close box count as Yes: only an
    // explicit No declines.
    virtual Answer AskYesNo(QWidget* parent, const QString& question);

    // A warning whose Yes takes a risk or cannot be taken back (trusting a certificate,
    // clearing the board for everyone): the buttons Yes and No, No the default; Escape and the
    // close box count as No.
    virtual Answer AskRisky(QWidget* parent, const QString& question);

    // The general error box "Fehler" with an OK button.
    virtual void ShowError(QWidget* parent, const QString& text);
};

}  // namespace kartoplan
