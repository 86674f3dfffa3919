#pragma once
// The window side of a session: shows what the dispatcher, the command state and LogTrace
// ask for on the main window's widgets and the map view, and carries out the commands of
// hosting, joining, chatting, moderating and LogTrace. The logic stays in the widget-free
// classes it drives.

#include <QObject>
#include <memory>
#include <optional>

#include "app/command_state.h"
#include "app/session_controller.h"
#include "chat/sound_cues.h"
#include "chat/user_list.h"
#include "logtrace/log_trace.h"
#include "map/jpeg_picture.h"
#include "platform/settings/protected_store.h"
#include "session/client_state.h"
#include "session/client_view.h"
#include "session/clock.h"

namespace kartoplan {

class KeyPicture;
class MapTools;
class MapView;
class TfrmMain;

class SessionWindow final : public QObject,
                            public ClientView,
                            public CommandStateWindow,
                            public LogTraceWindow {
    Q_OBJECT
  public:
    explicit SessionWindow(TfrmMain& window);
    ~SessionWindow() override;

    // Commands of the window.
    void HostSession();
    void JoinSession();
    void QuitSession();
    void StopSession();
    void LoadScene();
    void SendRemove(Command command);
    void Moderate(Moderation command);
    void ChatEnter();
    void StartLog();
    void OpenLog();
    void StopLog();
    void ShowSettingChanged();
    void KeyTyped() { trace_.KeyTyped(); }
    // Closing was confirmed: ends a replay and closes a recording whole. False while a replay
    // handler still runs; the window closes again once it has returned.
    bool CloseNow();

    bool HostActive() const { return session_.HostActive(); }
    bool ClientActive() const override { return session_.ClientActive(); }
    MapView& Map() { return *map_; }
    MapTools& Tools() { return *tools_; }
    const ClientState& State() const { return state_; }

    // ClientView
    void AddChatLine(std::string_view text, bool plain) override;
    void PlayCue(std::string_view name) override;
    void SetCaption(std::string_view caption) override;
    void RefillUserList() override;
    void UpdateCommandState() override;
    void Disconnect() override;
    void HideMapPicture() override;
    void ShowMapPicture() override;
    ScenarioLoad LoadScenario(std::string_view name) override;
    void AddPositionMarker(const PositionEntry& entry) override;
    void MoveMarker(std::size_t index, int x, int y) override;
    void DestroyMarker(std::size_t index) override;
    void DestroyAllMarkers() override;
    void ShowPointer(int x, int y) override;
    void PaintLine(const LineEntry& line) override;
    void DrawTextMarker(const TextEntry& text) override;
    void RedrawMap() override;

    // CommandStateWindow
    CommandInputs ReadCommandInputs() const override;
    void EmptyUserList() override;
    void ClearShownLists() override;
    void ClearHostLists() override;
    void ReleaseAndHideMapPicture() override;
    void HidePointer() override;
    void ClearClientScene() override;

    // LogTraceWindow
    DispatchOutcome HandleReplayedMessage(std::string_view message) override;
    void HandleWindowEvents(int64_t maxWaitMs) override;
    bool AutoPlay() const override;
    void ShowKeyPicture(bool shown) override;
    void AddChatLine(std::string_view line) override { AddChatLine(line, false); }
    void SetCommandEnabled(TraceCommand command, bool enabled) override;
    void SendToHost(std::string_view text) override { session_.Send(text); }
    void ShowProblem(const TraceProblem& problem) override;

  private:
    void ShowError(const QString& text);
    void CreateMapTools();
    std::string AppFolderUtf8() const;

    TfrmMain& window_;
    SystemClock clock_;
    ClientState state_;
    MapView* map_;
    MapTools* tools_ = nullptr;
    KeyPicture* keyPicture_;
    std::unique_ptr<SoundOutput> sound_;
    ProtectedStore passwords_;
    SessionController session_;
    LogTrace trace_;
    std::optional<DecodedPicture> loadedPicture_;
};

}  // namespace kartoplan
