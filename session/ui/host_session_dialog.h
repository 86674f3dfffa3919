#pragma once
// The dialog before hosting: session name, another port if wanted, session password and the
// host's own user name. Opens with the values of the last confirmed use and stores them again
// on "Ok"; the main window then reads the results below.

#include "platform/ui/fixed_dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kartoplan {

class SavedPasswords;
class SettingsStore;

class TfrmHostSession : public FixedDialog {
    Q_OBJECT
  public:
    TfrmHostSession(SettingsStore& settings, SavedPasswords& passwords, QWidget* parent = nullptr);

    QString SessionName() const;
    // Not checked here: up to five characters, converted to the listening port by the caller.
    QString PortText() const;
    QString Password() const;
    QString UserName() const;
    bool Encrypted() const;

  private:
    void FormCreate();
    void chb_portClick(bool checked);
    void btnOkClick();

    SettingsStore& settings_;
    SavedPasswords& passwords_;
    QLineEdit* edi_session_;
    QCheckBox* chb_port_;
    QLineEdit* edi_port_;
    QLineEdit* edi_password_;
    QLineEdit* edi_username_;
    QCheckBox* chb_encrypted_;
    QPushButton* btnOk_;
    QPushButton* btnCancel_;
};

}  // namespace kartoplan
