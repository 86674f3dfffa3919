/*
 * Takes a picture file through reading, naming, fitting and storing, then through an optional
 * scale. ImportFile runs the steps in order and leaves at the first refusal, cancel or error.
 * AskScale runs only after a successful store, and its outcome does not change the name ImportFile
 * returns. The dialogs are held as replaceable functions, so the flow is the same whoever answers
 * them.
 */
#include "app/scene_import.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/main_window.h"
#include "map/ui/scale_dialog.h"
#include "map/ui/scenario_import.h"
#include "map/ui/scenario_name.h"
#include "map/ui/scenario_name_dialog.h"
#include "platform/text/qt_text.h"

namespace kartoplan {

SceneImport::SceneImport(TfrmMain& window, ClientView& view, const ScenarioPool& pool,
                         std::function<void(const std::string& name)> factsWritten)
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
      askName_(AskScenarioName),
      runScale_([](ScaleDialog& dialog) { return dialog.exec() == QDialog::Accepted; }),
      factsWritten_(std::move(factsWritten)) {}

void SceneImport::SetDialogs(AskPicture picture, AskName name) {
    askPicture_ = std::move(picture);
    askName_ = std::move(name);
}

void SceneImport::SetScaleDialog(RunScale run) {
    runScale_ = std::move(run);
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
    // The override cursor covers the whole application, so it is taken back before an error box or
    // the name dialog can open.
    QApplication::restoreOverrideCursor();
    if (!read.Ok()) {
        ShowError(tr("Das Bild \"%1\" kann nicht als Szenario importiert werden: %2.")
                      .arg(QDir::toNativeSeparators(path), read.problem()));
        return std::nullopt;
    }
    // completeBaseName drops only the last suffix: for "north.v2.png" the proposal is made from
    // "north.v2".
    const std::optional<QString> chosen =
        askName_(&window_, ProposedScenarioName(QFileInfo(path).completeBaseName()));
    if (!chosen)
        return std::nullopt;
    // The answer is checked here whatever function gave it, before the name is converted and used
    // to look up or store anything.
    if (const std::optional<QString> refusal = ScenarioNameRefusal(*chosen)) {
        ShowError(*refusal);
        return std::nullopt;
    }
    const std::string name = ToWire(*chosen);
    // The question comes only for a name the pool already finds; a no leaves before the picture is
    // fitted or stored.
    if (pool_.Find(name) &&
        window_.Boxes().AskYesNo(&window_,
                                 tr("Das Szenario \"%1\" gibt es schon. Ersetzen?").arg(*chosen)) ==
            Answer::No)
        return std::nullopt;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QImage fitted = FitIntoMap(read.value());
    const auto stored = StoreScenarioPicture(pool_, name, fitted);
    QApplication::restoreOverrideCursor();
    if (!stored.Ok()) {
        ShowError(tr("Das Szenario \"%1\" kann nicht gespeichert werden: %2.")
                      .arg(*chosen, stored.problem()));
        return std::nullopt;
    }
    view_.AddChatLine(ToWire(tr("** Szenario \"%1\" importiert.").arg(*chosen)), false);
    // The hash passed on is the one the store returned, not one taken from the chosen file.
    AskScale(name, fitted, stored.value());
    return name;
}

void SceneImport::AskScale(const std::string& name, const QImage& fitted,
                           const std::string& pictureSha256) {
    const std::filesystem::path path = ScenarioFactsPath(pool_.UserFolder(), name);
    ScaleDialog dialog(fitted, &window_);
    if (!runScale_(dialog)) {
        // Facts left from a picture this one replaced name that picture: of no use any more.
        std::error_code ignored;
        // remove gives true only when a file was really deleted; with none there, or on an error,
        // factsWritten_ is not called.
        if (std::filesystem::remove(path, ignored))
            factsWritten_(name);
        return;
    }
    ScenarioFacts facts;
    facts.pictureSha256 = pictureSha256;
    facts.scale = dialog.Scale();
    // A failed write is reported, but the import stands: the picture is already stored, and
    // factsWritten_ is called only after a successful write.
    if (const auto written = WriteScenarioFactsFile(path, facts); !written.Ok()) {
        ShowError(tr("Der Maßstab des Szenarios \"%1\" kann nicht gespeichert werden: %2.")
                      .arg(FromWire(name), FromWire(FactsProblemReason(written.problem()))));
        return;
    }
    factsWritten_(name);
}

}  // namespace kartoplan
