#pragma once
// "Szenario-Angaben...": the facts of the scenario shown, when its picture is one of the user's
// own pool, edited in a dialog and saved beside the picture; the copy then shows them. A
// scenario from the program's folder or the picture cache is not the user's to change.

#include <QCoreApplication>
#include <functional>

#include "map/scenario_pool.h"
#include "session/client_state.h"
#include "session/client_view.h"

namespace kartoplan {

class ScenarioFactsDialog;
class TfrmMain;

class ScenarioFactsCommand {
    Q_DECLARE_TR_FUNCTIONS(ScenarioFactsCommand)
  public:
    ScenarioFactsCommand(TfrmMain& window, ClientState& state, ClientView& view,
                         const ScenarioPool& pool);

    // Runs the dialog: whether it was accepted. Modal unless tests answer it.
    using RunDialog = std::function<bool(ScenarioFactsDialog& dialog)>;
    void SetDialog(RunDialog run);

    // A scenario is shown and its picture is in the user's pool.
    bool Editable() const;
    // The command.
    void Edit();

  private:
    TfrmMain& window_;
    ClientState& state_;
    ClientView& view_;
    const ScenarioPool& pool_;
    RunDialog run_;
};

}  // namespace kartoplan
