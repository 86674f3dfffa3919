#pragma once
// Asks for the text of a new text marker (at most 24 characters, not blank).

#include "platform/ui/fixed_dialog.h"

class QLineEdit;
class QPushButton;

namespace kartoplan {

class TfrmText : public FixedDialog {
    Q_OBJECT
  public:
    explicit TfrmText(QWidget* parent = nullptr);

    // As typed, leading and trailing blanks included.
    QString Text() const;

  private:
    void btnOkClick();

    QLineEdit* edi_text_;
    QPushButton* btnOk_;
    QPushButton* btnCancel_;
};

}  // namespace kartoplan
