/*
 * Gathers an address and a TLS choice from stored values, the recent sessions menu, the list of
 * found sessions or a link, all written into the same field and box. btnOkClick turns them into
 * results: it trims and checks, splits the address, decides whether the link's fingerprint still
 * applies, stores the values and accepts, so HostAddress and HostPort are empty until then.
 * linkSession_ remembers which session a link named, so that a later change of address is noticed
 * there whatever caused it. The search on the local network follows the dialog's show and hide
 * events.
 */
#include "session/ui/join_session_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "platform/settings/saved_passwords.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/error_box.h"
#include "platform/ui/line_edit_behaviours.h"
#include "protocol/default_port.h"
#include "protocol/windows1252.h"
#include "session/certificate_fingerprint.h"
#include "session/host_address.h"
#include "session/join_link.h"
#include "session/ui/lock_icon.h"
#include "session/ui/recent_sessions.h"
#include "session/ui/session_fields.h"

namespace kartoplan {
namespace {

// The fields on the left, the sessions found on the local network on the right.
constexpr QSize kClientSize{560, 166};
constexpr int kFieldLeft = 120;
constexpr int kFieldWidth = 173;
// A found session's item: whether its port serves TLS only.
constexpr int kEncryptedRole = Qt::UserRole + 1;

// Links and addresses are handled as Windows-1252 bytes outside the widgets; this and ParseAddress
// are the two crossings between those bytes and Qt's UTF-16 text.
QString FromLink(const std::string& bytes) {
    return QString::fromStdU16String(DecodeWindows1252(bytes));
}

JoinLink ParseAddress(const QString& text) {
    return ParseJoinLink(EncodeWindows1252(text.toStdU16String()));
}

// "host:port" with the port filled in; empty for an address no link could hold.
QString SessionOf(const JoinLink& link) {
    // Two unusable addresses both give an empty text and would compare equal, so callers test for
    // empty before they compare.
    if (!link.problem.empty())
        return {};
    // With the port filled in, an address without a port and the same host with the default port
    // written out compare as one session.
    return FromLink(link.host + ":" + std::to_string(link.port.value_or(kDefaultPort)));
}

}  // namespace

TfrmJoinSession::TfrmJoinSession(SettingsStore& settings, SavedPasswords& passwords,
                                 const Clock& clock, DiscoveryTarget discovery, QWidget* parent)
    : FixedDialog(tr("Session beitreten"), kClientSize, parent),
      settings_(settings),
      passwords_(passwords),
      finder_(new SessionFinder(clock, std::move(discovery), this)) {
    AddLabel(tr("Session-IP:"), {12, 15});
    // The address field gives up room for the button: it is 173 - 20 - 2 = 151 wide and ends at
    // 271, and the button runs from 273 to 293, flush with the right edge of the fields below.
    constexpr int kRecentWidth = 20;
    edi_session_ =
        AddEdit(QStringLiteral("edi_session"), {kFieldLeft, 12, kFieldWidth - kRecentWidth - 2, 21},
                0, kRefusedInField);
    btnRecent_ = new QToolButton(this);
    btnRecent_->setObjectName(QStringLiteral("btnRecent"));
    btnRecent_->setGeometry(kFieldLeft + kFieldWidth - kRecentWidth, 12, kRecentWidth, 21);
    btnRecent_->setArrowType(Qt::DownArrow);
    btnRecent_->setToolTip(tr("Zuletzt beigetretene Sessions"));
    btnRecent_->setPopupMode(QToolButton::InstantPopup);
    // The tab order stays that of the fields; the address field takes the typing.
    btnRecent_->setFocusPolicy(Qt::NoFocus);
    AddLabel(tr("Session-Passwort:"), {12, 43});
    edi_password_ = AddEdit(QStringLiteral("edi_password"), {kFieldLeft, 40, kFieldWidth, 21}, 0,
                            kRefusedInField);
    MakePasswordField(edi_password_);
    AddLabel(tr("User-Name:"), {12, 71});
    edi_username_ = AddEdit(QStringLiteral("edi_username"), {kFieldLeft, 68, kFieldWidth, 21}, 16,
                            kRefusedInUserName);
    chb_encrypted_ = new QCheckBox(tr("Verschlüsselt"), this);
    chb_encrypted_->setObjectName(QStringLiteral("chb_encrypted"));
    chb_encrypted_->setGeometry(10, 98, kFieldLeft - 12, 17);
    chb_encrypted_->setToolTip(tr("Die Session läuft über TLS (ein Link mit kartoplans://)."));
    AddBevel({4, 124}, 297);
    btnOk_ = AddButton(QStringLiteral("btnOk"), tr("Ok"), {152, 134, 69, 23}, true);
    btnCancel_ = AddButton(QStringLiteral("btnCancel"), tr("Abbrechen"), {228, 134, 69, 23}, false);

    MoveFocusOnEnter(edi_session_, edi_password_);
    MoveFocusOnEnter(edi_password_, edi_username_);
    MoveFocusOnEnter(edi_username_, btnOk_);
    TrimOnExit(edi_session_);
    TrimOnExit(edi_username_);

    setTabOrder(edi_session_, edi_password_);
    setTabOrder(edi_password_, edi_username_);
    setTabOrder(edi_username_, chb_encrypted_);
    setTabOrder(chb_encrypted_, btnCancel_);
    setTabOrder(btnCancel_, btnOk_);

    // The target was moved into the finder above, so it is read back from there; the parameter no
    // longer holds it. Without an address the list is disabled as well.
    QLabel* foundLabel = AddLabel(finder_->Target().address.isNull()
                                      ? tr("Keine Suche im lokalen Netz (keine Suchadresse).")
                                      : tr("Im lokalen Netz gefunden:"),
                                  {312, 12});
    foundLabel->setObjectName(QStringLiteral("lbl_found"));
    lst_found_ = new QListWidget(this);
    lst_found_->setObjectName(QStringLiteral("lst_found"));
    lst_found_->setGeometry(312, 30, 236, 126);
    lst_found_->setEnabled(!finder_->Target().address.isNull());
    // Every line fits the list's width, cut at its end: nothing to scroll sideways to.
    lst_found_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(finder_, &SessionFinder::EntriesChanged, this, &TfrmJoinSession::ShowFound);
    connect(lst_found_, &QListWidget::itemClicked, this, &TfrmJoinSession::ChooseFound);
    // Lets the keyboard choose too. Where one click raises both signals, ChooseFound just sets the
    // same values twice.
    connect(lst_found_, &QListWidget::itemActivated, this, &TfrmJoinSession::ChooseFound);

    connect(btnOk_, &QPushButton::clicked, this, &TfrmJoinSession::btnOkClick);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Defaults first: FormCreate replaces them where a value is stored.
    edi_session_->setText(QStringLiteral("localhost"));
    edi_username_->setText(DefaultUserName());
    FormCreate();
    OfferRecentSessions();
    edi_session_->setFocus();
}

void TfrmJoinSession::OfferRecentSessions() {
    // setMenu does not take ownership, so the button is made the menu's parent and deletes it. The
    // menu is filled once per dialog and does not follow later changes of the stored list.
    auto* menu = new QMenu(btnRecent_);
    menu->setObjectName(QStringLiteral("pmRecent"));
    // An entry is "host:port", with the scheme in front for a TLS session, as btnOkClick stored
    // it; parsing gets the address and the TLS choice back.
    for (const QString& session : ReadRecentSessions(settings_)) {
        // The link stands in the menu's second column, where it can be read off.
        const JoinLink link = ParseAddress(session);
        const QString address = FromLink(link.AddressText());
        QAction* entry =
            menu->addAction(QStringLiteral("%1\t%2").arg(address, FromLink(link.Link())));
        // The address and the flag are captured by value, because the entry fires long after this
        // loop's variables are gone.
        connect(entry, &QAction::triggered, this, [this, address, encrypted = link.encrypted] {
            edi_session_->setText(address);
            chb_encrypted_->setChecked(encrypted);
            edi_session_->setFocus(Qt::OtherFocusReason);
        });
    }
    btnRecent_->setMenu(menu);
    btnRecent_->setEnabled(!menu->isEmpty());
}

void TfrmJoinSession::FillFromLink(const JoinLink& link) {
    const QString session = SessionOf(link);
    // Must run before the address field is overwritten below, as it compares the link with what
    // stood there. If the field names the same host and port, the password stays; another host,
    // another port or an unusable link clears it.
    if (session.isEmpty() || session != SessionOf(ParseAddress(edi_session_->text())))
        edi_password_->clear();
    edi_session_->setText(FromLink(link.AddressText()));
    chb_encrypted_->setChecked(link.encrypted);
    // Empty for a link with a problem; btnOkClick then finds no match and drops the fingerprint.
    linkSession_ = session;
    ShowLinkFingerprint(link.fingerprint);
    if (!link.problem.empty()) {
        // Made at the first problem and reused for later links, so a dialog that never meets one
        // has no such label.
        if (lbl_link_problem_ == nullptr) {
            lbl_link_problem_ = BelowLabel(QStringLiteral("lbl_link_problem"));
            lbl_link_problem_->setStyleSheet(QStringLiteral("color: #c00000;"));
        }
        lbl_link_problem_->setText(
            tr("Der Link ist nicht ganz verwendbar: %1").arg(FromLink(link.problem)));
    }
    // Shows a newly made label, and hides the one an earlier link left when this link has no
    // problem.
    if (lbl_link_problem_ != nullptr)
        lbl_link_problem_->setVisible(!link.problem.empty());
    // After both labels have their text and visibility, since the layout measures the one and
    // skips by the other.
    LayOutBelow();
    if (!link.problem.empty()) {
        FocusSelected(edi_session_);
        return;
    }
    // The order is the priority: with both password and user name empty, the password gets the
    // focus. With nothing empty, the user name is selected below.
    for (QLineEdit* field : {edi_session_, edi_password_, edi_username_}) {
        if (field->text().isEmpty()) {
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    FocusSelected(edi_username_);
}

QLabel* TfrmJoinSession::BelowLabel(const QString& name) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void TfrmJoinSession::LayOutBelow() {
    // Under the buttons, each as wide as the dialog and as high as its text; the dialog grows.
    constexpr int kMargin = 12;
    const int width = kClientSize.width() - 2 * kMargin;
    // Starts again from the original height at each call, so the dialog shrinks back when a label
    // has gone.
    int bottom = kClientSize.height();
    for (QLabel* label : {lbl_fingerprint_, lbl_link_problem_}) {
        // isHidden rather than !isVisible: a link may be filled in before the dialog is on screen,
        // when no child is visible yet, though its label has been told to show.
        if (label == nullptr || label->isHidden())
            continue;
        const int height = label->heightForWidth(width);
        label->setGeometry(kMargin, bottom, width, height);
        bottom += height + kMargin / 2;
    }
    // One label 30 high: it spans 166 to 196, bottom becomes 202 and the dialog 208 high, which
    // leaves the full margin of 12 below the label. Without labels the height stays 166.
    setFixedSize(kClientSize.width(),
                 bottom == kClientSize.height() ? bottom : bottom + kMargin / 2);
}

void TfrmJoinSession::ShowLinkFingerprint(const std::string& fingerprint) {
    // Set before the early return below, so that a link without a fingerprint also clears the one
    // from an earlier link.
    linkFingerprint_ = fingerprint;
    if (lbl_fingerprint_ == nullptr) {
        if (fingerprint.empty())
            return;
        lbl_fingerprint_ = BelowLabel(QStringLiteral("lbl_fingerprint"));
    }
    lbl_fingerprint_->setVisible(!fingerprint.empty());
    // Whole, so that it can be compared with the one the host names.
    const QString grouped = QString::fromStdString(GroupedFingerprint(fingerprint));
    lbl_fingerprint_->setText(
        tr("Fingerabdruck des Host-Zertifikats aus dem Link (SHA-256): %1").arg(grouped));
}

bool TfrmJoinSession::Encrypted() const {
    return chb_encrypted_->isChecked();
}

QString TfrmJoinSession::Password() const {
    return edi_password_->text();
}
QString TfrmJoinSession::UserName() const {
    return edi_username_->text();
}

// Searching starts here rather than in the constructor, so a dialog that is built but not shown
// does not search.
void TfrmJoinSession::showEvent(QShowEvent* event) {
    FixedDialog::showEvent(event);
    finder_->Start();
}

void TfrmJoinSession::hideEvent(QHideEvent* event) {
    // Accepting or cancelling hides the dialog, so both end the search through here.
    finder_->Stop();
    FixedDialog::hideEvent(event);
}

void TfrmJoinSession::ShowFound() {
    // The list is rebuilt whole at each change. The selection is remembered as "address:port", not
    // as a row, because rows may shift; it has to be read before clear() deletes the item.
    const QListWidgetItem* current = lst_found_->currentItem();
    const QString chosen = current ? current->data(Qt::UserRole).toString() : QString();
    lst_found_->clear();
    for (const FoundSession& found : finder_->Entries()) {
        const QString where = QStringLiteral("%1:%2")
                                  .arg(QString::fromStdString(found.address))
                                  .arg(found.advert.port);
        // tr() takes the count for %n as an int and leaves %1 standing for details.arg(where)
        // below: 3 participants give "3 Teilnehmer · %1" first.
        const int participants = static_cast<int>(found.advert.participants);
        // The name above; below it what the list must show whole first, the address last,
        // where the narrow list may cut it.
        const QString details =
            found.advert.encrypted ? tr("%n Teilnehmer · verschlüsselt · %1", nullptr, participants)
                                   : tr("%n Teilnehmer · %1", nullptr, participants);
        // Passing the list to the constructor appends the item and makes the list its owner.
        auto* item =
            new QListWidgetItem(QString::fromStdU16String(DecodeWindows1252(found.advert.name)) +
                                    QLatin1Char('\n') + details.arg(where),
                                lst_found_);
        // ChooseFound reads the address and the TLS flag from these roles, so the wording of the
        // visible text can change freely.
        item->setData(Qt::UserRole, where);
        item->setData(kEncryptedRole, found.advert.encrypted);
        // The list is narrow: the tip tells what the text may not show in full.
        QStringList tips{item->text()};
        if (found.advert.encrypted)
            tips << tr("Die Session läuft über TLS.");
        if (found.advert.password) {
            item->setIcon(LockIcon());
            tips << tr("Die Session verlangt ein Passwort.");
        }
        item->setToolTip(tips.join(QLatin1Char('\n')));
        // Selecting by code raises neither itemClicked nor itemActivated, so a refresh does not
        // overwrite an address typed in the meantime.
        if (where == chosen)
            lst_found_->setCurrentItem(item);
    }
}

// Leaves password and user name alone. A link's fingerprint is not dropped here either: btnOkClick
// does that if the chosen address is not the link's.
void TfrmJoinSession::ChooseFound(QListWidgetItem* item) {
    edi_session_->setText(item->data(Qt::UserRole).toString());
    chb_encrypted_->setChecked(item->data(kEncryptedRole).toBool());
}

void TfrmJoinSession::FormCreate() {
    // Holds the text as it was confirmed, with its port if one was typed.
    if (const auto address = settings_.ReadString(QStringLiteral("IP")))
        edi_session_->setText(*address);
    edi_password_->setText(passwords_.Read(QStringLiteral("Pwd")));
    // The host dialog uses the same key, so with a shared store a name confirmed in one appears in
    // the other; the passwords have separate keys.
    if (const auto user = settings_.ReadString(QStringLiteral("Username")))
        edi_username_->setText(*user);
    // A missing value counts as 0 and leaves the box off; any other number ticks it.
    chb_encrypted_->setChecked(settings_.ReadInteger(QStringLiteral("JoinEncrypted")).value_or(0) !=
                               0);
}

void TfrmJoinSession::btnOkClick() {
    // As leaving the fields would; a click need not have moved the focus.
    TrimNow(edi_session_);
    TrimNow(edi_username_);
    // Both checks come before the results are set and before anything is stored, so a refused "Ok"
    // changes no more than the trimmed fields.
    if (edi_session_->text().isEmpty()) {
        ShowErrorBox(this, tr("Sie haben keine Session-IP angegeben!"));
        FocusSelected(edi_session_);
        return;
    }
    if (edi_username_->text().isEmpty()) {
        ShowErrorBox(this, NoUserNameText());
        FocusSelected(edi_username_);
        return;
    }
    // "localhost:5000" gives "localhost" and "5000". The port remains text, for the caller to
    // convert.
    const auto split = SplitHostAddress(EncodeWindows1252(edi_session_->text().toStdU16String()));
    hostAddress_ = QString::fromStdU16String(DecodeWindows1252(split.address));
    hostPort_ = QString::fromStdU16String(DecodeWindows1252(split.port));
    // Empty when the text would not do as a link's address. Joining still goes ahead with the
    // split parts; such an address merely loses the link's fingerprint and is not added to the
    // recent sessions.
    const QString session = SessionOf(ParseAddress(edi_session_->text()));
    // The link's fingerprint is about the link's host only.
    if (!Encrypted() || session.isEmpty() || session != linkSession_)
        linkFingerprint_.clear();

    // &= runs each write even after one has failed, so the remaining values are still kept.
    bool stored = settings_.WriteString(QStringLiteral("IP"), edi_session_->text());
    stored &= passwords_.Write(QStringLiteral("Pwd"), edi_password_->text());
    stored &= settings_.WriteString(QStringLiteral("Username"), edi_username_->text());
    stored &= settings_.WriteInteger(QStringLiteral("JoinEncrypted"), Encrypted() ? 1 : 0);
    if (!session.isEmpty()) {
        // Stored with the port filled in, so the same host with and without the default port gives
        // one text. The scheme in front records the TLS choice for the menu; it is passed with its
        // length and needs no terminating zero.
        stored &= RememberRecentSession(
            settings_, Encrypted() ? QString::fromLatin1(
                                         kEncryptedJoinLinkScheme.data(),
                                         static_cast<qsizetype>(kEncryptedJoinLinkScheme.size())) +
                                         session
                                   : session);
    }
    // Not remembering the values is no reason to keep the user from joining.
    if (!stored)
        ShowErrorBox(this, NotStoredText());
    // Last, because the caller reads the results once the dialog has been accepted.
    accept();
}

}  // namespace kartoplan
