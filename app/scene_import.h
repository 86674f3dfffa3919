#pragma once
// "Szenario importieren...": a picture chosen anywhere becomes a scenario of the user's pool
// under a name the user confirms; the same flow imports a picture chosen in "Szenario
// laden..." outside the pool's folders. A refused picture or name is told in the error box
// and nothing is stored; an existing name is only replaced after a yes.

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "map/scenario_pool.h"
#include "session/client_view.h"

class QWidget;

namespace kartoplan {

class TfrmMain;

class SceneImport {
    Q_DECLARE_TR_FUNCTIONS(SceneImport)
  public:
    SceneImport(TfrmMain& window, ClientView& view, const ScenarioPool& pool);

    // The picture file dialog and the name dialog, unless tests give the answers; nothing
    // when the user cancels.
    using AskPicture = std::function<std::optional<QString>(QWidget* parent)>;
    using AskName = std::function<std::optional<QString>(QWidget* parent, const QString& proposed)>;
    void SetDialogs(AskPicture picture, AskName name);

    // The command: asks for a picture and imports it.
    void Import();
    // Imports the picture at `path`; the name it is stored under (Windows-1252), or nothing
    // when it was refused or the user cancelled.
    std::optional<std::string> ImportFile(const QString& path);

  private:
    void ShowError(const QString& text);

    TfrmMain& window_;
    ClientView& view_;
    const ScenarioPool& pool_;
    AskPicture askPicture_;
    AskName askName_;
};

}  // namespace kartoplan
