#include "app/scene_import.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/main_window.h"
#include "map/ui/scenario_import.h"
#include "map/ui/scenario_name.h"
#include "map/ui/scenario_name_dialog.h"
#include "platform/text/qt_text.h"

namespace kartoplan {

SceneImport::SceneImport(TfrmMain& window, ClientView& view, const ScenarioPool& pool)
    : window_(window),
      view_(view),
      pool_(pool),
      askPicture_([](QWidget* parent) -> std::optional<QString> {
          // A pictures folder that does not exist would show up as a file name.
          QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
          if (!QDir(folder).exists())
              folder = QDir::homePath();
          const QString path =
              QFileDialog::getOpenFileName(parent, tr("Bild als Szenario importieren"), folder,
                                           tr("Bilder (*.png *.jpg *.jpeg *.bmp *.webp)"));
          if (path.isEmpty())
              return std::nullopt;
          return path;
      }),
      askName_(AskScenarioName) {}

void SceneImport::SetDialogs(AskPicture picture, AskName name) {
    askPicture_ = std::move(picture);
    askName_ = std::move(name);
}

void SceneImport::ShowError(const QString& text) {
    window_.ReportError(text);
}

void SceneImport::Import() {
    if (const std::optional<QString> path = askPicture_(&window_))
        ImportFile(*path);
}

std::optional<std::string> SceneImport::ImportFile(const QString& path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto read = ReadImportPicture(path);
    QApplication::restoreOverrideCursor();
    if (!read.Ok()) {
        ShowError(tr("Das Bild \"%1\" kann nicht als Szenario importiert werden: %2.")
                      .arg(QDir::toNativeSeparators(path), read.problem()));
        return std::nullopt;
    }
    const std::optional<QString> chosen =
        askName_(&window_, ProposedScenarioName(QFileInfo(path).completeBaseName()));
    if (!chosen)
        return std::nullopt;
    if (const std::optional<QString> refusal = ScenarioNameRefusal(*chosen)) {
        ShowError(*refusal);
        return std::nullopt;
    }
    const std::string name = ToWire(*chosen);
    if (pool_.Find(name) &&
        window_.Boxes().AskYesNo(&window_,
                                 tr("Das Szenario \"%1\" gibt es schon. Ersetzen?").arg(*chosen)) ==
            Answer::No)
        return std::nullopt;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto stored = StoreScenarioPicture(pool_, name, FitIntoMap(read.value()));
    QApplication::restoreOverrideCursor();
    if (!stored.Ok()) {
        ShowError(tr("Das Szenario \"%1\" kann nicht gespeichert werden: %2.")
                      .arg(*chosen, stored.problem()));
        return std::nullopt;
    }
    view_.AddChatLine(ToWire(tr("** Szenario \"%1\" importiert.").arg(*chosen)), false);
    return name;
}

}  // namespace kartoplan
