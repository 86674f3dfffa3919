/*
 * Writes the round on show to a file: asks for a path, derives the format from its extension,
 * loads the scenario and hands both to the round exporter. Export drives it all, and a cancelled
 * dialog ends it silently. The path comes through a replaceable function, with AskExportPath as
 * the default.
 */
#include "app/export_command.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include "app/main_window.h"
#include "app/round_export.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

std::optional<QString> AskExportPath(QWidget* parent, const QString& proposal) {
    const QString filters[] = {
        ExportCommand::tr("PNG-Bild der aktuellen Phase (*.png)"),
        ExportCommand::tr("Animiertes GIF-Bild (*.gif)"),
        ExportCommand::tr("PDF-Dokument (*.pdf)"),
        ExportCommand::tr("Webseite (*.html *.htm)"),
    };
    const char* suffixes[] = {".png", ".gif", ".pdf", ".html"};
    // PDF is preselected; the dialog overwrites this with the filter the user picked, which is
    // compared below.
    QString filter = filters[2];
    QString path = QFileDialog::getSaveFileName(
        parent, ExportCommand::tr("Plan exportieren"), proposal,
        QStringList(std::begin(filters), std::end(filters)).join(QStringLiteral(";;")), &filter);
    if (path.isEmpty())
        return std::nullopt;
    // A name whose extension stands for no export kind gets the suffix at the chosen filter's
    // index, so both arrays must keep the same order: "runde" with the GIF filter becomes
    // "runde.gif".
    if (!ExportKindOfName(path)) {
        for (std::size_t i = 0; i < std::size(filters); ++i) {
            if (filter == filters[i])
                path += QString::fromLatin1(suffixes[i]);
        }
    }
    return path;
}

}  // namespace

ExportCommand::ExportCommand(TfrmMain& window, const ClientState& state, ClientView& view,
                             const ScenarioPool& scenarios, QObject* parent)
    : QObject(parent),
      window_(window),
      state_(state),
      view_(view),
      scenarios_(scenarios),
      askPath_(AskExportPath) {}

void ExportCommand::Export() {
    const Round round = state_.round.Whole();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString proposal =
        round.scenario.empty()
            ? folder
            : QDir(folder).filePath(FromWire(round.scenario) + QStringLiteral(".pdf"));
    const auto path = askPath_(&window_, proposal);
    if (!path)
        return;
    const auto kind = ExportKindOfName(*path);
    // A path function set from outside may return a name without a known extension, so the kind is
    // checked here again.
    if (!kind) {
        window_.ReportError(
            tr("\"%1\": die Endung sagt nicht, was geschrieben werden soll (.png, .gif, .pdf "
               "oder .html)")
                .arg(QDir::toNativeSeparators(*path)));
        return;
    }
    // No return may slip in before restoreOverrideCursor, or the wait cursor would stay. A failed
    // load therefore becomes a failed result, and either problem is reported after the cursor is
    // back.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto scenario = LoadExportScenario(scenarios_, round.scenario);
    if (scenario.Ok() && state_.facts && window_.IsChecked(CommandId::ShowCallouts))
        scenario.value().callouts = state_.facts->callouts;
    const auto written =
        scenario.Ok() ? WriteExport(*kind, *path, round, scenario.value(), state_.round.Current())
                      : Result<void, QString>(Failed{scenario.problem()});
    QApplication::restoreOverrideCursor();
    if (!written.Ok()) {
        window_.ReportError(written.problem());
        return;
    }
    view_.AddChatLine(ToWire(tr("** Plan exportiert: %1").arg(QDir::toNativeSeparators(*path))),
                      false);
}

}  // namespace kartoplan
