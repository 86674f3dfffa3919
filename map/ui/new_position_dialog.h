#pragma once
// Asks for the name (at most 8 characters, not blank) and the side of a new team position.

#include "platform/ui/fixed_dialog.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kartoplan {

class TfrmNewPos : public FixedDialog {
    Q_OBJECT
  public:
    explicit TfrmNewPos(QWidget* parent = nullptr);

    // The name without leading and trailing blanks, as it is sent.
    QString Name() const;
    bool IsCounterTerrorist() const;

  private:
    void btnOkClick();

    QLineEdit* edi_name_;
    QRadioButton* rbtCT_;
    QRadioButton* rbtT_;
    QPushButton* btnOk_;
    QPushButton* btnCancel_;
};

}  // namespace kartoplan
