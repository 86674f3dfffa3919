#include "app/board_export.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <cstdio>

#include "app/app_folder.h"
#include "app/board_file.h"
#include "map/scenario_file.h"
#include "map/ui/board_picture.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("BoardExport", text);
}

int Fail(const QString& line) {
    std::fprintf(stderr, "kartoplan: %s\n", qPrintable(line));
    return 2;
}

}  // namespace

int ExportBoardPicture(const QString& picturePath, const QString& boardPath) {
    const BoardRead read = ReadBoardFile(boardPath);
    if (!read.plan)
        return Fail(QString(read.error).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    const Plan& plan = *read.plan;
    ScenarioPicture scenario;
    if (!plan.scenario.empty()) {
        scenario = LoadScenarioPicture(AppFolder().toStdString(), plan.scenario);
        if (scenario.status != ScenarioStatus::Loaded)
            return Fail(
                Tr("Das Bild des Szenarios \"%1\" fehlt oder ist nicht lesbar: %2")
                    .arg(FromWire(plan.scenario),
                         QString::fromStdString(
                             ScenarioPath(AppFolder().toStdString(), plan.scenario).string())));
    }
    const QImage picture = BoardPicture(plan, std::move(scenario.picture), ShowSettings{});
    QSaveFile file(picturePath);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit())
        return Fail(Tr("Das Bild \"%1\" kann nicht gespeichert werden: %2")
                        .arg(QDir::toNativeSeparators(picturePath), file.errorString()));
    return 0;
}

}  // namespace kartoplan
