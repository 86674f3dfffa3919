#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

#include "app/main_window.h"
#include "app/session_window.h"
#include "logtrace/ui/window_events.h"
#include "platform/settings/qsettings_store.h"
#include "platform/ui/ui_fonts.h"

namespace {

void DescribeProgram(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Kartoplan: planning board for tactical team sessions. Hosts or joins a session over "
        "TCP, shows the scenario map, team positions, lines, text markers and a chat."));
    parser.addHelpOption();
    parser.addVersionOption();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("kartoplan"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KARTOPLAN_VERSION));
    {
        // --help and --version answer before any window system is needed.
        QCoreApplication probe(argc, argv);
        QCommandLineParser parser;
        DescribeProgram(parser);
        // Options of the window system (-platform, -style ...) are checked after the
        // QApplication has taken them.
        parser.parse(QCoreApplication::arguments());
        if (parser.isSet(QStringLiteral("help"))) {
            parser.showHelp(0);
        }
        if (parser.isSet(QStringLiteral("version"))) {
            parser.showVersion();
        }
    }

    QApplication app(argc, argv);
    QCommandLineParser parser;
    DescribeProgram(parser);
    parser.process(app);

    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }
    kartoplan::InstallUiFonts();
    QApplication::setFont(kartoplan::WindowFont());

    kartoplan::TfrmMain window(std::make_unique<kartoplan::QSettingsStore>());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    const kartoplan::SystemClock clock;
    kartoplan::ApplicationEvents events;
    kartoplan::SessionWindow session(window, clock, events);
    window.show();
    return app.exec();
}
