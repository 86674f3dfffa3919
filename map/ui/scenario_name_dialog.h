#pragma once
// Asks for the name an imported picture is stored under, proposed from its file name. "Ok"
// with a name the rules refuse says why and keeps the dialog open.

#include <QString>
#include <optional>

#include "platform/ui/fixed_dialog.h"

class QLineEdit;
class QPushButton;

namespace kartoplan {

class TfrmSceneName : public FixedDialog {
    Q_OBJECT
  public:
    explicit TfrmSceneName(const QString& proposed, QWidget* parent = nullptr);

    // Without leading and trailing blanks, as it is stored.
    QString Name() const;

  private:
    void btnOkClick();

    QLineEdit* edi_name_;
    QPushButton* btnOk_;
    QPushButton* btnCancel_;
};

// The dialog run modally: the name confirmed, or nothing when the user cancels.
std::optional<QString> AskScenarioName(QWidget* parent, const QString& proposed);

}  // namespace kartoplan
