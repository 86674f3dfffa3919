#pragma once
// The window side of a session: carries out the commands the main window forwards (hosting,
// joining, chatting, moderating, the map tools and LogTrace), shows what the dispatcher, the
// command state and LogTrace ask for on the main window and the map, and answers whether the
// window may close. The logic stays in the widget-free classes it drives.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/command_state.h"
#include "app/command_table.h"
#include "app/main_window.h"
#include "app/paint_hold.h"
#include "app/picture_notices.h"
#include "app/session_controller.h"
#include "chat/sound_cues.h"
#include "chat/user_list.h"
#include "logtrace/log_trace.h"
#include "logtrace/ui/trace_dialogs.h"
#include "map/scenario_pool.h"
#include "map/ui/board_picture.h"
#include "map/utility_data.h"
#include "platform/settings/pinned_certificates.h"
#include "platform/settings/qt_keyring.h"
#include "platform/settings/saved_passwords.h"
#include "protocol/clock.h"
#include "session/client_state.h"
#include "session/client_view.h"

namespace kartoplan {

class BoardEdits;
class LivePhases;
class PhaseActions;
class PhaseCommands;
class PhaseStrip;
class RoundPresenter;
class KeyPicture;
class PlayerBar;
class ReplayRebuild;
class MapTools;
class ExportCommand;
class PlanCommands;
class ExampleRoundEntry;
class ScenarioFactsCommand;
class SceneImport;
class MapView;
class ScenePresenter;
class WindowEvents;

// What the host and join dialogs give on "Ok".
struct HostChoice {
    QString sessionName;
    QString password;
    QString userName;
    QString portText;
    bool encrypted = false;  // "Verschlüsselt": TLS with the copy's own certificate
};
struct JoinChoice {
    QString hostAddress;
    QString portText;
    QString password;
    QString userName;
    bool encrypted = false;
    std::string linkFingerprint = {};  // the link's, stored form; empty for none
};

class SessionWindow final : public QObject,
                            public ClientView,
                            public CommandStateWindow,
                            public LogTraceWindow,
                            public CloseGuard {
    Q_OBJECT
  public:
    // Takes over the window's commands. The clock times the replay's pauses and a join that
    // waits for its host; the replay waits through events.
    SessionWindow(TfrmMain& window, const Clock& clock, WindowEvents& events);
    ~SessionWindow() override;

    // The commands after their dialogs. Errors go to the window's error box; nothing starts
    // or connects then.
    void HostWith(const HostChoice& choice);
    // The same on a port already checked; 0 takes any free port.
    void HostOnPort(const HostChoice& choice, quint16 port);
    void JoinWith(const JoinChoice& choice);
    // A join link from the command line or from a later start: the join dialog opens filled in
    // from it (never a join without its "Ok"); while this copy is busy (in a session, a replay,
    // a dialog) the chat log says why instead. The window comes to the front either way.
    void OfferLink(const QString& link);
    // A file a later start was given, the same way: opened as by OpenFile while this copy is
    // idle, else the chat log says why not.
    void OfferFile(const QString& path);
    // Asks the host for the scenario of a chosen picture file; a picture outside the pool's
    // folders is imported first.
    void LoadSceneFile(const QString& path);

    // Where "LogTrace starten" records and what "LogTrace öffnen..." replays: the file
    // dialogs, unless tests give the paths.
    using AskTracePath = std::function<std::optional<std::string>(QWidget* parent)>;
    void SetTracePathDialogs(AskTracePath recording, AskTracePath replay);

    bool HostActive() const override { return session_.HostActive(); }
    bool ClientActive() const override { return session_.ClientActive(); }
    MapView& Map() { return *map_; }
    const ClientState& State() const { return state_; }
    SessionController& Session() { return session_; }
    PlanCommands& Plans() { return *plans_; }
    PhaseActions& Phases() { return *phaseActions_; }
    PhaseCommands& PhaseDialogs() { return *phaseCommands_; }
    LivePhases& Live() { return *livePhases_; }
    SceneImport& Imports() { return *imports_; }
    ScenarioFactsCommand& FactsCommand() { return *factsCommand_; }
    ExportCommand& Exports() { return *exports_; }
    // A file given on the command line: a LogTrace is replayed, anything else opened as a plan.
    void OpenFile(const QString& path);

    // ClientView
    void AddChatLine(std::string_view text, bool plain) override;
    void PlayCue(std::string_view name) override;
    void SetCaption(std::string_view caption) override;
    void RefillUserList() override;
    void UpdateCommandState() override;
    void Disconnect() override;
    void ReportPicture(const PictureReport& report) override;
    void TextArrived() override;
    void FactsChanged() override;

    // CommandStateWindow
    CommandInputs ReadCommandInputs() const override;
    void EmptyUserList() override;
    void ClearHostLists() override;
    void ClearScene() override;

    // LogTraceWindow
    DispatchOutcome HandleReplayedMessage(std::string_view message) override;
    void HandleWindowEvents(int64_t maxWaitMs) override;
    bool AutoPlay() const override;
    void ShowKeyPicture(bool shown) override;
    void AddChatLine(std::string_view line) override { AddChatLine(line, false); }
    void TraceStateChanged() override;
    void ClearClientScene() override { state_.scene.ForgetScenarioName(); }
    void SendToHost(std::string_view text) override { session_.Send(text); }
    void ShowProblem(const TraceProblem& problem) override;
    ApplyMessage BeginRebuild() override;
    void EndRebuild() override;
    void StepShown(std::size_t step, bool atEnd) override;
    ScenarioSource* PictureSource() override { return &scenarios_; }
    void ShowIndexProgress(int percent) override;
    void ShowIndexFull(std::size_t kept) override;
    void ShowPlayer(std::span<const Chapter> chapters) override;
    void HidePlayer() override;
    bool KeepBoardAtEnd() const override;
    PlayerBar& Player() { return *playerBar_; }

    // CloseGuard
    void CloseRequested() override;
    bool CloseNow() override;

  private:
    void Carry(CommandId command);
    void HostSession();
    // The join dialog, filled in from a link when there is one.
    void JoinSession(const QString& link = {});
    void CopyLink();
    // The user's word on a host's certificate, asked in a warning.
    bool TrustFirstUse(const QString& where, const std::string& fingerprint);
    bool ReplacePinned(const QString& where, const std::string& pinned, const std::string& seen);
    void ComeToFront();
    // Why a link or a handed file cannot be taken now; empty when it can.
    QString BusyReason() const;
    void LoadScene();
    void SendRemove(Command command);
    // "Alles löschen", after its question.
    void RemoveAll();
    void Moderate(Moderation command);
    void ChatEnter(const std::string& text);
    void StartLog();
    void OpenLog();
    void Replay(const std::string& path);
    void CreatePlayerBar();
    // Goes to a chapter; the replay rebuilds the board at its next check.
    void SeekStep(std::size_t step);
    void ShowSettingChanged();
    void CreatePhaseStrip();
    // The strip and the phase commands as the enables say.
    void ShowPhaseState();
    // "Eigene Ansicht" on the map: the phase looked at over the live board, with its bar; it
    // follows the round and ends with the session.
    void ShowOwnView();
    ShowSettings BoardShowSettings() const;
    void ShowError(const QString& text);
    void CreateMapTools();
    // The facts beside the picture of the scenario just loaded (ShowScenarioFacts); a bad
    // file is named in one chat line, a file of another picture is passed over.
    void LoadLocalFacts();
    // "Ortsnamen" as set, and the selected route's length.
    void ShowCallouts();
    void ShowRouteNote();
    QString RulerText(QPoint from, QPoint to) const;
    std::string AppFolderUtf8() const;

    TfrmMain& window_;
    const Clock& clock_;
    WindowEvents& events_;
    ClientState state_;
    MapView* map_;
    PictureNotices* pictures_;
    ScenePresenter* presenter_;
    MapTools* tools_ = nullptr;
    BoardEdits* edits_ = nullptr;
    KeyPicture* keyPicture_;
    PlayerBar* playerBar_ = nullptr;
    std::unique_ptr<ReplayRebuild> rebuild_;
    std::unique_ptr<SoundOutput> sound_;
    ScenarioPool scenarios_;
    MovementSpeeds speeds_;  // utility.txt's, read once at the start
    QtKeyring keyring_;
    SavedPasswords passwords_;
    PinnedCertificates pins_;
    PaintHold paintHold_;
    SessionController session_;
    LogTrace trace_;
    PlanCommands* plans_;
    ExampleRoundEntry* exampleRound_;
    PhaseStrip* phaseStrip_ = nullptr;
    std::unique_ptr<LivePhases> livePhases_;
    PhaseActions* phaseActions_ = nullptr;
    PhaseCommands* phaseCommands_ = nullptr;
    RoundPresenter* roundPresenter_ = nullptr;
    // What the own view shows now: the phase and its board's key.
    std::optional<std::pair<std::size_t, std::uint64_t>> ownViewShown_;
    std::unique_ptr<SceneImport> imports_;
    std::unique_ptr<ScenarioFactsCommand> factsCommand_;
    ExportCommand* exports_;
    // The commands as the window shows them; UpdateCommandState sets them all, recording and
    // replaying their own.
    CommandEnables enables_;
    AskTracePath askRecordingPath_ = AskRecordingPath;
    AskTracePath askReplayPath_;
    bool closing_ = false;
};

}  // namespace kartoplan
