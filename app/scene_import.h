#pragma once
// "Szenario importieren...": a picture chosen anywhere becomes a scenario of the user's pool
// under a name the user confirms; the same flow imports a picture chosen in "Szenario
// laden..." outside the pool's folders. A refused picture or name is told in the error box
// and nothing is stored; an existing name is only replaced after a yes. Once stored, the
// picture's scale is asked (two clicks and a known distance) and written beside it as its
// facts; skipped, the picture has none.

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "map/scenario_pool.h"
#include "session/client_view.h"

class QWidget;

namespace kartoplan {

class ScaleDialog;
class TfrmMain;

class SceneImport {
    Q_DECLARE_TR_FUNCTIONS(SceneImport)
  public:
    // `factsWritten`: called with a scenario's name when its facts file was written or removed.
    SceneImport(TfrmMain& window, ClientView& view, const ScenarioPool& pool,
                std::function<void(const std::string& name)> factsWritten);

    // The picture file dialog and the name dialog, unless tests give the answers; nothing
    // when the user cancels.
    using AskPicture = std::function<std::optional<QString>(QWidget* parent)>;
    using AskName = std::function<std::optional<QString>(QWidget* parent, const QString& proposed)>;
    void SetDialogs(AskPicture picture, AskName name);
    // Runs the scale dialog: whether it was accepted. Modal unless tests answer it.
    using RunScale = std::function<bool(ScaleDialog& dialog)>;
    void SetScaleDialog(RunScale run);

    // The command: asks for a picture and imports it.
    void Import();
    // Imports the picture at `path`; the name it is stored under (Windows-1252), or nothing
    // when it was refused or the user cancelled.
    std::optional<std::string> ImportFile(const QString& path);

  private:
    void ShowError(const QString& text);
    void AskScale(const std::string& name, const QImage& fitted, const std::string& pictureSha256);

    TfrmMain& window_;
    ClientView& view_;
    const ScenarioPool& pool_;
    AskPicture askPicture_;
    AskName askName_;
    RunScale runScale_;
    std::function<void(const std::string& name)> factsWritten_;
};

}  // namespace kartoplan
