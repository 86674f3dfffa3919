/*
 * Opens the host and join dialogs against an in-memory settings store and drives them by mouse,
 * keyboard and clipboard. Values put into the store or the password files before opening must
 * appear in the fields, and OK must write them back, while cancelling or a refused entry must
 * write nothing. The fixture keeps one dialog at a time, but the stores live for the whole test,
 * so a second opening sees what the first one saved. Most cases run as tables over both dialogs,
 * which share several field names.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/settings/password_setting.h"
#include "platform/settings/protected_store.h"
#include "session/ui/host_session_dialog.h"
#include "session/ui/join_session_dialog.h"
#include "support/fake_clock.h"
#include "support/file_passwords.h"
#include "support/memory_settings_store.h"
#include "support/message_box_answerer.h"
#include "support/qt_printers.h"
#include "support/typing.h"

namespace kartoplan {
namespace {

enum class Kind { Host, Join };

const char* NameOf(Kind kind) {
    return kind == Kind::Host ? "host" : "join";
}

// The dialog is declared last because it is built from the members above it and must be destroyed
// before them. passwords_ likewise follows the settings and the directory it is built on.
class SessionDialogs : public ::testing::Test {
  protected:
    // A freshly opened dialog, shown as the main window would show it.
    FixedDialog* Open(Kind kind) {
        // The assignment builds the new dialog first and then destroys the previous one. Widget
        // pointers from an earlier opening dangle afterwards and must be fetched again.
        if (kind == Kind::Host)
            dialog_ = std::make_unique<TfrmHostSession>(settings_, passwords_);
        else
            dialog_ = std::make_unique<TfrmJoinSession>(settings_, passwords_, clock_, discovery_);
        dialog_->show();
        dialog_->activateWindow();
        // Keyboard and focus checks need an active window. EXPECT is used because ASSERT cannot
        // stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        return dialog_.get();
    }
    // The static casts in these two helpers hold because the kind passed to Open() fixes the
    // concrete type.
    TfrmHostSession* OpenHost() { return static_cast<TfrmHostSession*>(Open(Kind::Host)); }
    TfrmJoinSession* OpenJoin() { return static_cast<TfrmJoinSession*>(Open(Kind::Join)); }

    template <typename T = QLineEdit>
    T* Find(const char* name) {
        // A missing widget is recorded with its name, but null is still returned, so a caller that
        // dereferences it crashes right after that message.
        auto* widget = dialog_->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QWidget* Focused() const { return dialog_->focusWidget(); }
    void PressOk() { QTest::mouseClick(Find<QPushButton>("btnOk"), Qt::LeftButton); }
    // Lists the setting names in the order they were written. Values planted by a test through
    // Set() do not appear, so the list shows what the dialogs themselves stored.
    QStringList WrittenNames() const {
        QStringList names;
        for (const auto& write : settings_.Writes())
            names << write.name;
        return names;
    }

    QTemporaryDir home_;
    test::FakeClock clock_;
    // Nobody to ask: these cases are about the fields.
    DiscoveryTarget discovery_{QHostAddress(), 0};
    test::MemorySettingsStore settings_;
    SavedPasswords passwords_{settings_, test::FilePasswordsIn(home_.path())};
    std::unique_ptr<FixedDialog> dialog_;
};

TEST_F(SessionDialogs, FirstOpeningOnANewMachine) {
    struct Case {
        Kind kind;
        QString caption;
        QSize size;
        QString address;
    };
    // Only the caption, the size and the first field's preset differ between the dialogs. The
    // remaining expectations in the loop hold for both.
    const Case cases[] = {
        {Kind::Host,
         QString::fromUtf16(u"Neue Session eröffnen"),
         {326, 194},
         "Tactical Ops Server"},
        {Kind::Join, "Session beitreten", {560, 166}, "localhost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.kind));
        Open(c.kind);
        EXPECT_EQ(dialog_->windowTitle(), c.caption);
        EXPECT_EQ(dialog_->size(), c.size);
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        EXPECT_EQ(dialog_->minimumSize(), dialog_->maximumSize());
        EXPECT_FALSE(dialog_->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(dialog_->windowFlags() & Qt::WindowSystemMenuHint);
        EXPECT_EQ(Find("edi_session")->text(), c.address);
        EXPECT_EQ(Find("edi_password")->text(), "");
        EXPECT_EQ(Find("edi_password")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(Find("edi_username")->text(), "Unbenannt");
        EXPECT_EQ(Focused(), Find("edi_session"));
        // In a QDialog, a default or auto-default button is pressed by Enter from a text field.
        // Here Enter has to walk through the fields instead, so no button may have either
        // property.
        for (auto* button : dialog_->findChildren<QPushButton*>()) {
            EXPECT_FALSE(button->isDefault() || button->autoDefault())
                << button->objectName().toStdString();
        }
        EXPECT_TRUE(Find<QPushButton>("btnOk")->font().bold());
    }
    // Showing the presets must not save them. They reach the store when the dialog is confirmed.
    EXPECT_TRUE(settings_.Writes().empty());
}

// The box is not stored itself but derived from the port: any value other than 4199 ticks it. The
// field's background repeats the state, white when it can be edited and the dialog's colour when
// it cannot.
TEST_F(SessionDialogs, PortBoxFollowsTheStoredPort) {
    OpenHost();
    auto* port = Find("edi_port");
    auto* box = Find<QCheckBox>("chb_port");
    const QColor dialogColour = dialog_->palette().color(QPalette::Window);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(port->isEnabled());
    EXPECT_EQ(port->text(), "4199");
    EXPECT_EQ(port->palette().color(QPalette::Base), dialogColour);

    settings_.Set("Port", QString("8000"));
    // Reopening replaces the dialog, so both widgets are looked up again.
    OpenHost();
    port = Find("edi_port");
    box = Find<QCheckBox>("chb_port");
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(port->isEnabled());
    EXPECT_EQ(port->text(), "8000");
    EXPECT_EQ(port->palette().color(QPalette::Base), QColor(Qt::white));

    // Unticking discards the 8000 in the field and puts 4199 back, so a disabled field cannot hold
    // another port.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(port->isEnabled());
    EXPECT_EQ(port->text(), "4199");
    EXPECT_EQ(port->palette().color(QPalette::Base), dialogColour);

    // A stored 4199 counts as no port of one's own, so the box stays unticked although the setting
    // exists.
    settings_.Set("Port", QString("4199"));
    OpenHost();
    EXPECT_FALSE(Find<QCheckBox>("chb_port")->isChecked());
}

// The dialogs share the user name but keep their own passwords and first fields: SessionPwd and
// Session for host, Pwd and IP for join. Mixing up the keys would show one dialog's password in
// the other.
TEST_F(SessionDialogs, StoredValuesAreShownAgain) {
    settings_.Set("Session", QString("Training"));
    settings_.Set("IP", QString("10.0.0.5:4200"));
    settings_.Set("Username", QString("Anna"));
    ASSERT_TRUE(passwords_.Write("SessionPwd", "host-geheim"));
    ASSERT_TRUE(passwords_.Write("Pwd", "join-geheim"));

    OpenHost();
    EXPECT_EQ(Find("edi_session")->text(), "Training");
    EXPECT_EQ(Find("edi_password")->text(), "host-geheim");
    EXPECT_EQ(Find("edi_username")->text(), "Anna");
    OpenJoin();
    EXPECT_EQ(Find("edi_session")->text(), "10.0.0.5:4200");
    EXPECT_EQ(Find("edi_password")->text(), "join-geheim");
    EXPECT_EQ(Find("edi_username")->text(), "Anna");
}

TEST_F(SessionDialogs, PasswordsThatCannotBeReadLeaveTheFieldEmpty) {
    QTemporaryDir otherHome;
    // A store in another directory stands for another user. What it protects is well formed, but
    // passwords_ cannot open it.
    ProtectedStore otherUser(otherHome.path());
    ASSERT_TRUE(WritePassword(settings_, otherUser, "SessionPwd", "fremd"));
    // The second kind of failure: bytes that WritePassword did not produce. Both cases must end in
    // an empty field, without an error or garbage shown.
    settings_.Set("Pwd", QByteArray("\x01 cut short"));
    OpenHost();
    EXPECT_EQ(Find("edi_password")->text(), "");
    OpenJoin();
    EXPECT_EQ(Find("edi_password")->text(), "");
}

struct FieldCase {
    Kind kind;
    const char* field;
    QString input;
    QString expected;
};

// The ampersand is dropped in each field tried, and the user name also loses blanks, tabs, @, *
// and +. Only the refused character goes, not its neighbours: "Clan & Co" keeps both blanks.
// Typing and pasting run the same table because they reach the field by different routes.
TEST_F(SessionDialogs, RefusedCharactersAreNeitherTypedNorPasted) {
    const FieldCase cases[] = {
        {Kind::Host, "edi_session", "Clan & Co", "Clan  Co"},
        {Kind::Host, "edi_port", "4&2", "42"},
        {Kind::Host, "edi_password", "p&w *+@ x", "pw *+@ x"},
        {Kind::Host, "edi_username", "a@b*c+d e&f", "abcdef"},
        {Kind::Host, "edi_username", QString::fromUtf16(u"Zoë\tŁ"), QString::fromUtf16(u"Zoë")},
        {Kind::Join, "edi_session", "my host&:42", "my host:42"},
        {Kind::Join, "edi_password", QString::fromUtf16(u"€&ß"), QString::fromUtf16(u"€ß")},
        {Kind::Join, "edi_username", "@Ben +", "Ben"},
    };
    for (const bool paste : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(NameOf(c.kind)) + " " + c.field + (paste ? " pasted" : ""));
            Open(c.kind);
            // The port field is disabled until the box is ticked and would take no input.
            if (c.kind == Kind::Host)
                Find<QCheckBox>("chb_port")->setChecked(true);
            auto* edit = Find(c.field);
            // The fields open with presets, which would otherwise be mixed with the input.
            edit->clear();
            if (paste) {
                QApplication::clipboard()->setText(c.input);
                QTest::keySequence(edit, QKeySequence::Paste);
            } else {
                test::TypeText(edit, c.input);
            }
            EXPECT_EQ(edit->text(), c.expected);
        }
    }
}

// Below 200 the test types three characters too many, so 35 typed into the session name must leave
// 32. For the 200 limits it types exactly 200, which shows that so many fit. The port takes the
// letter x as well, so its limit is purely one of length.
TEST_F(SessionDialogs, LengthLimits) {
    struct Case {
        Kind kind;
        const char* field;
        int limit;
    };
    const Case cases[] = {
        {Kind::Host, "edi_session", 32},   {Kind::Host, "edi_port", 5},
        {Kind::Host, "edi_username", 16},  {Kind::Host, "edi_password", 200},
        {Kind::Join, "edi_session", 200},  {Kind::Join, "edi_username", 16},
        {Kind::Join, "edi_password", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.kind)) + " " + c.field);
        Open(c.kind);
        if (c.kind == Kind::Host)
            Find<QCheckBox>("chb_port")->setChecked(true);
        auto* edit = Find(c.field);
        edit->clear();
        QTest::keyClicks(edit, QString(c.limit == 200 ? 200 : c.limit + 3, QChar('x')));
        EXPECT_EQ(edit->text().size(), c.limit);
    }
}

// The trimming happens when focus leaves the field, so the text is set while it has focus and Tab
// then moves on. Passwords are exempt, since a blank may be part of one.
TEST_F(SessionDialogs, LeavingNameAndAddressTrimsThem) {
    const FieldCase cases[] = {
        {Kind::Host, "edi_session", "  Clan Server \t", "Clan Server"},
        {Kind::Host, "edi_username", "  ", ""},
        {Kind::Host, "edi_password", " pw ", " pw "},
        {Kind::Join, "edi_session", " 10.0.0.1:4200 ", "10.0.0.1:4200"},
        {Kind::Join, "edi_username", "Anna ", "Anna"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.kind)) + " " + c.field);
        Open(c.kind);
        auto* edit = Find(c.field);
        edit->setFocus();
        edit->setText(c.input);
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_NE(Focused(), edit);
        EXPECT_EQ(edit->text(), c.expected);
    }
}

TEST_F(SessionDialogs, MissingNameOrAddressIsRefusedWithAnErrorBox) {
    struct Case {
        Kind kind;
        const char* field;
        QString message;
    };
    const Case cases[] = {
        {Kind::Host, "edi_session", "Sie haben keinen Session-Namen angegeben!"},
        {Kind::Host, "edi_username", "Sie haben keinen Usernamen angegeben!"},
        {Kind::Join, "edi_session", "Sie haben keine Session-IP angegeben!"},
        {Kind::Join, "edi_username", "Sie haben keinen Usernamen angegeben!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.kind)) + " " + c.field);
        Open(c.kind);
        Find(c.field)->setText("   ");
        // It has to exist before OK is pressed, because the message box opens during the click and
        // waits for an answer.
        test::MessageBoxAnswerer answerer;
        PressOk();
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].title, "Fehler");
        EXPECT_EQ(answerer.Seen()[0].text, c.message);
        EXPECT_EQ(answerer.Seen()[0].buttons, QStringList{"OK"});
        EXPECT_TRUE(dialog_->isVisible());
        // Rejected is also the initial value of result(), so together with the visible dialog this
        // means that it has not finished at all.
        EXPECT_EQ(dialog_->result(), QDialog::Rejected);
        // Focus goes to the field at fault, whose blanks have been trimmed away, so the user can
        // type straight on.
        EXPECT_EQ(Focused(), Find(c.field));
        EXPECT_EQ(Find(c.field)->text(), "");
    }
    // An empty session name is reported before an empty user name.
    OpenHost();
    Find("edi_session")->clear();
    Find("edi_username")->clear();
    test::MessageBoxAnswerer answerer;
    PressOk();
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, "Sie haben keinen Session-Namen angegeben!");
    // The store is checked once at the end, which covers the refusals in the loop as well.
    EXPECT_TRUE(settings_.Writes().empty());
}

TEST_F(SessionDialogs, HostOkStoresTheFieldsInOrderWithAProtectedPassword) {
    // A password stored as a plain string is still read. Confirming must replace it with the
    // protected form, as checked below.
    settings_.Set("SessionPwd", QString("alt"));
    auto* dialog = OpenHost();
    EXPECT_EQ(Find("edi_password")->text(), "alt");
    Find("edi_session")->setText("Clan");
    Find<QCheckBox>("chb_port")->setChecked(true);
    Find("edi_port")->setText("4300");
    Find("edi_password")->setText("neu");
    Find("edi_username")->setText("Anna");
    PressOk();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->SessionName(), "Clan");
    EXPECT_EQ(dialog->PortText(), "4300");
    EXPECT_EQ(dialog->Password(), "neu");
    EXPECT_EQ(dialog->UserName(), "Anna");
    // The exact sequence is fixed here, so adding, dropping or reordering a stored setting in the
    // host dialog has to be matched in this list.
    EXPECT_EQ(WrittenNames(),
              (QStringList{"Session", "Port", "SessionPwd", "Username", "HostEncrypted"}));
    EXPECT_EQ(settings_.ReadString("Session"), "Clan");
    EXPECT_EQ(settings_.ReadString("Port"), "4300");
    EXPECT_EQ(settings_.ReadString("Username"), "Anna");
    // ReadString yields nothing because the value is no longer a plain string, while passwords_
    // can still read it.
    EXPECT_FALSE(settings_.ReadString("SessionPwd"));
    EXPECT_EQ(passwords_.Read("SessionPwd"), "neu");

    OpenHost();
    EXPECT_TRUE(Find<QCheckBox>("chb_port")->isChecked());
    EXPECT_EQ(Find("edi_password")->text(), "neu");
}

// The address is cut at the first colon: "a:b:c" gives host "a" and port "b:c". Port 4199 is
// filled in only when there is no colon, so "server:" yields an empty port. The parts are not
// validated here, and the setting keeps the text as entered.
TEST_F(SessionDialogs, JoinOkSplitsTheAddressAndStoresItWhole) {
    struct Case {
        QString address, host, port;
    };
    const Case cases[] = {
        {"localhost", "localhost", "4199"},
        {"192.168.1.20:4321", "192.168.1.20", "4321"},
        {"server:", "server", ""},
        {":4321", "", "4321"},
        {"a:b:c", "a", "b:c"},
        {"my pc", "my pc", "4199"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // Each round plants the plain password again, because the previous OK has already turned
        // it into the protected form.
        settings_.Set("Pwd", QString("alt"));
        auto* dialog = OpenJoin();
        Find("edi_session")->setText(c.address);
        PressOk();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->HostAddress(), c.host);
        EXPECT_EQ(dialog->HostPort(), c.port);
        EXPECT_EQ(dialog->Password(), "alt");
        EXPECT_EQ(dialog->UserName(), "Unbenannt");
        EXPECT_EQ(settings_.ReadString("IP"), c.address);
        EXPECT_EQ(passwords_.Read("Pwd"), "alt");
        EXPECT_FALSE(settings_.ReadString("Pwd"));
        OpenJoin();
        EXPECT_EQ(Find("edi_session")->text(), c.address);
    }
    // The log grows with each round, so only the first three names, those of the first OK, are
    // compared.
    EXPECT_EQ(WrittenNames().mid(0, 3), (QStringList{"IP", "Pwd", "Username"}));
}

TEST_F(SessionDialogs, CancelStoresNothing) {
    for (const Kind kind : {Kind::Host, Kind::Join}) {
        Open(kind);
        Find("edi_username")->setText("Anna");
        QTest::mouseClick(Find<QPushButton>("btnCancel"), Qt::LeftButton);
        EXPECT_EQ(dialog_->result(), QDialog::Rejected);
        EXPECT_FALSE(dialog_->isVisible());
    }
    // The log covers both dialogs, so one check after the loop is enough.
    EXPECT_TRUE(settings_.Writes().empty());
}

// OK writes several settings, yet a failing store must lead to a single message. The dialog is
// accepted all the same, so a store that cannot be written does not keep the user from hosting or
// joining.
TEST_F(SessionDialogs, FailedStoreIsReportedAndTheDialogStillConfirms) {
    for (const Kind kind : {Kind::Host, Kind::Join}) {
        settings_.SetWritesFail(true);
        Open(kind);
        test::MessageBoxAnswerer answerer;
        PressOk();
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, "Die Einstellungen konnten nicht gespeichert werden.");
        EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    }
}

// Each walk begins with the field that gets the focus, and the names after it are where each
// Return must lead. With the port box ticked, Return from the session name still goes to the
// password, while the port field has its own way there.
TEST_F(SessionDialogs, EscapeClosesNothingAndEnterWalksToOk) {
    struct Case {
        Kind kind;
        std::vector<const char*> walk;
    };
    const Case cases[] = {
        {Kind::Host, {"edi_session", "edi_password", "edi_username", "btnOk"}},
        {Kind::Host, {"edi_port", "edi_password"}},
        {Kind::Join, {"edi_session", "edi_password", "edi_username", "btnOk"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.kind)) + " " + c.walk.front());
        Open(c.kind);
        if (c.kind == Kind::Host)
            Find<QCheckBox>("chb_port")->setChecked(true);
        Find<QWidget>(c.walk.front())->setFocus();
        // Escape would normally reject a QDialog. Here the dialog must stay open, whichever widget
        // has the focus.
        QTest::keyClick(Focused(), Qt::Key_Escape);
        EXPECT_TRUE(dialog_->isVisible());
        for (std::size_t i = 1; i < c.walk.size(); ++i) {
            QTest::keyClick(Focused(), Qt::Key_Return);
            EXPECT_EQ(Focused(), Find<QWidget>(c.walk[i]));
            EXPECT_TRUE(dialog_->isVisible());
        }
        // The walk from the port stops at the password, so it has no OK button to press.
        // Converting to std::string compares the text, not the pointers.
        if (std::string(c.walk.back()) == "btnOk") {
            QTest::keyClick(Focused(), Qt::Key_Escape);
            EXPECT_TRUE(dialog_->isVisible());
            QTest::keyClick(Focused(), Qt::Key_Return);
            EXPECT_EQ(dialog_->result(), QDialog::Accepted);
        }
    }
}

TEST_F(SessionDialogs, EnterOnAbbrechenCancels) {
    Open(Kind::Join);
    Find<QPushButton>("btnCancel")->setFocus();
    // This is the keypad's Enter, whereas the walk above uses Return. Both must press the focused
    // button.
    QTest::keyClick(Focused(), Qt::Key_Enter);
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_TRUE(settings_.Writes().empty());
}

// The lists end with the field they began with, which proves that the order closes into a ring. A
// disabled port field is skipped, so without the tick Tab goes from OK straight to the box.
TEST_F(SessionDialogs, TabOrder) {
    struct Case {
        Kind kind;
        bool otherPort;
        std::vector<const char*> order;
    };
    const Case cases[] = {
        {Kind::Host,
         true,
         {"edi_session", "edi_password", "edi_username", "chb_encrypted", "btnCancel", "btnOk",
          "edi_port", "chb_port", "edi_session"}},
        {Kind::Host,
         false,
         {"edi_session", "edi_password", "edi_username", "chb_encrypted", "btnCancel", "btnOk",
          "chb_port", "edi_session"}},
        {Kind::Join,
         false,
         {"edi_session", "edi_password", "edi_username", "chb_encrypted", "btnCancel", "btnOk",
          "edi_session"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.kind));
        Open(c.kind);
        // Ticking from code leaves the focus where it is, so the walk still starts at the first
        // field.
        if (c.otherPort)
            Find<QCheckBox>("chb_port")->setChecked(true);
        EXPECT_EQ(Focused(), Find<QWidget>(c.order.front()));
        for (std::size_t i = 1; i < c.order.size(); ++i) {
            QTest::keyClick(Focused(), Qt::Key_Tab);
            EXPECT_EQ(Focused(), Find<QWidget>(c.order[i])) << "step " << i;
        }
        // Shift+Tab walks the same way back.
        for (std::size_t i = c.order.size() - 1; i > 0; --i) {
            // The forward walk ended on the last entry, so going back begins there and expects
            // entry i - 1 each time.
            QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(Focused(), Find<QWidget>(c.order[i - 1])) << "back to step " << i - 1;
        }
    }
}

// A keyboard alone reaches the port box, ticks it and types another port.
TEST_F(SessionDialogs, TheKeyboardAloneChangesThePort) {
    TfrmHostSession* dialog = OpenHost();
    // The focus starts on the session name. Coming back to it means the box was not in the ring,
    // and the assertion then ends what would be an endless loop.
    while (Focused() != Find<QCheckBox>("chb_port")) {
        QTest::keyClick(Focused(), Qt::Key_Tab);
        ASSERT_NE(Focused(), Find<QWidget>("edi_session")) << "Tab went round without the box";
    }
    QTest::keyClick(Focused(), Qt::Key_Space);
    EXPECT_TRUE(Find<QCheckBox>("chb_port")->isChecked());
    // The port field stands just before the box in the tab order and becomes reachable once the
    // tick has enabled it, so one step back is enough.
    QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(Focused(), Find<QWidget>("edi_port"));
    // Selecting everything first lets the typed digits replace the preset 4199. Otherwise the
    // length limit of five would cut the result.
    QTest::keySequence(Focused(), QKeySequence::SelectAll);
    QTest::keyClicks(Focused(), QStringLiteral("4300"));
    // PortText() reflects the field as it stands, without OK having been pressed.
    EXPECT_EQ(dialog->PortText(), QStringLiteral("4300"));
}

}  // namespace
}  // namespace kartoplan
