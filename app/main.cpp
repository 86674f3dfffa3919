/*
 * Starts the program in two passes over the command line. The first, under a short-lived
 * QCoreApplication, answers --help and --version and refuses a link when no window system is
 * named. The second, under the real QApplication, writes one export and ends, or hands its link or
 * file to a running copy and ends, or opens the main window and keeps running. Both passes
 * describe the same parser and read the same kind of StartRequest. A start refused here prints its
 * reason to stderr and returns 2.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "app/app_folder.h"
#include "app/link_handover.h"
#include "app/main_window.h"
#include "app/round_export.h"
#include "app/session_window.h"
#include "app/start_request.h"
#include "app/ui_language.h"
#include "logtrace/ui/window_events.h"
#include "platform/settings/qsettings_store.h"
#include "platform/text/qt_text.h"
#include "platform/ui/ui_fonts.h"
#include "session/join_link.h"

namespace {

// Ties an export's option name, without the dashes, to its kind. ExportAsked and Export both walk
// the table below, so a new export needs an entry there as well as its option in ExportOptions().
struct ExportOption {
    const char* name;
    kartoplan::ExportKind kind;
};
constexpr ExportOption kExportOptions[] = {{"export-png", kartoplan::ExportKind::Png},
                                           {"export-gif", kartoplan::ExportKind::Gif},
                                           {"export-pdf", kartoplan::ExportKind::Pdf},
                                           {"export-html", kartoplan::ExportKind::Html}};

// Built after the translation is installed, so --help speaks the user's language.
QList<QCommandLineOption> ExportOptions() {
    // --phase and --callouts only refine an export and have no entry in kExportOptions; given
    // without an export they do not start one.
    return {
        {QStringLiteral("export-png"),
         QCoreApplication::translate(
             "CommandLine",
             "Schreibt die Karte von FILE (ein Plan oder eine LogTrace) als PNG-Bild und endet; "
             "von einem Plan mit Phasen die Phase, die --phase nennt."),
         QStringLiteral("OUT.png")},
        {QStringLiteral("phase"),
         QCoreApplication::translate("CommandLine",
                                     "Die Phase N (ab 1) für --export-png; ohne: die erste."),
         QStringLiteral("N")},
        {QStringLiteral("export-gif"),
         QCoreApplication::translate(
             "CommandLine",
             "Schreibt die Phasen des Plans FILE als animiertes GIF-Bild und endet."),
         QStringLiteral("OUT.gif")},
        {QStringLiteral("export-pdf"),
         QCoreApplication::translate(
             "CommandLine",
             "Schreibt die Phasen des Plans FILE als PDF-Dokument (A4 quer, ein Deckblatt und "
             "eine Seite je Phase) und endet."),
         QStringLiteral("OUT.pdf")},
        {QStringLiteral("callouts"),
         QCoreApplication::translate(
             "CommandLine",
             "Zeichnet in die PNG-, GIF-, PDF- und HTML-Ausgabe die Ortsnamen "
             "aus den Kartenangaben des Szenarios (NAME.kmap).")},
        {QStringLiteral("export-html"),
         QCoreApplication::translate(
             "CommandLine",
             "Schreibt die Phasen des Plans FILE als eine Webseite, die alles in sich trägt, und "
             "endet."),
         QStringLiteral("OUT.html")},
    };
}

QCommandLineOption JoinOption() {
    return {QStringLiteral("join"),
            QCoreApplication::translate(
                "CommandLine",
                "Öffnet den Dialog zum Beitreten, ausgefüllt aus LINK "
                "(kartoplan://HOST:PORT, kartoplans://HOST:PORT?fp=FINGERABDRUCK oder "
                "HOST:PORT); eine Kopie, die auf diesem Bildschirm schon läuft, übernimmt ihn."),
            QStringLiteral("LINK")};
}

// Both passes call this, so they know the same options. The texts are translated as they are
// added, so the UiTranslation has to exist before the call.
void DescribeProgram(QCommandLineParser& parser) {
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine",
        "Kartoplan: Planungstafel für taktische Team-Sessions. Eröffnet eine Session über "
        "TCP oder tritt einer bei, zeigt die Szenario-Karte, Team-Positionen, Linien, "
        "Textmarkierungen und einen Chat."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions(ExportOptions());
    parser.addOption(JoinOption());
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QCoreApplication::translate(
            "CommandLine",
            "Ein Plan (.kplan) zum Öffnen oder eine LogTrace (.ltr) zum Abspielen; auch eine "
            "file://-URL nennt eine Datei, ein kartoplan://- oder kartoplans://-Link wird wie "
            "mit --join beigetreten."),
        QStringLiteral("[FILE]"));
}

// nullopt keeps a missing --join apart from one that was given with an empty value.
kartoplan::StartRequest ReadRequest(const QCommandLineParser& parser) {
    return kartoplan::ReadStartRequest(
        parser.isSet(QStringLiteral("join"))
            ? std::optional<QString>(parser.value(QStringLiteral("join")))
            : std::nullopt,
        parser.positionalArguments());
}

QLocale::Language ProgramLanguage() {
    return kartoplan::ProgramLanguage(kartoplan::QSettingsStore());
}

// Only asks whether a variable is set and not empty; no connection to a display is tried.
// QT_QPA_PLATFORM counts as well, since a platform such as offscreen needs no display.
bool WindowSystemGiven() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Returns the exit code, so that a caller can print and leave in one statement. The text is turned
// into the locale's encoding for the terminal.
int Refuse(const QString& reason) {
    std::fprintf(stderr, "kartoplan: %s\n", reason.toLocal8Bit().constData());
    return 2;
}

// A link needs the join dialog, so a window; without one the start ends here, naming the
// link's problem when it has one.
int RefuseLinkWithoutWindow(const QString& link) {
    const kartoplan::JoinLink parsed = kartoplan::ParseJoinLink(kartoplan::ToWire(link));
    // The link's own problem is named first, since a window system would not help a link that
    // cannot be read.
    if (!parsed.problem.empty())
        return Refuse(QStringLiteral("--join: ") + kartoplan::FromWire(parsed.problem));
    return Refuse(QCoreApplication::translate(
        "CommandLine", "--join braucht ein Fenstersystem (DISPLAY oder WAYLAND_DISPLAY)"));
}

// The exports render offscreen: no window system is needed.
bool ExportAsked(int argc, char** argv) {
    // Reads argv by hand, because the answer is needed before the QApplication and its parser
    // exist. Both spellings count, --export-png OUT.png and --export-png=OUT.png; the "=" in the
    // prefix keeps a longer name such as --export-pngx from matching.
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        for (const ExportOption& option : kExportOptions) {
            const QByteArray name = QByteArray("--") + option.name;
            if (argument == name || argument.startsWith(name + "="))
                return true;
        }
    }
    return false;
}

int Export(const QCommandLineParser& parser, const QString& file) {
    std::vector<const ExportOption*> asked;
    for (const ExportOption& option : kExportOptions) {
        if (parser.isSet(QString::fromLatin1(option.name)))
            asked.push_back(&option);
    }
    // Two exports, such as --export-png with --export-pdf, are refused before either file is
    // written.
    if (asked.size() != 1)
        return Refuse(QCoreApplication::translate("CommandLine",
                                                  "Nur eine Ausgabe auf einmal: --export-png, "
                                                  "--export-gif, --export-pdf oder --export-html"));
    const QString name = QString::fromLatin1(asked.front()->name);
    if (file.isEmpty()) {
        return Refuse(
            QCoreApplication::translate(
                "CommandLine", "--%1 braucht den Plan oder die LogTrace, die es zeigen soll")
                .arg(name));
    }
    const QString phase =
        parser.isSet(QStringLiteral("phase")) ? parser.value(QStringLiteral("phase")) : QString();
    // An export leaves main before the window's path installs the fonts, so they are installed
    // here for the drawing.
    kartoplan::InstallUiFonts();
    return kartoplan::ExportFromCommandLine(asked.front()->kind, parser.value(name), file, phase,
                                            parser.isSet(QStringLiteral("callouts")));
}

}  // namespace

int main(int argc, char** argv) {
    // Name and version are set before the first parser exists, as --version prints both.
    QCoreApplication::setApplicationName(QStringLiteral("kartoplan"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KARTOPLAN_VERSION));
    {
        // --help and --version answer before any window system is needed.
        QCoreApplication probe(argc, argv);
        // This translation and the probe end with the block: there may be only one application
        // object at a time, and the QApplication follows.
        const kartoplan::UiTranslation translation(ProgramLanguage(), kartoplan::AppFolder());
        QCommandLineParser parser;
        DescribeProgram(parser);
        // Options of the window system (-platform, -style ...) are checked after the
        // QApplication has taken them.
        parser.parse(QCoreApplication::arguments());
        // showHelp and showVersion end the process themselves, so no return follows them.
        if (parser.isSet(QStringLiteral("help"))) {
            parser.showHelp(0);
        }
        if (parser.isSet(QStringLiteral("version"))) {
            parser.showVersion();
        }
        const kartoplan::StartRequest request = ReadRequest(parser);
        // Without a display the QApplication would end the process with Qt's own message, and the
        // link would never get its reason. Exports pass, as they get the offscreen platform below;
        // a problem found by ReadRequest goes before the missing window.
        if (!request.link.isNull() && !ExportAsked(argc, argv) && !WindowSystemGiven()) {
            return request.error.isEmpty() ? RefuseLinkWithoutWindow(request.link)
                                           : Refuse(request.error);
        }
    }

    // This has to come before the QApplication, which picks its platform in its constructor. A
    // QT_QPA_PLATFORM already set by the user stays as it is.
    const bool exporting = ExportAsked(argc, argv);
    if (exporting && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const kartoplan::UiTranslation translation(ProgramLanguage(), kartoplan::AppFolder());
    QCommandLineParser parser;
    DescribeProgram(parser);
    // Unlike parse above, process ends the program with a message on an unknown option; by now the
    // QApplication has taken its own options out of the arguments.
    parser.process(app);
    const kartoplan::StartRequest request = ReadRequest(parser);
    if (!request.error.isEmpty())
        return Refuse(request.error);
    if (exporting)
        return Export(parser, request.file);
    QString socketRefusal;
    const QString socketName = kartoplan::InstanceSocketName(&socketRefusal);
    // A refusal does not stop the start: the name is then empty, HandOver and Listen both return
    // false for it, and this copy runs on its own.
    if (!socketRefusal.isEmpty())
        std::fprintf(stderr, "kartoplan: %s\n", socketRefusal.toLocal8Bit().constData());
    // The handover comes before the main window is made, so a start whose link or file was taken
    // ends without showing one.
    if (!request.link.isNull() &&
        kartoplan::HandOver(socketName, kartoplan::Handover::Link, request.link))
        return 0;
    if (!request.file.isEmpty() &&
        kartoplan::HandOver(socketName, kartoplan::Handover::File, request.file))
        return 0;

    kartoplan::InstallUiFonts();
    // Set before the window is built, so that the menu bar height its constructor asks for is
    // measured in this font.
    QApplication::setFont(kartoplan::WindowFont());

    kartoplan::TfrmMain window(std::make_unique<kartoplan::QSettingsStore>());
    // availableGeometry leaves out panels and docks, so the window is centred in the space that is
    // free. With no screen its position is left to the system.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    // Locals end in reverse order: the receiver goes first, then the session, and only then the
    // events, the clock and the window that the session was given.
    const kartoplan::SystemClock clock;
    kartoplan::ApplicationEvents events;
    kartoplan::SessionWindow session(window, clock, events);
    // The first copy keeps the name; later ones go without. Queued: the dialog a link opens,
    // or the replay of a file, does not run inside the socket's handler.
    kartoplan::LinkReceiver links;
    // Listening ahead of the two connects loses nothing, as connections are accepted from the
    // event loop, which starts with exec().
    links.Listen(socketName);
    QObject::connect(&links, &kartoplan::LinkReceiver::LinkReceived, &session,
                     &kartoplan::SessionWindow::OfferLink, Qt::QueuedConnection);
    QObject::connect(&links, &kartoplan::LinkReceiver::FileReceived, &session,
                     &kartoplan::SessionWindow::OfferFile, Qt::QueuedConnection);
    window.show();
    // Once the window is up, as a double click in the file manager expects.
    if (!request.file.isEmpty()) {
        // A zero timer fires once the event loop runs. The path is captured by value, and the
        // session as context object drops the call if it is gone by then.
        QTimer::singleShot(0, &session,
                           [&session, path = request.file] { session.OpenFile(path); });
    } else if (!request.link.isNull()) {
        QTimer::singleShot(0, &session,
                           [&session, link = request.link] { session.OfferLink(link); });
    }
    return app.exec();
}
