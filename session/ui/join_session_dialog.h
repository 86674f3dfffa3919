#pragma once
// The dialog before joining: the host's address with an optional ":port", the session password,
// the user name and whether the session runs over TLS ("Verschlüsselt"). Opens with the values
// of the last confirmed use and stores them again on "Ok", the address whole; the main window
// then reads the results below. The sessions joined last are offered beside the address; a
// join link fills the dialog in, a kartoplans:// link with "Verschlüsselt" and the fingerprint
// it names. Beside the fields, the sessions found on the local network while the dialog is
// open; choosing one fills in its address and port, and nothing joins before "Ok".

#include <string>

#include "platform/net/session_finder.h"
#include "platform/ui/fixed_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

namespace kartoplan {

struct JoinLink;
class SavedPasswords;
class SettingsStore;

class TfrmJoinSession : public FixedDialog {
    Q_OBJECT
  public:
    // discovery: where the dialog asks for sessions on the local network.
    TfrmJoinSession(SettingsStore& settings, SavedPasswords& passwords, const Clock& clock,
                    DiscoveryTarget discovery, QWidget* parent = nullptr);

    // Set on "Ok": the address before its first ":" and the rest after it (not checked here),
    // or the whole address and "4199".
    QString HostAddress() const { return hostAddress_; }
    QString HostPort() const { return hostPort_; }
    QString Password() const;
    QString UserName() const;
    bool Encrypted() const;
    // Set on "Ok": the fingerprint of the link filled in (stored form), while the address is
    // still the link's and "Verschlüsselt" is on; else empty.
    const std::string& LinkFingerprint() const { return linkFingerprint_; }

    // The address of the link, and its problem under the buttons. The stored password stays
    // only for the session it was stored with: a link from someone else must not learn it. The
    // focus goes to the address when the link has a problem, else to the first empty field.
    void FillFromLink(const JoinLink& link);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void FormCreate();
    void btnOkClick();
    void ShowFound();
    void ChooseFound(QListWidgetItem* item);
    void OfferRecentSessions();
    void ShowLinkFingerprint(const std::string& fingerprint);
    // A label under the buttons, for the link's fingerprint or problem.
    QLabel* BelowLabel(const QString& name);
    void LayOutBelow();

    SettingsStore& settings_;
    SavedPasswords& passwords_;
    QLineEdit* edi_session_;
    QToolButton* btnRecent_;
    QLineEdit* edi_password_;
    QLineEdit* edi_username_;
    QCheckBox* chb_encrypted_;
    QLabel* lbl_fingerprint_ = nullptr;  // made for a link with a fingerprint
    QPushButton* btnOk_;
    QPushButton* btnCancel_;
    QListWidget* lst_found_;
    SessionFinder* finder_;
    QLabel* lbl_link_problem_ = nullptr;
    QString hostAddress_;
    QString hostPort_;
    QString linkSession_;  // "host:port" of the link filled in
    std::string linkFingerprint_;
};

}  // namespace kartoplan
