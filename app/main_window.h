#pragma once
// The main window: menus, tool bar, tool column, map area and chat panel. It shows state and
// forwards commands to their handlers; the logic behind them lives in widget-free classes.

#include <QMainWindow>
#include <functional>
#include <memory>

#include "app/app_settings.h"
#include "app/command_table.h"
#include "app/message_boxes.h"

class QAction;
class QActionGroup;
class QLineEdit;
class QListWidget;
class QMenu;
class QScrollArea;
class QTextEdit;
class QTimer;
class QToolBar;

namespace kartoplan {
class SessionWindow;
}

namespace kartoplan {

class TfrmMain : public QMainWindow {
    Q_OBJECT

  public:
    // FormCreate: opens the window on settingsKey, which it owns until it is destroyed.
    explicit TfrmMain(std::unique_ptr<SettingsStore> settingsKey,
                      std::unique_ptr<MessageBoxes> boxes = std::make_unique<MessageBoxes>(),
                      QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The action of a command; its menu entry and tool button share it, and so its enabling.
    QAction* Command(CommandId id) const;
    void SetCommandEnabled(CommandId id, bool enabled);
    // The check mark of a toggle, which is the setting while the program runs.
    bool IsChecked(CommandId id) const;

    SettingsStore& SettingsKey() { return *settingsKey_; }
    bool VersionChanged() const { return versionChanged_; }
    MessageBoxes& Boxes() { return *boxes_; }

    // The general error handler: shows text in the error box.
    void ReportError(const QString& text);

    // Which connections are active, asked when the window is about to close.
    void SetConnectionProbes(std::function<bool()> hostActive, std::function<bool()> clientActive);

    // The session side that carries out the commands; without one they do nothing.
    void AttachSession(SessionWindow* session) { session_ = session; }

    // Puts the map picture into the map area, replacing the empty start content.
    void SetMapWidget(QWidget* map);

    // The controls, under their names.
    QToolBar* tbrMain() const { return tbrMain_; }
    QToolBar* tbrSec() const { return tbrSec_; }
    QActionGroup* ToolButtons() const { return toolButtons_; }
    QActionGroup* LineKindButtons() const { return lineKindButtons_; }
    QScrollArea* scb() const { return scb_; }
    QListWidget* lbo_chat() const { return lbo_chat_; }
    QTextEdit* mem_chat() const { return mem_chat_; }
    QLineEdit* edi_chat() const { return edi_chat_; }
    QMenu* pmChat() const { return pmChat_; }
    QMenu* pmPos() const { return pmPos_; }
    QTimer* tim2() const { return tim2_; }

  public slots:
    void mnHostSessionClick();
    void mnLoadSceneClick();
    void mnStopSessionClick();
    void mnJoinSessionClick();
    void mnQuitSessionClick();
    void mnExitClick();
    void mnRemoveLastLineClick();
    void mnRemoveLastTextClick();
    void mnRemoveLinesClick();
    void mnRemoveTextClick();
    void mnRemoveAllClick();
    void mnOpenLogClick();
    void mnStartLogClick();
    void mnStopLogClick();
    void mnAutoPlayClick();
    void mnChatSndClick();
    void mnMapSndClick();
    void mnShowLinesClick();
    void mnShowPosClick();
    void mnShowTextClick();
    void Hilfe2Click();
    void tim2Timer();
    void pmOpClick();
    void pmEdClick();
    void pmUsClick();
    void pmNoClick();
    void mnKickClick();
    void mnDeleteClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QMenu* createPopupMenu() override { return nullptr; }

  private:
    void CreateCommands();
    void CreateMenus();
    void CreateMainToolBar();
    void CreateToolColumn();
    QWidget* CreateChatPanel();
    void CreatePopupMenus();
    void ReadToggles();
    void ApplyStartEnabling();

    void FormShow();
    void FormKeyPress();
    // Writes a toggle's new check mark to its setting at once.
    void StoreToggle(CommandId id);

    std::unique_ptr<SettingsStore> settingsKey_;
    AppSettings settings_;
    std::unique_ptr<MessageBoxes> boxes_;
    bool versionChanged_ = false;
    bool shown_ = false;
    std::function<bool()> hostActive_ = [] { return false; };
    std::function<bool()> clientActive_ = [] { return false; };

    std::vector<QAction*> commands_;
    QToolBar* tbrMain_ = nullptr;
    QToolBar* tbrSec_ = nullptr;
    QActionGroup* toolButtons_ = nullptr;
    QActionGroup* lineKindButtons_ = nullptr;
    QScrollArea* scb_ = nullptr;
    QListWidget* lbo_chat_ = nullptr;
    QTextEdit* mem_chat_ = nullptr;
    QLineEdit* edi_chat_ = nullptr;
    QMenu* pmChat_ = nullptr;
    QMenu* pmPos_ = nullptr;
    QTimer* tim2_ = nullptr;
    SessionWindow* session_ = nullptr;
    bool closeConfirmed_ = false;  // asked once; a close waiting for a replay asks no more
};

}  // namespace kartoplan
