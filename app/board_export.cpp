/*
 * Renders a board file to a PNG without a window, in a straight run: read the file, load the
 * scenario picture, draw the board, write the result. Each step that fails ends the run through
 * Fail, so nothing is written unless the earlier steps succeeded.
 */
#include "app/board_export.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>

#include "app/app_folder.h"
#include "app/board_file.h"
#include "map/scenario_pool.h"
#include "map/ui/board_picture.h"
#include "map/ui/png_file.h"
#include "map/ui/write_failure_text.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

// Returns the exit status itself, so a caller can report and leave in one statement.
int Fail(const QString& line) {
    std::fprintf(stderr, "kartoplan: %s\n", qPrintable(line));
    return 2;
}

// The file found, or where it was looked for.
QString LookedAt(const ScenarioPool& scenarios, std::string_view name) {
    const auto text = [](const std::filesystem::path& path) {
        return QFile::decodeName(QByteArray::fromStdString(path.string()));
    };
    if (const auto found = scenarios.Find(name))
        return text(*found);
    QStringList paths;
    // When no folder holds the picture, the paths tried are listed in the pool's order, which
    // shows the user where to put the file.
    for (const std::filesystem::path& folder : scenarios.Folders())
        paths << text(ScenarioPath(folder, name));
    return paths.join(QStringLiteral(", "));
}

}  // namespace

int ExportBoardPicture(const QString& picturePath, const QString& boardPath) {
    const BoardRead read = ReadBoardFile(boardPath);
    // The error text is written for a message box and may span lines; joining them keeps the
    // report to one line.
    if (!read.round)
        return Fail(QString(read.error).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // Only the first phase is drawn, however many the plan has. The round must hold at least one,
    // as front() needs an element.
    const Plan& plan = read.round->phases.front().board;
    ScenarioPicture scenario;
    // A plan that names no scenario is no error: it is drawn with the empty picture.
    if (!plan.scenario.empty()) {
        ScenarioPool scenarios = ProgramScenarios();
        scenario = scenarios.Load(plan.scenario);
        // Told apart from a missing file because here the decoder's reason can be given too. All
        // values go into one arg call, so a "%2" inside a scenario name is not taken for a
        // placeholder.
        if (scenario.status == ScenarioStatus::Undecodable)
            return Fail(QCoreApplication::translate(
                            "BoardExport",
                            "Das Bild des Szenarios \"%1\" ist kein lesbares JPEG-Bild (%2): %3")
                            .arg(FromWire(plan.scenario), FromWire(scenario.picture.error),
                                 LookedAt(scenarios, plan.scenario)));
        if (scenario.status != ScenarioStatus::Loaded)
            return Fail(
                QCoreApplication::translate(
                    "BoardExport", "Das Bild des Szenarios \"%1\" fehlt oder ist nicht lesbar: %2")
                    .arg(FromWire(plan.scenario), LookedAt(scenarios, plan.scenario)));
    }
    // The picture is moved out, so scenario.picture must not be read after this line.
    const QImage picture = BoardPicture(plan, std::move(scenario.picture), ShowSettings{});
    if (const auto written = WritePngFile(picturePath, picture); !written.Ok())
        return Fail(QCoreApplication::translate("BoardExport",
                                                "Das Bild \"%1\" kann nicht gespeichert werden: %2")
                        .arg(QDir::toNativeSeparators(picturePath),
                             DescribeWriteFailure(written.problem())));
    return 0;
}

}  // namespace kartoplan
