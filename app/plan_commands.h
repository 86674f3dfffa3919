#pragma once
// The plan commands of the window: "Plan öffnen..." (a .kplan of one board or a round of
// phases, or a .ltr as the board at its end), the recent plans and the plans the help links to,
// "Plan speichern..." (every phase of the round), "Plan schließen", "Karte als Bild
// speichern..." and "Karte kopieren". A plan opened with the edit right in a session is rebuilt
// there for everyone (PlanRebuild): to a host that keeps phases every phase of a round, else its
// first phase; without a session it is an offline round, which stays until "Plan schließen",
// hosting, joining or a replay.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>
#include <string_view>

#include "map/plan.h"
#include "map/round.h"
#include "map/scenario_pool.h"
#include "protocol/clock.h"
#include "session/client_state.h"
#include "session/client_view.h"
#include "session/plan_rebuild.h"

class QWidget;

namespace kartoplan {

class MapView;
class SessionController;
class TfrmMain;

class PlanCommands : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMaxRecentPlans = 5;

    PlanCommands(TfrmMain& window, ClientState& state, ClientView& view, SessionController& session,
                 ScenarioPool& scenarios, MapView& map, const Clock& clock);

    // The file dialogs, unless tests give the paths; nothing when the user cancels. proposal:
    // the folder to open in, for saving with the file name proposed.
    using AskPath = std::function<std::optional<QString>(QWidget* parent, const QString& proposal)>;
    void SetPathDialogs(AskPath openPlan, AskPath savePlan, AskPath savePicture);

    void Open();
    // A plan or a LogTrace chosen, from the recent list or the command line.
    void OpenFile(const QString& path);
    void Save();
    void Close();
    void SaveMapPicture();
    void CopyMap();

    // Hosting, joining and a replay end an offline board first, without a word.
    void EndOfflineBoard();
    // Every message the host sends, after the dispatcher has applied it.
    void Received(std::string_view message);

  private:
    void ShowOffline(const Round& round, const QString& name);
    void StartRebuild(const Plan& plan, bool setScenario, const QString& name);
    void RebuildBoard(const Plan& plan, bool setScenario);
    // A round to a host that keeps phases: its other phases deleted first, then phase by
    // phase, each added as a copy of the one before (phase_add), its board rebuilt over it
    // and its name, time and note set, each step once the host's relay of the one before is
    // here.
    void StartRoundTransfer(const Round& round, bool setScenario, const QString& name);
    // Waits for the host's round to have the phase to build next, current, then rebuilds it.
    void AwaitPhase(int64_t now);
    // The board of the phase being built is there: its fields, then the next phase.
    void PhaseBuilt();
    void Pump();
    // The host did not relay in time: the transfer ends with a line saying so.
    void GiveUpRebuild();
    void EndRebuild(const QString& line);
    void RememberRecent(const QString& path);
    // Where the file dialogs open: the folder of the newest recent plan, else the documents
    // folder, else home; the first that is there.
    QString DialogFolder() const;
    // What "Plan speichern..." and the map picture propose: the scenario's name with suffix in
    // DialogFolder, or the folder alone without a scenario.
    QString ProposedFile(const QString& suffix) const;
    void ShowError(const QString& text);
    void AddLine(const QString& line);

    TfrmMain& window_;
    ClientState& state_;
    ClientView& view_;
    SessionController& session_;
    ScenarioPool& scenarios_;
    MapView& map_;
    const Clock& clock_;
    AskPath askOpenPath_;
    AskPath askSavePath_;
    AskPath askPicturePath_;
    QStringList recent_;
    std::optional<PlanRebuild> rebuild_;
    struct RoundTransfer {
        Round round;
        bool setScenario = false;
        std::size_t phase = 0;  // the phase awaited or being rebuilt, at the same place there
        int64_t deadlineMs = 0;
    };
    std::optional<RoundTransfer> roundTransfer_;
    QString rebuildName_;
    QTimer rebuildWake_;
};

}  // namespace kartoplan
