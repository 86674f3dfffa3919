/*
 * Edits the facts file of a scenario picture in the user's folder. Edit reads the picture, hashes
 * its bytes and seeds the dialog with the state's facts if they carry the same hash. Once
 * accepted, the file is written first; state and view change only if that succeeded.
 */
#include "app/scenario_facts_command.h"

#include <QImage>

#include "app/main_window.h"
#include "files/regular_file.h"
#include "map/ui/scenario_facts_dialog.h"
#include "pictures/jpeg_picture.h"
#include "pictures/transfer_encoding.h"
#include "platform/text/qt_text.h"
#include "session/shown_facts.h"

namespace kartoplan {

ScenarioFactsCommand::ScenarioFactsCommand(TfrmMain& window, ClientState& state, ClientView& view,
                                           const ScenarioPool& pool)
    : window_(window),
      state_(state),
      view_(view),
      pool_(pool),
      run_([](ScenarioFactsDialog& dialog) { return dialog.exec() == QDialog::Accepted; }) {}

void ScenarioFactsCommand::SetDialog(RunDialog run) {
    run_ = std::move(run);
}

bool ScenarioFactsCommand::Editable() const {
    const std::string& name = state_.scene.Scenario();
    if (name.empty())
        return false;
    const std::optional<std::filesystem::path> found = pool_.Find(name);
    // The pool may find the name elsewhere; only a hit at exactly the user folder's path counts.
    return found && *found == ScenarioPath(pool_.UserFolder(), name);
}

void ScenarioFactsCommand::Edit() {
    if (!Editable())
        return;
    // A copy, because the dialog may run an event loop and the file saved afterwards must still
    // belong to the picture read here.
    const std::string name = state_.scene.Scenario();
    const std::filesystem::path picturePath = ScenarioPath(pool_.UserFolder(), name);
    const auto file = ReadFileBeneath(pool_.UserFolder(), picturePath.filename(), kMaxPictureBytes);
    const QImage picture =
        file.Ok() ? QImage::fromData(QByteArray::fromStdString(file.value().bytes)) : QImage();
    // A failed read and undecodable bytes both arrive here as a null image, so file.value() below
    // follows a successful read.
    if (picture.isNull()) {
        window_.ReportError(
            tr("Das Bild des Szenarios \"%1\" ist nicht lesbar.").arg(FromWire(name)));
        return;
    }
    const std::string sha = Sha256Hex(file.value().bytes);
    ScenarioFacts facts;
    // Facts with another hash describe a different picture; the dialog then starts with default
    // facts and only the hash set.
    if (state_.facts && state_.facts->pictureSha256 == sha)
        facts = *state_.facts;
    facts.pictureSha256 = sha;
    ScenarioFactsDialog dialog(facts, picture, &window_);
    if (!run_(dialog))
        return;
    const auto written =
        WriteScenarioFactsFile(ScenarioFactsPath(pool_.UserFolder(), name), dialog.Facts());
    if (!written.Ok()) {
        window_.ReportError(
            tr("Die Angaben zum Szenario \"%1\" können nicht gespeichert "
               "werden: %2.")
                .arg(FromWire(name), FromWire(FactsProblemReason(written.problem()))));
        return;
    }
    ShowScenarioFacts(state_, view_, dialog.Facts());
    view_.AddChatLine(ToWire(tr("** Angaben zum Szenario \"%1\" gespeichert.").arg(FromWire(name))),
                      false);
}

}  // namespace kartoplan
