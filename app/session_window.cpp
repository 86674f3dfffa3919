#include "app/session_window.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <span>

#include "app/app_folder.h"
#include "app/main_window.h"
#include "chat/chat_input.h"
#include "chat/ui/chat_log.h"
#include "logtrace/joined_messages.h"
#include "logtrace/ui/key_picture.h"
#include "map/ui/map_tools.h"
#include "map/ui/map_view.h"
#include "map/ui/scene_presenter.h"
#include "platform/sound/qt_sound_output.h"
#include "platform/text/qt_text.h"
#include "platform/text/text_input_filter.h"
#include "session/message_codec.h"
#include "session/ui/host_session_dialog.h"
#include "session/ui/join_session_dialog.h"

namespace kartoplan {
namespace {

bool IsRightButtonEvent(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton;
        case QEvent::MouseMove:
            return static_cast<const QMouseEvent*>(event)->buttons().testFlag(Qt::RightButton);
        default:
            return false;
    }
}

}  // namespace

SessionWindow::SessionWindow(TfrmMain& window, const Clock& clock, WindowEvents& events)
    : window_(window),
      clock_(clock),
      events_(events),
      map_(new MapView),
      presenter_(new ScenePresenter(
          state_.scene, *map_, [this] { return !state_.replaying; }, this)),
      sound_(std::make_unique<QtSoundOutput>()),
      scenarios_(AppFolderUtf8()),
      passwords_(ProtectedStore::DefaultFolder()),
      session_(state_, *this, scenarios_, clock_),
      trace_(*this, clock_, SplitJoinedMessages),
      askReplayPath_([](QWidget* parent) {
          return AskReplayPath(parent, AppFolder() + QStringLiteral("LogTraces"));
      }) {
    window_.SetMapWidget(map_);
    state_.scene.SetListener(presenter_);
    CreateMapTools();
    keyPicture_ = new KeyPicture(window_.scb());
    session_.Dispatcher().SetRecordHook([this](std::string_view text) { trace_.Record(text); });
    TextInputFilter::Install(window_.edi_chat(), QStringLiteral("&"));
    connect(window_.edi_chat(), &QLineEdit::returnPressed, this, &SessionWindow::ChatEnter);
    window_.SetConnectionProbes([this] { return HostActive(); }, [this] { return ClientActive(); });
    // The moderation commands act on the entry selected before the menu was opened.
    window_.lbo_chat()->viewport()->installEventFilter(this);
    ShowSettingChanged();
    UpdateCommandState();
}

SessionWindow::~SessionWindow() = default;

std::string SessionWindow::AppFolderUtf8() const {
    return AppFolder().toStdString();
}

void SessionWindow::ShowError(const QString& text) {
    window_.ReportError(text);
}

// --- commands ---

void SessionWindow::HostSession() {
    TfrmHostSession dialog(window_.SettingsKey(), passwords_, &window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    HostWith({dialog.SessionName(), dialog.Password(), dialog.UserName(), dialog.PortText()});
}

void SessionWindow::HostWith(const HostChoice& choice) {
    const PortParse port = ParsePortText(choice.portText);
    if (!port.error.isEmpty()) {
        ShowError(port.error);
        return;
    }
    HostOnPort(choice, port.port);
}

void SessionWindow::HostOnPort(const HostChoice& choice, quint16 port) {
    state_.myName = ToWire(choice.userName);
    QString error;
    if (!session_.Host(ToWire(choice.sessionName), ToWire(choice.password), port, &error))
        ShowError(error);
}

void SessionWindow::JoinSession() {
    TfrmJoinSession dialog(window_.SettingsKey(), passwords_, &window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    JoinWith({dialog.HostAddress(), dialog.HostPort(), dialog.Password(), dialog.UserName()});
}

void SessionWindow::JoinWith(const JoinChoice& choice) {
    state_.myName = ToWire(choice.userName);
    state_.joinPassword = ToWire(choice.password);
    QString error;
    if (!session_.Join(choice.hostAddress, choice.portText, &error))
        ShowError(error);
}

void SessionWindow::QuitSession() {
    session_.Quit();
}

void SessionWindow::StopSession() {
    session_.StopHosting();
}

void SessionWindow::LoadScene() {
    const QString folder = AppFolder() + QStringLiteral("Szenarios");
    QFileDialog dialog(&window_, QStringLiteral("Szenario auswählen"), folder,
                       QStringLiteral("JPEG-Dateien (*.jpg)"));
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.selectFile(folder + QStringLiteral("/de_dust.jpg"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    LoadSceneFile(dialog.selectedFiles().front());
}

void SessionWindow::LoadSceneFile(const QString& path) {
    map_->HidePicture();
    // The release of a double click in the dialog must not reach the map as a tool's click.
    // Bounded, in case the window system never reports the release.
    QPointer<SessionWindow> alive(this);
    QDeadlineTimer deadline(2000);
    while (QGuiApplication::mouseButtons().testFlag(Qt::LeftButton) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!alive)
        return;
    QString name = QFileInfo(path).fileName();
    name.remove(QStringLiteral(".jpg"), Qt::CaseSensitive);
    session_.Send("set_scene&" + ToWire(name));
}

void SessionWindow::SendRemove(Command command) {
    if (!state_.CanEdit())
        return;
    std::string message(CommandWord(command));
    message.push_back('&');
    session_.Send(message);
}

void SessionWindow::Moderate(Moderation command) {
    std::optional<std::string> selected;
    if (const QListWidgetItem* item = window_.lbo_chat()->currentItem();
        item != nullptr && item->isSelected())
        selected = ToWire(item->text());
    if (const auto request = ModerationRequest(command, selected, state_.IsOperator()))
        session_.Send(*request);
}

void SessionWindow::ChatEnter() {
    QLineEdit* input = window_.edi_chat();
    const std::string text = ToWire(input->text());
    input->clear();
    const std::string folder = AppFolderUtf8();
    const ChatEnterResult result = ChatInputEnter(
        text, {state_.myName, state_.CanSpeak(), state_.replaying,
               [this, &folder](std::string_view cue) { return HasCueFile(*sound_, folder, cue); }});
    if (result.notice)
        AddChatLine(*result.notice, false);
    if (result.playTalk)
        PlayCue("_talk");
    if (result.request)
        session_.Send(*result.request);
}

void SessionWindow::ShowSettingChanged() {
    presenter_->SetShowItems(window_.IsChecked(CommandId::ShowLines),
                             window_.IsChecked(CommandId::ShowText));
    map_->SetShowPositions(window_.IsChecked(CommandId::ShowPos));
}

// --- ClientView ---

void SessionWindow::AddChatLine(std::string_view text, bool plain) {
    kartoplan::AddChatLine(*window_.mem_chat(), text, plain);
}

void SessionWindow::PlayCue(std::string_view name) {
    kartoplan::PlayCue(
        *sound_, AppFolderUtf8(),
        {window_.IsChecked(CommandId::ChatSnd), window_.IsChecked(CommandId::MapSnd)}, name);
}

void SessionWindow::SetCaption(std::string_view caption) {
    window_.setWindowTitle(FromWire(caption));
}

void SessionWindow::RefillUserList() {
    QListWidget* list = window_.lbo_chat();
    list->setUpdatesEnabled(false);
    list->clear();
    for (const std::string& entry : state_.users.Entries())
        list->addItem(FromWire(entry));
    list->setCurrentRow(-1);
    list->setUpdatesEnabled(true);
}

void SessionWindow::UpdateCommandState() {
    const CommandEnables on = kartoplan::UpdateCommandState(*this);
    const std::pair<CommandId, bool> commands[] = {
        {CommandId::HostSession, on.newSession && !trace_.Replaying()},
        {CommandId::LoadScene, on.loadScene},
        {CommandId::StopSession, on.stopSession},
        {CommandId::JoinSession, on.joinSession && !trace_.Replaying()},
        {CommandId::QuitSession, on.quitSession},
        {CommandId::OpenLog, on.openLog && !trace_.Replaying()},
        {CommandId::StartLog, on.startLog && !trace_.Replaying()},
        {CommandId::StopLog, on.stopLog || trace_.Replaying()},
        {CommandId::RemoveLastLine, on.removeCommands},
        {CommandId::RemoveLastText, on.removeCommands},
        {CommandId::RemoveLines, on.removeCommands},
        {CommandId::RemoveText, on.removeCommands},
        {CommandId::RemoveAll, on.removeCommands},
    };
    for (const auto& [id, enabled] : commands)
        window_.SetCommandEnabled(id, enabled);
    window_.lbo_chat()->setEnabled(on.userListAndChatInput);
    window_.edi_chat()->setEnabled(on.userListAndChatInput);
    if (on.userListAndChatInput && window_.isVisible())
        window_.edi_chat()->setFocus();
}

void SessionWindow::Disconnect() {
    session_.Disconnect();
}

bool SessionWindow::eventFilter(QObject* watched, QEvent* event) {
    // Qt's list views select on a right press; here it only opens the popup menu.
    if (watched == window_.lbo_chat()->viewport() && IsRightButtonEvent(event))
        return true;
    return QObject::eventFilter(watched, event);
}

// --- CommandStateWindow ---

CommandInputs SessionWindow::ReadCommandInputs() const {
    return {session_.ClientActive(), session_.JoinPending(), session_.HostActive(),
            state_.IsOperator(),     state_.CanEdit(),       !state_.scene.Scenario().empty(),
            trace_.Recording()};
}

void SessionWindow::EmptyUserList() {
    state_.users.Clear();
    window_.lbo_chat()->clear();
}

void SessionWindow::ClearHostLists() {
    session_.ClearHostLists();
}

void SessionWindow::ClearScene() {
    state_.scene.Clear();
}

}  // namespace kartoplan
