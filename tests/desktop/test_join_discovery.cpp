// Sessions found on the local network in the join dialog: the finder asks 127.0.0.1 in tests,
// lists a headless host and a hosting window, an encrypted one as such, and a choice only fills
// in the address and whether it is encrypted.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkDatagram>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <optional>
#include <string>
#include <vector>

#include "app/app_settings.h"
#include "map/ui/map_view.h"
#include "platform/ui/ui_fonts.h"
#include "session/discovery.h"
#include "session/ui/join_session_dialog.h"
#include "support/fake_clock.h"
#include "support/file_passwords.h"
#include "support/host_process.h"
#include "support/memory_settings_store.h"
#include "support/program_copy.h"
#include "support/reserved_port.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::WaitFor;

// Sets or removes the override for one case; the test process's 127.0.0.1 comes back after it.
class DiscoveryVariable {
  public:
    // An absent value and an empty one are different cases: std::nullopt removes the variable, so
    // that the settings count, while an empty array leaves it set to nothing, for which the table
    // below expects that nobody is asked.
    explicit DiscoveryVariable(const std::optional<QByteArray>& value) {
        if (value)
            qputenv(kDiscoveryAddressVariable, *value);
        else
            qunsetenv(kDiscoveryAddressVariable);
    }
    ~DiscoveryVariable() { qputenv(kDiscoveryAddressVariable, "127.0.0.1"); }
};

// Each row gets a store of its own and a variable of its own, so no row sees what an earlier one
// set.
TEST(FinderTarget, TheEnvironmentOverridesTheSetting) {
    struct Case {
        std::optional<QByteArray> variable;
        std::optional<QString> address;
        std::optional<int32_t> port;
        QString asked;  // empty: nobody
        // Checked even where nobody is asked: a row with an unusable address still expects 4199.
        quint16 askedPort;
    };
    const Case cases[] = {
        // What every test process has: 127.0.0.1, whatever the settings say.
        {"127.0.0.1", std::nullopt, std::nullopt, "127.0.0.1", 4199},
        {"127.0.0.1", "192.168.1.255", 4300, "127.0.0.1", 4300},
        {"127.0.0.2", std::nullopt, std::nullopt, "127.0.0.2", 4199},
        {"", std::nullopt, std::nullopt, "", 4199},
        {"::1", std::nullopt, std::nullopt, "", 4199},
        {"kein Rechner", std::nullopt, std::nullopt, "", 4199},
        {"127.0.0.1", std::nullopt, 0, "", 0},
        // Without the variable (only read here, nothing is sent): the setting, else broadcast.
        {std::nullopt, "192.168.1.255", std::nullopt, "192.168.1.255", 4199},
        {std::nullopt, std::nullopt, std::nullopt, "255.255.255.255", 4199},
        {std::nullopt, std::nullopt, 70000, "255.255.255.255", 4199},
        {std::nullopt, "nirgends", std::nullopt, "", 4199},
    };
    for (const auto& c : cases) {
        test::MemorySettingsStore store;
        // Keys a row leaves out are not written at all, so the defaults are what gets tested.
        if (c.address)
            store.Set(QStringLiteral("DiscoveryAddress"), *c.address);
        if (c.port)
            store.Set(QStringLiteral("DiscoveryPort"), *c.port);
        DiscoveryTarget target;
        {
            // The inner block ends the override before anything is expected, so only
            // FinderTarget() runs under it.
            const DiscoveryVariable variable(c.variable);
            target = AppSettings(store).FinderTarget();
        }
        SCOPED_TRACE(c.variable.value_or("(unset)").toStdString());
        // A null address means nobody and is compared as an empty string; QString() and "" are
        // equal under ==.
        EXPECT_EQ(target.address.isNull() ? QString() : target.address.toString(), c.asked);
        EXPECT_EQ(target.port, c.askedPort);
    }
    // Later cases of this process depend on it: the dialog opened from the guest's window takes
    // its target from here.
    EXPECT_EQ(qgetenv(kDiscoveryAddressVariable), "127.0.0.1");
}

// A shown join dialog whose finder asks the test's discovery port, with settings of its own.
struct FinderDialog {
    // The target is handed over directly, so neither the variable nor the settings decide whom
    // this dialog asks.
    explicit FinderDialog(quint16 discoveryPort)
        : passwords(settings, test::FilePasswordsIn(home.path())),
          dialog(settings, passwords, clock,
                 {QHostAddress(QHostAddress::LocalHost), discoveryPort}) {
        dialog.show();
    }

    // The order of the members matters: passwords is built from home and settings, and dialog from
    // settings, passwords and clock. Members are destroyed in reverse, so the dialog goes before
    // what it was given.
    QTemporaryDir home;
    test::MemorySettingsStore settings;
    SavedPasswords passwords;
    test::FakeClock clock;
    TfrmJoinSession dialog;
};

// One reserved UDP port is given to the answering side and to the finder alike, so the cases do
// not meet sessions that answer on the usual 4199.
class JoinDiscovery : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InstallUiFonts(); }
    // A fatal failure in SetUp keeps the test body from running, so no case starts without a port.
    void SetUp() override { ASSERT_NE(discoveryPort_, 0); }

    test::ReservedPort discovery_{test::ReservedPort::Protocol::Udp};
    // Has to stand after discovery_, from which it is initialised.
    quint16 discoveryPort_ = discovery_.Port();
    test::HostProcess host_;
};

TEST_F(JoinDiscovery, TheDialogListsTheHeadlessHostAndAChoiceFillsInTheAddress) {
    // Extends the environment the process object already has instead of replacing it. It must be
    // set before Start, as a running process no longer takes a change.
    QProcessEnvironment environment = host_.processEnvironment();
    environment.insert(QStringLiteral("KARTOPLAN_SESSION_PASSWORD"), QStringLiteral("geheim"));
    host_.setProcessEnvironment(environment);
    const quint16 port =
        host_.Start({QStringLiteral("--session"), QStringLiteral("Abend"),
                     QStringLiteral("--discovery-port"), QString::number(discoveryPort_)});
    ASSERT_NE(port, 0);

    FinderDialog finder(discoveryPort_);
    TfrmJoinSession& dialog = finder.dialog;
    auto* list = dialog.findChild<QListWidget*>("lst_found");
    auto* address = dialog.findChild<QLineEdit*>("edi_session");
    ASSERT_TRUE(list && address);
    EXPECT_EQ(dialog.findChild<QLabel*>("lbl_found")->text(), "Im lokalen Netz gefunden:");
    // The answer comes by datagram from another process, so the entry appears some time after the
    // dialog is shown.
    ASSERT_TRUE(WaitFor([&] { return list->count() == 1; }));
    QListWidgetItem* item = list->item(0);
    // The port shown is the one to join, which Start returned, not the discovery port the query
    // went to.
    const QString where = QStringLiteral("127.0.0.1:%1").arg(port);
    EXPECT_EQ(item->text(), QStringLiteral("Abend\n0 Teilnehmer · %1").arg(where));
    EXPECT_FALSE(item->icon().isNull());  // the lock: a password is set
    EXPECT_EQ(item->toolTip(),
              item->text() + QStringLiteral("\nDie Session verlangt ein Passwort."));
    // Nothing lies beside the list's width: no scrolling to see a session's state.
    EXPECT_LE(list->visualItemRect(item).right(), list->viewport()->width());
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    // Found is only shown: nothing filled in, nothing joined.
    EXPECT_EQ(address->text(), "localhost");
    // 0 is also the result of a dialog nobody has closed yet, so this rules out only an accepted
    // one.
    EXPECT_EQ(dialog.result(), 0);

    auto* encrypted = dialog.findChild<QCheckBox*>("chb_encrypted");
    // Ticked first so that the choice has something to undo; left unticked, the check after the
    // click would hold even if choosing never touched the box.
    encrypted->setChecked(true);
    // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
    // the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    EXPECT_EQ(address->text(), where);
    EXPECT_FALSE(encrypted->isChecked());  // a plain session's entry
    EXPECT_TRUE(dialog.isVisible());

    dialog.hide();  // the search ends with the dialog
    EXPECT_EQ(list->count(), 0);
}

TEST_F(JoinDiscovery, AnEncryptedSessionIsListedSoAndChoosingItTicksVerschluesselt) {
    QTemporaryDir state;
    const quint16 port = host_.Start(
        {QStringLiteral("--session"), QStringLiteral("Geheim"), QStringLiteral("--discovery-port"),
         QString::number(discoveryPort_), QStringLiteral("--tls-self-signed"),
         QStringLiteral("--state-dir"), state.path()});
    ASSERT_NE(port, 0);

    FinderDialog finder(discoveryPort_);
    TfrmJoinSession& dialog = finder.dialog;
    auto* list = dialog.findChild<QListWidget*>("lst_found");
    auto* encrypted = dialog.findChild<QCheckBox*>("chb_encrypted");
    ASSERT_TRUE(list && encrypted);
    ASSERT_TRUE(WaitFor([&] { return list->count() == 1; }));
    QListWidgetItem* item = list->item(0);
    // No password is set here, so the tip below carries the TLS line alone.
    EXPECT_EQ(item->text(),
              QStringLiteral("Geheim\n0 Teilnehmer · verschlüsselt · 127.0.0.1:%1").arg(port));
    // The narrow list may cut the text; the tip has it whole.
    EXPECT_EQ(item->toolTip(), item->text() + QStringLiteral("\nDie Session läuft über TLS."));
    // The box starts unticked, so the tick after the click can only come from the choice.
    EXPECT_FALSE(encrypted->isChecked());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    EXPECT_TRUE(encrypted->isChecked());
}

// A host of our own socket on the discovery port answers each query three times: echoing its
// nonce, with another nonce, and as an earlier host without any echo.
TEST_F(JoinDiscovery, OnlyAnswersEchoingTheNonceAndEarlierHostsAreListed) {
    // Stands in for the host process, which this case does not start; it shares the port with any
    // socket bound on the same terms.
    QUdpSocket host;
    ASSERT_TRUE(host.bind(QHostAddress::LocalHost, discoveryPort_,
                          QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    std::vector<std::string> queries;
    QObject::connect(&host, &QUdpSocket::readyRead, [&] {
        // Reads until nothing is pending, as one readyRead can stand for several datagrams.
        while (host.hasPendingDatagrams()) {
            // Room for one byte above the limit: a datagram that is too long then shows as such
            // instead of being cut to a permitted length.
            const QNetworkDatagram query = host.receiveDatagram(kMaxDiscoveryDatagram + 1);
            queries.push_back(query.data().toStdString());
            const std::string nonce(QueryNonce(queries.back()));
            // The three answers differ only in name, port and nonce, so what is listed and what is
            // dropped hangs on the nonce.
            for (const std::string& answer :
                 {MakeDiscoveryAnswer({"Echt", 4301, 1, false}, nonce),
                  MakeDiscoveryAnswer({"Fremd", 4302, 1, false}, "0123456789abcdef"),
                  MakeDiscoveryAnswer({"Alt", 4303, 1, false})}) {
                // The answer goes back to the address and port the query came from.
                host.writeDatagram(answer.data(), static_cast<qint64>(answer.size()),
                                   query.senderAddress(), static_cast<quint16>(query.senderPort()));
            }
        }
    });
    std::string firstNonce;
    // Each round builds and destroys a dialog, so the second begins with an empty list and a query
    // of its own.
    for (int opening = 0; opening < 2; ++opening) {
        FinderDialog finder(discoveryPort_);
        auto* list = finder.dialog.findChild<QListWidget*>("lst_found");
        // "Fremd" is sent before "Alt", so finding "Alt" as the second entry also shows that
        // "Fremd" was passed over and is not merely late.
        ASSERT_TRUE(WaitFor([&] { return list->count() == 2; }));
        EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("Echt\n")));
        EXPECT_TRUE(list->item(1)->text().startsWith(QStringLiteral("Alt\n")));
        const std::string nonce(QueryNonce(queries.back()));
        // Without this an empty nonce in the second round would differ from the first and pass as
        // a new one.
        ASSERT_EQ(nonce.size(), kDiscoveryNonceDigits);
        // Drawn anew when the dialog opens again.
        if (opening == 0)
            firstNonce = nonce;
        else
            EXPECT_NE(nonce, firstNonce);
    }
}

TEST_F(JoinDiscovery, AGuestFindsTheHostingWindowAndJoinsByChoosingIt) {
    test::Copy host;
    test::Copy guest;
    // Only the port is set; the address still comes from the variable. It is written before the
    // host starts and before the guest's dialog opens.
    for (test::Copy* copy : {&host, &guest})
        copy->window.SettingsKey().WriteInteger(QStringLiteral("DiscoveryPort"), discoveryPort_);
    host.session.HostOnPort({QStringLiteral("Planung"), {}, QStringLiteral("Anna"), {}}, 0);
    ASSERT_TRUE(WaitFor([&] { return host.Users() == QStringList{"@Anna"}; }));
    EXPECT_TRUE(host.session.Session().AnswersDiscovery());
    const quint16 port = host.session.Session().Port();

    bool chosen = false;
    // Queued before the command is triggered, because trigger() returns only once the modal dialog
    // has closed; this function runs inside the dialog's event loop. An ASSERT in it leaves only
    // the function, so chosen carries the outcome out.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
        QWidget* dialog = QApplication::activeModalWidget();
        const auto* finder = dialog->findChild<SessionFinder*>();
        ASSERT_NE(finder, nullptr);
        EXPECT_EQ(finder->Target().address, QHostAddress(QHostAddress::LocalHost));
        EXPECT_EQ(finder->Target().port, discoveryPort_);
        auto* list = dialog->findChild<QListWidget*>("lst_found");
        // A plain if, so that a missing entry still reaches the click below: chosen stays false,
        // "btnCancel" closes the dialog, and the test fails after trigger() instead of hanging in
        // it.
        if (WaitFor([&] { return list->count() == 1; })) {
            QListWidgetItem* item = list->item(0);
            EXPECT_EQ(item->text(),
                      QStringLiteral("Planung\n1 Teilnehmer · 127.0.0.1:%1").arg(port));
            // No lock, as this session was hosted without a password.
            EXPECT_TRUE(item->icon().isNull());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(item).center());
            chosen = true;
        }
        dialog->findChild<QLineEdit*>("edi_username")->setText(QStringLiteral("Bert"));
        dialog->findChild<QPushButton*>(chosen ? "btnOk" : "btnCancel")->click();
    });
    guest.window.Command(CommandId::JoinSession)->trigger();
    ASSERT_TRUE(chosen);
    // Both lists are awaited, since the host may know the guest before the guest has received the
    // list of users.
    EXPECT_TRUE(WaitFor([&] {
        return host.Users() == QStringList{"@Anna", "Bert"} &&
               guest.Users() == QStringList{"@Anna", "Bert"};
    }));

    // Discovery answers are tied to hosting: once it stops, the session can no longer be found.
    host.session.Session().StopHosting();
    EXPECT_FALSE(host.session.Session().AnswersDiscovery());
}

}  // namespace
}  // namespace kartoplan
