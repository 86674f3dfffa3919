#pragma once
// The window side of a session: shows what the dispatcher, the command state and LogTrace
// ask for on the main window's widgets and the map view, and carries out the commands of
// hosting, joining, chatting, moderating and LogTrace. The logic stays in the widget-free
// classes it drives.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/command_state.h"
#include "app/session_controller.h"
#include "chat/sound_cues.h"
#include "chat/user_list.h"
#include "logtrace/log_trace.h"
#include "logtrace/ui/trace_dialogs.h"
#include "map/scenario_file.h"
#include "platform/settings/protected_store.h"
#include "session/client_state.h"
#include "session/client_view.h"
#include "session/clock.h"

namespace kartoplan {

class KeyPicture;
class WindowEvents;
class MapTools;
class MapView;
class ScenePresenter;
class TfrmMain;

// What the host and join dialogs give on "Ok".
struct HostChoice {
    QString sessionName;
    QString password;
    QString userName;
    QString portText;
};
struct JoinChoice {
    QString hostAddress;
    QString portText;
    QString password;
    QString userName;
};

class SessionWindow final : public QObject,
                            public ClientView,
                            public CommandStateWindow,
                            public LogTraceWindow {
    Q_OBJECT
  public:
    // The clock times the replay's pauses and a join that waits for its host; the replay waits
    // through events.
    SessionWindow(TfrmMain& window, const Clock& clock, WindowEvents& events);
    ~SessionWindow() override;

    // Commands of the window.
    void HostSession();
    void JoinSession();
    void QuitSession();
    void StopSession();
    void LoadScene();
    // The commands after their dialogs. Errors go to the window's error box; nothing starts
    // or connects then.
    void HostWith(const HostChoice& choice);
    // The same on a port already checked; 0 takes any free port.
    void HostOnPort(const HostChoice& choice, quint16 port);
    void JoinWith(const JoinChoice& choice);
    // Asks the host for the scenario of a chosen picture file.
    void LoadSceneFile(const QString& path);
    void SendRemove(Command command);
    void Moderate(Moderation command);
    void ChatEnter();
    void StartLog();
    void OpenLog();
    void StopLog();
    void ShowSettingChanged();
    void KeyTyped() { trace_.KeyTyped(); }
    // FormClose, before any question: a running replay ends at its next check.
    void CloseRequested();
    // Closing was confirmed: closes a recording whole, and a LogTrace dialog still open
    // starts nothing. False while a replay handler still runs; the window closes again once
    // it has returned.
    bool CloseNow();

    // Where "LogTrace starten" records and what "LogTrace öffnen..." replays: the file
    // dialogs, unless tests give the paths.
    using AskTracePath = std::function<std::optional<std::string>(QWidget* parent)>;
    void SetTracePathDialogs(AskTracePath recording, AskTracePath replay);

    bool HostActive() const { return session_.HostActive(); }
    bool ClientActive() const override { return session_.ClientActive(); }
    MapView& Map() { return *map_; }
    MapTools& Tools() { return *tools_; }
    const ClientState& State() const { return state_; }
    SessionController& Session() { return session_; }

    // ClientView
    void AddChatLine(std::string_view text, bool plain) override;
    void PlayCue(std::string_view name) override;
    void SetCaption(std::string_view caption) override;
    void RefillUserList() override;
    void UpdateCommandState() override;
    void Disconnect() override;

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
    void SetCommandEnabled(TraceCommand command, bool enabled) override;
    void ClearClientScene() override { state_.scene.ForgetScenarioName(); }
    void SendToHost(std::string_view text) override { session_.Send(text); }
    void ShowProblem(const TraceProblem& problem) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowError(const QString& text);
    void CreateMapTools();
    std::string AppFolderUtf8() const;
    // The dispatcher, the sender and the markers read the replay state from ClientState;
    // LogTrace owns it, so it is copied after every change.
    void SyncReplaying() { state_.replaying = trace_.Replaying(); }

    TfrmMain& window_;
    const Clock& clock_;
    WindowEvents& events_;
    ClientState state_;
    MapView* map_;
    ScenePresenter* presenter_;
    MapTools* tools_ = nullptr;
    KeyPicture* keyPicture_;
    std::unique_ptr<SoundOutput> sound_;
    ScenarioFolder scenarios_;
    ProtectedStore passwords_;
    SessionController session_;
    LogTrace trace_;
    AskTracePath askRecordingPath_ = AskRecordingPath;
    AskTracePath askReplayPath_;
    bool closing_ = false;
};

}  // namespace kartoplan
