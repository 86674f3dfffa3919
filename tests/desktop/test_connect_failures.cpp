// A join that cannot connect: the original's "*** Error during transfer!" first, then a line
// that names the reason from the socket's error, in the window's language; the view stays idle
// and the join may be tried again.
#include <gtest/gtest.h>

#include "app/session_controller.h"
#include "app/ui_language.h"
#include "map/ui/map_view.h"
#include "support/program_copy.h"
#include "support/reserved_port.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

TEST(ConnectFailures, EachSocketErrorNamesItsReason) {
    struct Case {
        QAbstractSocket::SocketError error;
        const char* line;
    };
    const Case cases[] = {
        {QAbstractSocket::ConnectionRefusedError,
         "*** Verbindung abgelehnt: an host.lan:4199 läuft keine Session."},
        {QAbstractSocket::HostNotFoundError,
         "*** Host nicht gefunden: die Adresse host.lan ist unbekannt."},
        {QAbstractSocket::NetworkError, "*** Netzwerkfehler: host.lan:4199 ist nicht erreichbar."},
        {QAbstractSocket::SocketTimeoutError,
         "*** Zeitüberschreitung: host.lan:4199 antwortet nicht."},
        {QAbstractSocket::SslHandshakeFailedError,
         "*** TLS-Fehler: keine verschlüsselte Verbindung zu host.lan:4199."},
        {QAbstractSocket::SslInternalError,
         "*** TLS-Fehler: keine verschlüsselte Verbindung zu host.lan:4199."},
        // Anything else in Qt's own words.
        {QAbstractSocket::ProxyConnectionRefusedError,
         "*** Keine Verbindung zu host.lan:4199: Qt's words"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConnectFailureLine(c.error, QStringLiteral("Qt's words"),
                                     QStringLiteral("host.lan"), 4199),
                  QString::fromUtf8(c.line));
    }
}

TEST(ConnectFailures, AJoinThatCannotConnectSaysWhyInTheWindowsLanguage) {
    // Kept, but nobody listens there; nor can another case's host be given it meanwhile.
    const test::ReservedPort reserved(test::ReservedPort::Protocol::Tcp);
    const quint16 closed = reserved.Port();
    const QString where = QStringLiteral("127.0.0.1:%1").arg(closed);
    struct Case {
        QLocale::Language language;
        QString host;
        QStringList lines;
    };
    const Case cases[] = {
        {QLocale::German,
         QStringLiteral("127.0.0.1"),
         {QStringLiteral("*** Error during transfer!"),
          QStringLiteral("*** Verbindung abgelehnt: an %1 läuft keine Session.").arg(where)}},
        {QLocale::English,
         QStringLiteral("127.0.0.1"),
         {QStringLiteral("*** Error during transfer!"),
          QStringLiteral("*** Connection refused: no session runs at %1.").arg(where)}},
        // A name no resolver is asked for: it is not a host name at all.
        {QLocale::German,
         QStringLiteral("kein host"),
         {QStringLiteral("*** Error during transfer!"),
          QStringLiteral("*** Host nicht gefunden: die Adresse kein host ist unbekannt.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back().toStdString());
        const UiTranslation translation(c.language,
                                        qEnvironmentVariable("KARTOPLAN_BUILD_DIR") + '/');
        ASSERT_TRUE(translation.Complete());
        test::Copy copy;
        for (int attempt = 0; attempt < 2; ++attempt) {  // and again, as the user may
            copy.session.JoinWith({c.host, QString::number(closed), {}, QStringLiteral("Bert")});
            ASSERT_TRUE(test::WaitFor([&] { return copy.Log().endsWith(c.lines.back()); }));
            const QStringList log = copy.Log();
            EXPECT_EQ(log.mid(log.size() - 2), c.lines);
            EXPECT_FALSE(copy.session.ClientActive());
            EXPECT_TRUE(copy.Enabled(CommandId::JoinSession));
            EXPECT_FALSE(copy.Enabled(CommandId::QuitSession)) << "no join left waiting";
        }
        EXPECT_TRUE(copy.boxes->errors.empty());
    }
}

}  // namespace
}  // namespace kartoplan
