#pragma once
// "Plan exportieren...": the round the window shows written as the PNG of the current phase, an
// animated GIF, a PDF briefing or a web page, the kind from the file name's extension or else
// from the dialog's filter, by the same exporters as the command line. A problem comes in a
// message box; a written file gets a line in the chat log.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "map/scenario_pool.h"
#include "session/client_state.h"
#include "session/client_view.h"

class QWidget;

namespace kartoplan {

class TfrmMain;

class ExportCommand : public QObject {
    Q_OBJECT
  public:
    ExportCommand(TfrmMain& window, const ClientState& state, ClientView& view,
                  const ScenarioPool& scenarios, QObject* parent = nullptr);

    // The file dialog, unless tests give the path: the path chosen with an extension of an
    // export (the filter's, when the name had none), nothing when the user cancels.
    using AskPath = std::function<std::optional<QString>(QWidget* parent, const QString& proposal)>;
    void SetPathDialog(AskPath ask) { askPath_ = std::move(ask); }

    void Export();

  private:
    TfrmMain& window_;
    const ClientState& state_;
    ClientView& view_;
    const ScenarioPool& scenarios_;
    AskPath askPath_;
};

}  // namespace kartoplan
