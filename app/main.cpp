#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

#include "app/board_export.h"
#include "app/main_window.h"
#include "app/session_window.h"
#include "logtrace/ui/window_events.h"
#include "platform/settings/qsettings_store.h"
#include "platform/ui/ui_fonts.h"

namespace {

const QCommandLineOption kExportPng(QStringLiteral("export-png"),
                                    QStringLiteral("Writes the board of FILE (a plan or a "
                                                   "LogTrace) as a PNG picture and exits."),
                                    QStringLiteral("OUT.png"));

void DescribeProgram(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Kartoplan: planning board for tactical team sessions. Hosts or joins a session over "
        "TCP, shows the scenario map, team positions, lines, text markers and a chat."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(kExportPng);
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("A plan (.kplan) to open, or a LogTrace (.ltr) to replay."),
        QStringLiteral("[FILE]"));
}

// --export-png renders offscreen: no window system is needed.
bool ExportAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--export-png" || argument.startsWith("--export-png="))
            return true;
    }
    return false;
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

    const bool exporting = ExportAsked(argc, argv);
    if (exporting && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    DescribeProgram(parser);
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "kartoplan: one file at most, not %lld\n",
                     static_cast<long long>(files.size()));
        return 2;
    }
    if (exporting) {
        if (files.isEmpty()) {
            std::fprintf(stderr, "kartoplan: --export-png needs the plan or LogTrace to render\n");
            return 2;
        }
        kartoplan::InstallUiFonts();
        return kartoplan::ExportBoardPicture(parser.value(kExportPng), files.front());
    }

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
    if (!files.isEmpty()) {
        // Once the window is up, as a double click in the file manager expects.
        QTimer::singleShot(0, &session,
                           [&session, path = files.front()] { session.OpenFile(path); });
    }
    return app.exec();
}
