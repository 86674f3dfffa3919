/*
 * Builds the form at fixed positions, fills it in two layers and gives its values out through
 * getters. The constructor first writes defaults, then FormCreate lays the stored values over
 * them, so an absent session name, port or user name leaves its default standing. The port box and
 * field are coupled through chb_portClick, which locks the field and resets its text while the box
 * is off. "Ok" trims, refuses an empty session or user name, stores the values and accepts last;
 * "Abbrechen" stores nothing.
 */
#include "session/ui/host_session_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/settings/saved_passwords.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/error_box.h"
#include "platform/ui/line_edit_behaviours.h"
#include "protocol/default_port.h"
#include "session/session_host.h"
#include "session/ui/session_fields.h"

namespace kartoplan {
namespace {

// Compared with the port field as text, not as a number: the default port written with a leading
// zero counts as another port.
const QString kDefaultPortText = QString::number(kDefaultPort);

}  // namespace

TfrmHostSession::TfrmHostSession(SettingsStore& settings, SavedPasswords& passwords,
                                 QWidget* parent)
    : FixedDialog(tr("Neue Session eröffnen"), {326, 194}, parent),
      settings_(settings),
      passwords_(passwords) {
    constexpr int kFieldLeft = 170;
    constexpr int kFieldWidth = 144;
    AddLabel(tr("Session-Name:"), {12, 15});
    edi_session_ = AddEdit(QStringLiteral("edi_session"), {kFieldLeft, 12, kFieldWidth, 21}, 32,
                           kRefusedInField);
    chb_port_ = new QCheckBox(tr("Anderen Port verwenden:"), this);
    chb_port_->setObjectName(QStringLiteral("chb_port"));
    chb_port_->setGeometry(10, 42, kFieldLeft - 12, 17);
    // Five characters hold the highest port, 65535, but also let 99999 through, so the length is
    // no range check.
    edi_port_ =
        AddEdit(QStringLiteral("edi_port"), {kFieldLeft, 40, kFieldWidth, 21}, 5, kRefusedInField);
    AddLabel(tr("Session-Passwort:"), {12, 71});
    edi_password_ = AddEdit(QStringLiteral("edi_password"), {kFieldLeft, 68, kFieldWidth, 21}, 0,
                            kRefusedInField);
    MakePasswordField(edi_password_);
    AddLabel(tr("User-Name:"), {12, 99});
    edi_username_ = AddEdit(QStringLiteral("edi_username"), {kFieldLeft, 96, kFieldWidth, 21}, 16,
                            kRefusedInUserName);
    chb_encrypted_ = new QCheckBox(tr("Verschlüsselt"), this);
    chb_encrypted_->setObjectName(QStringLiteral("chb_encrypted"));
    chb_encrypted_->setGeometry(10, 126, kFieldLeft + kFieldWidth - 10, 17);
    chb_encrypted_->setToolTip(
        tr("Die Session läuft über TLS, mit einem eigenen Zertifikat dieser Kopie; \"Link "
           "kopieren\" nennt seinen Fingerabdruck."));
    AddBevel({4, 152}, 318);
    btnOk_ = AddButton(QStringLiteral("btnOk"), tr("Ok"), {172, 162, 69, 23}, true);
    btnCancel_ = AddButton(QStringLiteral("btnCancel"), tr("Abbrechen"), {249, 162, 69, 23}, false);

    MoveFocusOnEnter(edi_session_, edi_password_);
    MoveFocusOnEnter(edi_port_, edi_password_);
    MoveFocusOnEnter(edi_password_, edi_username_);
    MoveFocusOnEnter(edi_username_, btnOk_);
    TrimOnExit(edi_session_);
    TrimOnExit(edi_username_);

    // A chain: each call continues from the widget the previous one ended with. The port field and
    // its box come after the buttons, and Tab passes over the field while it is disabled.
    setTabOrder(edi_session_, edi_password_);
    setTabOrder(edi_password_, edi_username_);
    setTabOrder(edi_username_, chb_encrypted_);
    setTabOrder(chb_encrypted_, btnCancel_);
    setTabOrder(btnCancel_, btnOk_);
    setTabOrder(btnOk_, edi_port_);
    setTabOrder(edi_port_, chb_port_);

    // Connected before FormCreate runs, whose setChecked(true) relies on this signal to unlock the
    // port field.
    connect(chb_port_, &QCheckBox::toggled, this, &TfrmHostSession::chb_portClick);
    connect(btnOk_, &QPushButton::clicked, this, &TfrmHostSession::btnOkClick);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    edi_session_->setText(QString::fromLatin1(kDefaultSessionName));
    // Called by hand, since a new box is already unticked and would emit no toggled. With a stored
    // port of 5000, this writes the default and locks the field, then FormCreate puts in 5000 and
    // ticks the box, which unlocks the field and leaves 5000 standing.
    chb_portClick(false);
    edi_username_->setText(DefaultUserName());
    FormCreate();
    edi_session_->setFocus();
}

QString TfrmHostSession::SessionName() const {
    return edi_session_->text();
}
QString TfrmHostSession::PortText() const {
    return edi_port_->text();
}
QString TfrmHostSession::Password() const {
    return edi_password_->text();
}
QString TfrmHostSession::UserName() const {
    return edi_username_->text();
}
bool TfrmHostSession::Encrypted() const {
    return chb_encrypted_->isChecked();
}

void TfrmHostSession::FormCreate() {
    if (const auto session = settings_.ReadString(QStringLiteral("Session")))
        edi_session_->setText(*session);
    if (const auto port = settings_.ReadString(QStringLiteral("Port")))
        edi_port_->setText(*port);
    edi_password_->setText(passwords_.Read(QStringLiteral("SessionPwd")));
    if (const auto user = settings_.ReadString(QStringLiteral("Username")))
        edi_username_->setText(*user);
    // Must follow the reading of the port. A port stored empty also differs from the default, so
    // the box is ticked and the empty field can be edited.
    if (edi_port_->text() != kDefaultPortText)
        chb_port_->setChecked(true);
    chb_encrypted_->setChecked(settings_.ReadInteger(QStringLiteral("HostEncrypted")).value_or(0) !=
                               0);
}

void TfrmHostSession::chb_portClick(bool checked) {
    edi_port_->setEnabled(checked);
    QPalette palette = edi_port_->palette();
    // The local variable hides the palette() method, hence this->; the locked field takes on the
    // window's own colour.
    const QColor base = checked ? QColor(Qt::white) : this->palette().color(QPalette::Window);
    // A locked field is painted from the Disabled group, an unlocked one from Active or Inactive,
    // so all three need the colour.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, base);
    edi_port_->setPalette(palette);
    // Unticking discards a typed port: after 5000, ticking again starts from the default.
    if (!checked)
        edi_port_->setText(kDefaultPortText);
}

void TfrmHostSession::btnOkClick() {
    // As leaving the fields would; a click need not have moved the focus.
    TrimNow(edi_session_);
    TrimNow(edi_username_);
    // Checked after trimming, so a name of blanks alone counts as empty. Returning here keeps the
    // dialog open with nothing stored.
    if (edi_session_->text().isEmpty()) {
        ShowErrorBox(this, tr("Sie haben keinen Session-Namen angegeben!"));
        FocusSelected(edi_session_);
        return;
    }
    if (edi_username_->text().isEmpty()) {
        ShowErrorBox(this, NoUserNameText());
        FocusSelected(edi_username_);
        return;
    }
    // &= rather than && below: a failed write does not keep the later values from being stored,
    // and one message covers them all.
    bool stored = settings_.WriteString(QStringLiteral("Session"), edi_session_->text());
    stored &= settings_.WriteString(QStringLiteral("Port"), edi_port_->text());
    stored &= passwords_.Write(QStringLiteral("SessionPwd"), edi_password_->text());
    stored &= settings_.WriteString(QStringLiteral("Username"), edi_username_->text());
    stored &= settings_.WriteInteger(QStringLiteral("HostEncrypted"), Encrypted() ? 1 : 0);
    // Not remembering the values is no reason to keep the user from hosting.
    if (!stored)
        ShowErrorBox(this, NotStoredText());
    accept();
}

}  // namespace kartoplan
