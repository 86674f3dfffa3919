#pragma once
// The main window: menus, tool bar, tool column, map area and chat panel. It shows state and
// forwards the user's actions as signals; what they do is decided elsewhere.

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_settings.h"
#include "app/attention.h"
#include "app/command_state.h"
#include "app/command_table.h"
#include "app/help_window.h"
#include "app/message_boxes.h"
#include "chat/ui/chat_log.h"
#include "chat/user_list.h"
#include "map/ui/map_area.h"
#include "map/ui/map_tools.h"

class QAction;
class QActionGroup;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QMenu;
class QScrollArea;
class QTextEdit;
class QTimer;
class QToolBar;
class QVBoxLayout;

namespace kartoplan {

// What decides whether the window may close; the session side answers.
class CloseGuard {
  public:
    virtual ~CloseGuard() = default;
    virtual bool HostActive() const = 0;
    virtual bool ClientActive() const = 0;
    // A close was asked for, before any question: a running replay ends at its next check.
    virtual void CloseRequested() = 0;
    // The close was confirmed; false while a handler that must return first still runs (the
    // window then closes again once it has).
    virtual bool CloseNow() = 0;
};

class TfrmMain : public QMainWindow {
    Q_OBJECT

  public:
    // FormCreate: opens the window on settingsKey, which it owns until it is destroyed.
    explicit TfrmMain(std::unique_ptr<SettingsStore> settingsKey,
                      std::unique_ptr<MessageBoxes> boxes = std::make_unique<MessageBoxes>(),
                      std::unique_ptr<Attention> attention = std::make_unique<Attention>(),
                      QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The action of a command; its menu entry and tool button share it, and so its enabling.
    QAction* Command(CommandId id) const;
    // The check mark of a toggle, which is the setting while the program runs.
    bool IsChecked(CommandId id) const;
    // Every command, the user list and the chat input as the command state says; the chat
    // input takes the focus when it is enabled and the window is shown.
    void ShowCommandEnables(const CommandEnables& on);

    SettingsStore& SettingsKey() { return *settingsKey_; }
    bool VersionChanged() const { return versionChanged_; }
    MessageBoxes& Boxes() { return *boxes_; }
    // The general error handler: shows text in the error box.
    void ReportError(const QString& text);
    // Someone wrote: while none of this window's own is active, the desktop is asked once to
    // nudge the user, until the window is active again; not when the setting is off.
    void AskForAttention();
    void SetCloseGuard(CloseGuard* guard) { closeGuard_ = guard; }

    // The map area: the map widget replaces the empty start content.
    void SetMapWidget(QWidget* map);
    kartoplan::MapArea* MapArea() const { return scb_; }
    MapTool SelectedTool() const;
    int SelectedLineKind() const;  // SelectedLineKind: 1 to 6
    // The popup "Löschen" of a position marker at the cursor, not waiting for a choice.
    void PopupMarkerMenu();
    // The popup of the selected line or text marker at the cursor: "Löschen" and a colour for
    // each line kind; not waiting for a choice.
    void PopupItemMenu();

    // The chat panel. Lines are Windows-1252 as they travel.
    void AddChatLine(std::string_view text, bool plain);
    void AddChatLines(std::span<const kartoplan::ChatLogEntry> lines);
    void ShowUsers(const std::vector<std::string>& entries);
    // The entry selected in the user list, as shown; nothing when none is.
    std::optional<std::string> SelectedUser() const;
    // The entries of "Zuletzt verwendete Pläne", newest first.
    void ShowRecentPlans(const QStringList& paths);
    // A LogTrace's player bar, placed under the map (shown only during a replay).
    void SetPlayerBar(QWidget* bar);
    // The phase strip, under the map and above the player bar.
    void SetPhaseStrip(QWidget* strip);
    // A seek shows the replay's chat again from its start.
    void ClearChat();

  signals:
    // A command of the table other than a toggle, "Programm beenden" and "Hilfe".
    void CommandChosen(CommandId id);
    void ModerationChosen(Moderation command);
    void MarkerDeleteChosen();
    // The selection's popup: "Löschen", or a colour (the LineKind 1 to 6).
    void ItemDeleteChosen();
    void ItemColourChosen(int kind);
    // A click on any button of the tool column.
    void ToolClicked();
    // A click on a colour button of the tool column (the LineKind 1 to 6), after ToolClicked.
    void LineKindClicked(int kind);
    // "Linien anzeigen", "Positionen anzeigen", "Textmarkierungen anzeigen" or "Phasen
    // animieren" changed.
    void ShowSettingsChanged();
    // Enter in the chat input; the input is empty again. Windows-1252.
    void ChatEntered(const std::string& text);
    // FormKeyPress: a character key typed anywhere in the window.
    void CharacterTyped();
    // An entry of "Zuletzt verwendete Pläne".
    void RecentPlanChosen(const QString& path);
    // A plan a help page links to (the example round).
    void HelpPlanChosen(const QString& path);

  public slots:
    void mnHostSessionClick() { emit CommandChosen(CommandId::HostSession); }
    void mnLoadSceneClick() { emit CommandChosen(CommandId::LoadScene); }
    void mnImportSceneClick() { emit CommandChosen(CommandId::ImportScene); }
    void mnScenarioFactsClick() { emit CommandChosen(CommandId::ScenarioFacts); }
    void mnCopyLinkClick() { emit CommandChosen(CommandId::CopyLink); }
    void mnStopSessionClick() { emit CommandChosen(CommandId::StopSession); }
    void mnJoinSessionClick() { emit CommandChosen(CommandId::JoinSession); }
    void mnQuitSessionClick() { emit CommandChosen(CommandId::QuitSession); }
    void mnOpenPlanClick() { emit CommandChosen(CommandId::OpenPlan); }
    void mnSavePlanClick() { emit CommandChosen(CommandId::SavePlan); }
    void mnClosePlanClick() { emit CommandChosen(CommandId::ClosePlan); }
    void mnSaveMapPictureClick() { emit CommandChosen(CommandId::SaveMapPicture); }
    void mnExportPlanClick() { emit CommandChosen(CommandId::ExportPlan); }
    void mnCopyMapClick() { emit CommandChosen(CommandId::CopyMap); }
    void mnExitClick();
    void mnUndoClick() { emit CommandChosen(CommandId::Undo); }
    void mnRedoClick() { emit CommandChosen(CommandId::Redo); }
    void mnDeleteSelectionClick() { emit CommandChosen(CommandId::DeleteSelection); }
    void mnRemoveLastLineClick() { emit CommandChosen(CommandId::RemoveLastLine); }
    void mnRemoveLastTextClick() { emit CommandChosen(CommandId::RemoveLastText); }
    void mnRemoveLinesClick() { emit CommandChosen(CommandId::RemoveLines); }
    void mnRemoveTextClick() { emit CommandChosen(CommandId::RemoveText); }
    void mnRemoveAllClick() { emit CommandChosen(CommandId::RemoveAll); }
    void mnPhasePreviousClick() { emit CommandChosen(CommandId::PhasePrevious); }
    void mnPhaseNextClick() { emit CommandChosen(CommandId::PhaseNext); }
    void mnPhaseAddClick() { emit CommandChosen(CommandId::PhaseAdd); }
    void mnPhaseRenameClick() { emit CommandChosen(CommandId::PhaseRename); }
    void mnPhaseTimeClick() { emit CommandChosen(CommandId::PhaseTime); }
    void mnPhaseNoteClick() { emit CommandChosen(CommandId::PhaseNote); }
    void mnPhaseDeleteClick() { emit CommandChosen(CommandId::PhaseDelete); }
    void mnPhasePlayClick() { emit CommandChosen(CommandId::PhasePlay); }
    void mnOpenLogClick() { emit CommandChosen(CommandId::OpenLog); }
    void mnStartLogClick() { emit CommandChosen(CommandId::StartLog); }
    void mnStopLogClick() { emit CommandChosen(CommandId::StopLog); }
    void mnAutoPlayClick();
    void mnSaveStepPlanClick() { emit CommandChosen(CommandId::SaveStepPlan); }
    void mnSaveStepPictureClick() { emit CommandChosen(CommandId::SaveStepPicture); }
    void mnChatSndClick();
    void mnMapSndClick();
    void mnChatAlertClick();
    void mnShowLinesClick();
    void mnShowPosClick();
    void mnShowTextClick();
    void mnZoomInClick();
    void mnZoomOutClick();
    void mnZoomActualClick();
    void mnFitWindowClick();
    void mnShowCalloutsClick();
    void mnFollowPointerClick();
    void mnKeepBoardAtEndClick();
    void mnAnimatePhasesClick();
    void Hilfe2Click();
    void tim2Timer();
    void pmOpClick() { emit ModerationChosen(Moderation::MakeOperator); }
    void pmEdClick() { emit ModerationChosen(Moderation::MakeEditor); }
    void pmUsClick() { emit ModerationChosen(Moderation::MakeUser); }
    void pmNoClick() { emit ModerationChosen(Moderation::MakeNone); }
    void mnKickClick() { emit ModerationChosen(Moderation::Kick); }
    void mnDeleteClick() { emit MarkerDeleteChosen(); }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QMenu* createPopupMenu() override { return nullptr; }

  private:
    // The help window on `page`; a plan its link chose goes out as HelpPlanChosen.
    void ShowHelp(HelpPage page);
    void CreateCommands();
    void CreateMenus();
    void CreateMainToolBar();
    void CreateToolColumn();
    QWidget* CreateChatPanel();
    void CreatePopupMenus();
    void ReadToggles();
    void ApplyStartEnabling();
    void SetCommandEnabled(CommandId id, bool enabled);
    void TakeChatInput();
    // Undo, redo and deleting the selection have keys a text field takes for itself; from an
    // empty one they go to the board.
    bool IsBoardKeyInEmptyField(QObject* watched, const QKeyEvent& key) const;

    void FormShow();
    // Writes a toggle's new check mark to its setting at once.
    void StoreToggle(CommandId id);

    std::unique_ptr<SettingsStore> settingsKey_;
    AppSettings settings_;
    std::unique_ptr<MessageBoxes> boxes_;
    std::unique_ptr<Attention> attention_;
    bool attentionAsked_ = false;
    bool versionChanged_ = false;
    bool shown_ = false;
    CloseGuard* closeGuard_ = nullptr;

    std::vector<QAction*> commands_;
    QToolBar* tbrMain_ = nullptr;
    QToolBar* tbrSec_ = nullptr;
    QActionGroup* toolButtons_ = nullptr;
    QActionGroup* lineKindButtons_ = nullptr;
    kartoplan::MapArea* scb_ = nullptr;
    QVBoxLayout* mapColumn_ = nullptr;
    QListWidget* lbo_chat_ = nullptr;
    QTextEdit* mem_chat_ = nullptr;
    QLineEdit* edi_chat_ = nullptr;
    QMenu* pmChat_ = nullptr;
    QMenu* pmPos_ = nullptr;
    QMenu* pmItem_ = nullptr;
    QMenu* recentPlans_ = nullptr;
    QTimer* tim2_ = nullptr;
    bool closeConfirmed_ = false;  // asked once; a close waiting for a replay asks no more
};

}  // namespace kartoplan
