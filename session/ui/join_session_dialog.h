#pragma once
// The dialog before joining: the host's address with an optional ":port", the session password
// and the user name. Opens with the values of the last confirmed use and stores them again on
// "Ok", the address whole; the main window then reads the results below.

#include "platform/ui/fixed_dialog.h"

class QLineEdit;
class QPushButton;

namespace kartoplan {

class ProtectedStore;
class SettingsStore;

class TfrmJoinSession : public FixedDialog {
    Q_OBJECT
  public:
    TfrmJoinSession(SettingsStore& settings, ProtectedStore& protector, QWidget* parent = nullptr);

    // Set on "Ok": the address before its first ":" and the rest after it (not checked here),
    // or the whole address and "4199".
    QString HostAddress() const { return hostAddress_; }
    QString HostPort() const { return hostPort_; }
    QString Password() const;
    QString UserName() const;

  private:
    void FormCreate();
    void btnOkClick();

    SettingsStore& settings_;
    ProtectedStore& protector_;
    QLineEdit* edi_session_;
    QLineEdit* edi_password_;
    QLineEdit* edi_username_;
    QPushButton* btnOk_;
    QPushButton* btnCancel_;
    QString hostAddress_;
    QString hostPort_;
};

}  // namespace kartoplan
