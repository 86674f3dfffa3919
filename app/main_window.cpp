/*
 * Builds the main window and links its controls to the rest of the program. The command table
 * supplies the actions, menus, tool bar, start enabling and stored check marks, while a second
 * table supplies the tool column. Some clicks act on the map area or the settings right here,
 * others leave as signals; the outside answers through methods that enable commands, fill the chat
 * and swap the map. The constructor's order counts, since the menus and bars take actions made
 * before them and the start enabling needs the chat controls. An event filter on the application
 * sees keys and mouse events ahead of the widgets.
 */
#include "app/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/app_folder.h"
#include "app/close_question.h"
#include "app/help_window.h"
#include "app/icons.h"
#include "app/language_menu.h"
#include "chat/ui/chat_log.h"
#include "platform/text/qt_text.h"
#include "platform/text/text_input_filter.h"
#include "platform/ui/ui_fonts.h"

namespace kartoplan {

namespace {

const QString kCaption = QStringLiteral("Kartoplan Beta 4");
// Width and height without the menu bar, whose height the constructor adds.
constexpr int kClientWidth = 772;
constexpr int kClientHeight = 514;
constexpr int kToolBarHeight = 29;
constexpr int kToolColumnWidth = 29;
constexpr int kToolColumnButtonHeight = 23;
constexpr int kChatPanelHeight = 106;
constexpr int kUserListWidth = 121;
constexpr int kChatInputHeight = 13;
constexpr int kRuleThickness = 2;
const QColor kRuleColour(64, 64, 64);  // 4210752
const QColor kChatText(0, 255, 0);

// Texts from the tables reach translate as variables, so the context has to be the same "TfrmMain"
// that the QT_TRANSLATE_NOOP entries below name. Without a translation the text comes back
// unchanged.
QString Text(const char* utf8) {
    return QCoreApplication::translate("TfrmMain", utf8);
}

// setColor without a group covers all three colour groups, so the background stays when the widget
// is disabled. The text colour is set for Active and Inactive only; a disabled control keeps the
// disabled text colour it had and so still looks disabled.
void Paint(QWidget* widget, const QColor& background, const QColor& text) {
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Dark}) {
        palette.setColor(role, background);
    }
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::WindowText, text);
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Only the thickness is fixed, so the layout stretches the rule along its length. It is made
// without a parent and gets one from the layout it is added to.
QWidget* Rule(Qt::Orientation orientation) {
    auto* rule = new QWidget;
    if (orientation == Qt::Horizontal) {
        rule->setFixedHeight(kRuleThickness);
    } else {
        rule->setFixedWidth(kRuleThickness);
    }
    Paint(rule, kRuleColour, kRuleColour);
    return rule;
}

void StyleChatControl(QWidget* control) {
    Paint(control, Qt::black, kChatText);
    control->setFont(ChatFont());
}

// The slot of a command, as the string-based connect expects it.
QByteArray HandlerSlot(const CommandEntry& entry) {
    // "1" is the mark that Qt's SLOT macro puts before a slot's signature: the name mnExit gives
    // "1mnExitClick()". A command in the table therefore needs a slot of exactly that name, which
    // the compiler cannot check.
    return QByteArray("1") + entry.name + "Click()";
}

bool IsRightButtonEvent(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton;
        // A move is caused by no button, so button() says nothing here; the buttons held down are
        // asked instead.
        case QEvent::MouseMove:
            return static_cast<const QMouseEvent*>(event)->buttons().testFlag(Qt::RightButton);
        default:
            return false;
    }
}

// Empty when no button of the group is down; the callers then fall back to their default.
QString DownButton(const QActionGroup& group) {
    const QAction* down = group.checkedAction();
    return down != nullptr ? down->objectName() : QString();
}

}  // namespace

// settings_ is built from the store that settingsKey_ owns, so settingsKey_ has to stay the
// earlier member in the class.
TfrmMain::TfrmMain(std::unique_ptr<SettingsStore> settingsKey, std::unique_ptr<MessageBoxes> boxes,
                   std::unique_ptr<Attention> attention, QWidget* parent)
    : QMainWindow(parent),
      settingsKey_(std::move(settingsKey)),
      settings_(*settingsKey_),
      boxes_(std::move(boxes)),
      attention_(std::move(attention)) {
    setObjectName(QStringLiteral("frmMain"));
    // Taken once here and kept, because FormShow needs the answer only when the window is first
    // shown.
    versionChanged_ = settings_.TakeVersionChanged();

    // The commands come first: the menus and the tool bar fetch their actions through Command(),
    // which reads commands_.
    CreateCommands();
    CreateMenus();
    CreateMainToolBar();
    CreatePopupMenus();

    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    CreateToolColumn();
    middle->addWidget(tbrSec_);
    scb_ = new kartoplan::MapArea;
    scb_->setObjectName(QStringLiteral("scb"));
    scb_->setFrameShape(QFrame::NoFrame);
    // The map area is no tab stop; taking the focus from it would repaint it whole.
    scb_->setFocusPolicy(Qt::NoFocus);
    Paint(scb_, Qt::black, Qt::black);
    SetMapWidget(new QWidget);
    connect(scb_, &kartoplan::MapArea::ZoomChosen, this, [this](double factor) {
        if (!settings_.WriteMapZoom(factor))
            ReportError(tr("Die Einstellung \"%1\" konnte nicht gespeichert werden.")
                            .arg(QStringLiteral("MapZoom")));
    });
    // Kept as a member, since the phase strip and the player bar are added later. The stretch of 1
    // gives the map area the height they leave over.
    mapColumn_ = new QVBoxLayout;
    mapColumn_->setSpacing(0);
    mapColumn_->addWidget(scb_, 1);
    middle->addLayout(mapColumn_, 1);
    column->addLayout(middle, 1);
    column->addWidget(Rule(Qt::Horizontal));
    column->addWidget(CreateChatPanel());
    setCentralWidget(central);

    ReadToggles();
    // Delays the What's-new notice, so that it opens a moment after the window and not inside its
    // show event. FormShow starts the timer, and Hilfe2Click can stop it before it fires.
    tim2_ = new QTimer(this);
    tim2_->setObjectName(QStringLiteral("tim2"));
    tim2_->setSingleShot(true);
    tim2_->setInterval(125);
    connect(tim2_, &QTimer::timeout, this, &TfrmMain::tim2Timer);

    setWindowTitle(kCaption);
    // Has to follow CreateChatPanel, as it also disables the user list and the chat field made
    // there.
    ApplyStartEnabling();

    // The menu bar sits in the client area here, unlike on Windows; the map and chat keep
    // their size by adding it.
    const QSize start(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    resize(start);
    setMinimumSize(start);

    // Key preview: every character typed in this window passes FormKeyPress first.
    qApp->installEventFilter(this);
}

TfrmMain::~TfrmMain() = default;

// The actions are stored in table order and Command() uses the id as index, so the table has to
// list its entries in the order of CommandId.
void TfrmMain::CreateCommands() {
    for (const CommandEntry& entry : Commands()) {
        auto* action = new QAction(CommandIcon(entry.id), Text(entry.text), this);
        action->setObjectName(QString::fromLatin1(entry.name));
        // One entry may hold several shortcuts, separated by semicolons.
        action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(entry.shortcut)));
        // Without a hint the action keeps the tool tip that Qt derives from its text.
        if (*entry.hint != '\0') {
            action->setToolTip(Text(entry.hint));
        }
        // An entry with a setting is a toggle. The mark set here is only a start value, which
        // ReadToggles replaces.
        if (entry.setting != nullptr) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        const bool connected =
            connect(action, SIGNAL(triggered()), this, HandlerSlot(entry).constData());
        // Q_ASSERT vanishes in a release build, where the variable would otherwise count as
        // unused. A failed connect then shows only as Qt's warning and a command without effect.
        Q_ASSERT(connected);
        Q_UNUSED(connected);
        commands_.push_back(action);
    }
}

void TfrmMain::CreateMenus() {
    for (const char* title : MenuTitles()) {
        QMenu* menu = menuBar()->addMenu(Text(title));
        for (const CommandEntry& entry : Commands()) {
            // As a string_view the title is compared by its characters; two plain pointers would
            // compare by address.
            if (std::string_view(entry.menu) != title) {
                continue;
            }
            menu->addAction(Command(entry.id));
            // The submenu sits right under the entry that opens a plan. It starts disabled and is
            // enabled once opening is allowed and there are paths to show.
            if (entry.id == CommandId::OpenPlan) {
                recentPlans_ = menu->addMenu(tr("Zuletzt verwendete Pläne"));
                recentPlans_->menuAction()->setObjectName(QStringLiteral("mnRecentPlans"));
                recentPlans_->setEnabled(false);
            }
            if (entry.separatorAfter) {
                menu->addSeparator();
            }
        }
        // The title is compared as the table holds it, not as Text() shows it, so this works in
        // either language. The first function below writes to mem_chat_, which does not exist yet,
        // and so must not be called before CreateChatPanel has run.
        if (std::string_view(title) == "Einstellungen") {
            menu->addSeparator();
            new LanguageMenu(
                menu, *settingsKey_,
                [this](const QString& line) { AddChatLine(ToWire(line), false); },
                [this](const QString& error) { ReportError(error); });
        }
    }
}

void TfrmMain::CreateMainToolBar() {
    tbrMain_ = new QToolBar(this);
    tbrMain_->setObjectName(QStringLiteral("tbrMain"));
    tbrMain_->setMovable(false);
    tbrMain_->setFloatable(false);
    tbrMain_->setFixedHeight(kToolBarHeight);
    tbrMain_->setIconSize(QSize(16, 16));
    for (const std::optional<CommandId>& slot : ToolBarLayout()) {
        // An empty slot in the layout stands for a separator.
        if (!slot) {
            tbrMain_->addSeparator();
            continue;
        }
        const CommandEntry& entry = CommandOf(*slot);
        tbrMain_->addAction(Command(*slot));
        // The button exists only once the action has been added. The + 2 drops the first two
        // characters of the name, so mnExit would give tbtExit.
        tbrMain_->widgetForAction(Command(*slot))
            ->setObjectName(QStringLiteral("tbt") + QString::fromLatin1(entry.name + 2));
    }
    addToolBar(Qt::TopToolBarArea, tbrMain_);
}

void TfrmMain::CreateToolColumn() {
    tbrSec_ = new QToolBar;
    tbrSec_->setObjectName(QStringLiteral("tbrSec"));
    tbrSec_->setOrientation(Qt::Vertical);
    tbrSec_->setMovable(false);
    tbrSec_->setFloatable(false);
    tbrSec_->setFixedWidth(kToolColumnWidth);
    tbrSec_->setIconSize(QSize(16, 16));
    // An action group is exclusive by default. With two groups, one tool and one line colour are
    // down side by side, and a click in one leaves the other alone.
    toolButtons_ = new QActionGroup(this);
    toolButtons_->setObjectName(QStringLiteral("tools"));
    lineKindButtons_ = new QActionGroup(this);
    lineKindButtons_->setObjectName(QStringLiteral("lineKinds"));
    connect(toolButtons_, &QActionGroup::triggered, this, &TfrmMain::ToolClicked);
    // A colour button counts as a tool click too, and ToolClicked goes out first. Qt has already
    // moved the check mark when triggered arrives, so SelectedLineKind() gives the new colour.
    connect(lineKindButtons_, &QActionGroup::triggered, this, [this] {
        emit ToolClicked();
        emit LineKindClicked(SelectedLineKind());
    });
    for (const ToolColumnEntry& entry : ToolColumn()) {
        QActionGroup* group = entry.group == ToolGroup::Tool ? toolButtons_ : lineKindButtons_;
        // An action made with the group as parent joins it at once, so the group is empty only
        // before the first colour and one separator is added. The table has to list the tools
        // ahead of the colours for it to stand between them.
        if (group == lineKindButtons_ && lineKindButtons_->actions().isEmpty()) {
            tbrSec_->addSeparator();
        }
        auto* action = new QAction(ToolColumnIcon(entry.name), Text(entry.hint), group);
        action->setObjectName(QString::fromLatin1(entry.name));
        action->setCheckable(true);
        action->setChecked(entry.downAtStart);
        tbrSec_->addAction(action);
        // The tool bar makes the button when the action is added, so its name and height can be
        // set only afterwards.
        QWidget* button = tbrSec_->widgetForAction(action);
        button->setObjectName(action->objectName());
        button->setFixedHeight(kToolColumnButtonHeight);
    }
}

QWidget* TfrmMain::CreateChatPanel() {
    auto* pan = new QWidget;
    pan->setObjectName(QStringLiteral("pan"));
    pan->setFixedHeight(kChatPanelHeight);
    Paint(pan, kRuleColour, kRuleColour);

    lbo_chat_ = new QListWidget;
    lbo_chat_->setObjectName(QStringLiteral("lbo_chat"));
    lbo_chat_->setFixedWidth(kUserListWidth);
    lbo_chat_->setFrameShape(QFrame::NoFrame);
    lbo_chat_->setUniformItemSizes(true);
    lbo_chat_->setStyleSheet(QStringLiteral("QListWidget::item { height: 13px; padding: 0px; }"));
    // With this policy the list opens no menu of its own but sends the signal below. The position
    // comes in the viewport's coordinates, so the viewport has to map it, not the list.
    lbo_chat_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lbo_chat_, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmChat_->popup(lbo_chat_->viewport()->mapToGlobal(at)); });
    // The moderation commands act on the entry selected before the menu was opened.
    lbo_chat_->viewport()->installEventFilter(this);
    StyleChatControl(lbo_chat_);

    mem_chat_ = new QTextEdit;
    mem_chat_->setObjectName(QStringLiteral("mem_chat"));
    mem_chat_->setFrameShape(QFrame::NoFrame);
    mem_chat_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ConfigureChatLog(*mem_chat_);
    StyleChatControl(mem_chat_);
    // The scroll bar keeps the system's colours, not the log's.
    QPalette systemColours = QApplication::palette();
    // The mask tells which colours a palette sets itself. With all bits on, nothing is inherited
    // from the log's palette, although the scroll bar is the log's child.
    systemColours.setResolveMask(~QPalette::ResolveMask(0));
    mem_chat_->verticalScrollBar()->setPalette(systemColours);

    edi_chat_ = new QLineEdit;
    edi_chat_->setObjectName(QStringLiteral("edi_chat"));
    edi_chat_->setFrame(false);
    edi_chat_->setFixedHeight(kChatInputHeight);
    edi_chat_->setTextMargins(0, 0, 0, 0);
    TextInputFilter::Install(edi_chat_, QStringLiteral("&"));
    connect(edi_chat_, &QLineEdit::returnPressed, this, &TfrmMain::TakeChatInput);
    StyleChatControl(edi_chat_);

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(mem_chat_, 1);
    right->addWidget(Rule(Qt::Horizontal));
    right->addWidget(edi_chat_);
    auto* row = new QHBoxLayout(pan);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(lbo_chat_);
    row->addWidget(Rule(Qt::Vertical));
    row->addLayout(right, 1);
    return pan;
}

void TfrmMain::CreatePopupMenus() {
    pmChat_ = new QMenu(this);
    pmChat_->setObjectName(QStringLiteral("pmChat"));
    struct Item {
        const char* name;
        const char* caption;
        void (TfrmMain::*handler)();
    };
    // The captions are only marked for translation here; Text() looks them up when the action is
    // made.
    const Item moderation[] = {
        {"pmOp", QT_TRANSLATE_NOOP("TfrmMain", "Operator"), &TfrmMain::pmOpClick},
        {"pmEd", QT_TRANSLATE_NOOP("TfrmMain", "Editor"), &TfrmMain::pmEdClick},
        {"pmUs", QT_TRANSLATE_NOOP("TfrmMain", "User"), &TfrmMain::pmUsClick},
        {"pmNo", QT_TRANSLATE_NOOP("TfrmMain", "None"), &TfrmMain::pmNoClick},
        {"mnKick", QT_TRANSLATE_NOOP("TfrmMain", "Kick"), &TfrmMain::mnKickClick},
    };
    for (const Item& item : moderation) {
        // The separator sets removing a user apart from the entries above it.
        if (item.handler == &TfrmMain::mnKickClick) {
            pmChat_->addSeparator();
        }
        QAction* action = pmChat_->addAction(Text(item.caption), this, item.handler);
        action->setObjectName(QString::fromLatin1(item.name));
    }

    pmPos_ = new QMenu(this);
    pmPos_->setObjectName(QStringLiteral("pmPos"));
    pmPos_->addAction(tr("Löschen"), this, &TfrmMain::mnDeleteClick)
        ->setObjectName(QStringLiteral("mnDelete"));

    // The colours as the tool column's buttons show and name them.
    pmItem_ = new QMenu(this);
    pmItem_->setObjectName(QStringLiteral("pmItem"));
    pmItem_->addAction(tr("Löschen"), this, &TfrmMain::ItemDeleteChosen)
        ->setObjectName(QStringLiteral("mnItemDelete"));
    pmItem_->addSeparator();
    // Counts the colours in table order from 1, while SelectedLineKind finds its number by button
    // name. The two agree only as long as the table lists the colours in the order of kButtons
    // there, so that blue is 1 and yellow is 6 in both.
    int kind = 0;
    for (const ToolColumnEntry& entry : ToolColumn()) {
        if (entry.group != ToolGroup::LineKind)
            continue;
        const int chosen = ++kind;
        QAction* colour = pmItem_->addAction(ToolColumnIcon(entry.name), Text(entry.hint), this,
                                             [this, chosen] { emit ItemColourChosen(chosen); });
        colour->setObjectName(QStringLiteral("mnItemColour%1").arg(chosen));
    }
}

void TfrmMain::ReadToggles() {
    // Setting a check mark does not trigger the action, so no handler runs here.
    for (const CommandEntry& entry : Commands()) {
        if (entry.setting != nullptr) {
            Command(entry.id)->setChecked(
                settings_.ReadToggle(QString::fromLatin1(entry.setting), ToggleDefault(entry.id)));
        }
    }
}

void TfrmMain::ApplyStartEnabling() {
    for (const CommandEntry& entry : Commands()) {
        SetCommandEnabled(entry.id, entry.startEnabled);
    }
    // These two are no commands, so the loop above does not reach them.
    lbo_chat_->setEnabled(false);
    edi_chat_->setEnabled(false);
}

// The id is the index into commands_, without a range check, so this may be called only after
// CreateCommands.
QAction* TfrmMain::Command(CommandId id) const {
    return commands_[static_cast<size_t>(id)];
}

void TfrmMain::SetCommandEnabled(CommandId id, bool enabled) {
    Command(id)->setEnabled(enabled);
}

bool TfrmMain::IsChecked(CommandId id) const {
    return Command(id)->isChecked();
}

// Commands that are not listed here, such as the toggles, keep the state that ApplyStartEnabling
// gave them. Several commands may hang on one flag; on.phaseEdits, for example, switches adding,
// renaming, timing, noting and deleting a phase together.
void TfrmMain::ShowCommandEnables(const CommandEnables& on) {
    const std::pair<CommandId, bool> commands[] = {
        {CommandId::HostSession, on.newSession},
        {CommandId::LoadScene, on.loadScene},
        {CommandId::ScenarioFacts, on.scenarioFacts},
        {CommandId::CopyLink, on.copyLink},
        {CommandId::StopSession, on.stopSession},
        {CommandId::JoinSession, on.joinSession},
        {CommandId::QuitSession, on.quitSession},
        {CommandId::OpenLog, on.openLog},
        {CommandId::StartLog, on.startLog},
        {CommandId::StopLog, on.stopLog},
        {CommandId::SaveStepPlan, on.stepCommands},
        {CommandId::SaveStepPicture, on.stepCommands},
        {CommandId::OpenPlan, on.openPlan},
        {CommandId::SavePlan, on.savePlan},
        {CommandId::ClosePlan, on.closePlan},
        {CommandId::SaveMapPicture, on.mapPicture},
        {CommandId::ExportPlan, on.mapPicture},
        {CommandId::CopyMap, on.mapPicture},
        {CommandId::RemoveLastLine, on.removeCommands},
        {CommandId::RemoveLastText, on.removeCommands},
        {CommandId::RemoveLines, on.removeCommands},
        {CommandId::RemoveText, on.removeCommands},
        {CommandId::RemoveAll, on.removeCommands},
        {CommandId::Undo, on.undo},
        {CommandId::Redo, on.redo},
        {CommandId::DeleteSelection, on.deleteSelection},
        {CommandId::PhasePrevious, on.phases},
        {CommandId::PhaseNext, on.phases},
        {CommandId::PhaseAdd, on.phaseEdits},
        {CommandId::PhaseRename, on.phaseEdits},
        {CommandId::PhaseTime, on.phaseEdits},
        {CommandId::PhaseNote, on.phaseEdits},
        {CommandId::PhaseDelete, on.phaseEdits},
        {CommandId::PhasePlay, on.phasePlay},
    };
    for (const auto& [id, enabled] : commands)
        SetCommandEnabled(id, enabled);
    // ShowRecentPlans applies the same rule, opening allowed and at least one path, so the two
    // methods may be called in either order.
    recentPlans_->setEnabled(on.openPlan && !recentPlans_->isEmpty());
    lbo_chat_->setEnabled(on.userListAndChatInput);
    edi_chat_->setEnabled(on.userListAndChatInput);
    // The chat field takes the keyboard on each call with the flag on, not just when it was
    // disabled before. While the window is hidden the focus is left alone.
    if (on.userListAndChatInput && isVisible())
        edi_chat_->setFocus();
}

void TfrmMain::ShowRecentPlans(const QStringList& paths) {
    // clear() also deletes the old entries, which the menu owns, and their connections go with
    // them.
    recentPlans_->clear();
    for (int i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        // "&1 A-Split.kplan": the number is the entry's key.
        QAction* entry = recentPlans_->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        entry->setToolTip(path);
        // The path is captured by value, because the entry outlives the list passed in.
        connect(entry, &QAction::triggered, this, [this, path] { emit RecentPlanChosen(path); });
    }
    // Menus show no tool tips unless told to. The entry itself has only the file name, so the tip
    // tells apart two plans of the same name in different folders.
    recentPlans_->setToolTipsVisible(true);
    recentPlans_->setEnabled(Command(CommandId::OpenPlan)->isEnabled() && !paths.isEmpty());
}

void TfrmMain::ReportError(const QString& text) {
    boxes_->ShowError(this, text);
}

// Asks once per absence: after a request attentionAsked_ blocks further ones until changeEvent
// sees this window active again. When another program is in front, activeWindow() is null, the
// loop does not run and the request goes out.
void TfrmMain::AskForAttention() {
    if (attentionAsked_ || !IsChecked(CommandId::ChatAlert))
        return;
    // The user is here while this window or one of its dialogs is active.
    for (const QWidget* active = QApplication::activeWindow(); active != nullptr;
         active = active->parentWidget()) {
        if (active == this)
            return;
    }
    attentionAsked_ = true;
    attention_->Request(this);
}

void TfrmMain::changeEvent(QEvent* event) {
    // ActivationChange comes on losing the activation too, so the state is asked as well; only a
    // return to the window allows the next request.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        attentionAsked_ = false;
    QMainWindow::changeEvent(event);
}

// Goes by the object names that CreateToolColumn took from the table, so a button renamed there
// has to be renamed here too. No button down, or a name not listed, gives MapTool::Show.
MapTool TfrmMain::SelectedTool() const {
    const QString down = DownButton(*toolButtons_);
    if (down == QLatin1String("tbtPos"))
        return MapTool::Position;
    if (down == QLatin1String("tbtLine"))
        return MapTool::Line;
    if (down == QLatin1String("tbtText"))
        return MapTool::Text;
    if (down == QLatin1String("tbtMeasure"))
        return MapTool::Measure;
    return MapTool::Show;
}

int TfrmMain::SelectedLineKind() const {
    // The colour buttons stand for the LineKinds 1 to 6 in this order.
    static constexpr const char* kButtons[] = {"tbtBlue", "tbtGreen", "tbtLila",
                                               "tbtRed",  "tbtWhite", "tbtYellow"};
    const QString down = DownButton(*lineKindButtons_);
    // tbtRed stands at index 3 and so gives 4. With no button down the result is 6, the same as
    // for tbtYellow.
    for (int i = 0; i < 6; ++i) {
        if (down == QLatin1String(kButtons[i]))
            return i + 1;
    }
    return 6;
}

// popup returns at once; the choice arrives later through the handlers connected in
// CreatePopupMenus.
void TfrmMain::PopupMarkerMenu() {
    pmPos_->popup(QCursor::pos());
}

void TfrmMain::PopupItemMenu() {
    pmItem_->popup(QCursor::pos());
}

void TfrmMain::AddChatLine(std::string_view text, bool plain) {
    // The qualified name is needed, as the method's own name hides the free function.
    kartoplan::AddChatLine(*mem_chat_, text, plain);
}

void TfrmMain::AddChatLines(std::span<const kartoplan::ChatLogEntry> lines) {
    kartoplan::AddChatLines(*mem_chat_, lines);
}

void TfrmMain::ShowUsers(const std::vector<std::string>& entries) {
    // Updates stay off while the list is rebuilt, so it does not flicker through its empty state.
    lbo_chat_->setUpdatesEnabled(false);
    lbo_chat_->clear();
    for (const std::string& entry : entries)
        lbo_chat_->addItem(FromWire(entry));
    // No row stays current after a rebuild; otherwise a moderation command could hit whoever now
    // stands in the old row.
    lbo_chat_->setCurrentRow(-1);
    lbo_chat_->setUpdatesEnabled(true);
}

std::optional<std::string> TfrmMain::SelectedUser() const {
    const QListWidgetItem* item = lbo_chat_->currentItem();
    // An item can be current without being selected, so both are checked before a user is named.
    if (item == nullptr || !item->isSelected())
        return std::nullopt;
    return ToWire(item->text());
}

void TfrmMain::TakeChatInput() {
    const std::string text = ToWire(edi_chat_->text());
    // The field is emptied before the signal goes out, so anything a receiver puts into it stays
    // there. An empty line is sent on as well.
    edi_chat_->clear();
    emit ChatEntered(text);
}

void TfrmMain::SetPlayerBar(QWidget* bar) {
    mapColumn_->addWidget(bar);
}

// Index 1 is right under the map area, which holds index 0. A player bar already there moves down
// to 2, and one added later goes to the end, so the order is the same whichever comes first.
void TfrmMain::SetPhaseStrip(QWidget* strip) {
    mapColumn_->insertWidget(1, strip);
}

void TfrmMain::ClearChat() {
    mem_chat_->clear();
}

void TfrmMain::SetMapWidget(QWidget* map) {
    map->setAutoFillBackground(false);
    scb_->SetMapWidget(map);
    // Zoom and pointer following are applied again for each new map widget; without a stored zoom
    // the map area is left to its own.
    if (const std::optional<double> kept = settings_.MapZoom())
        scb_->SetZoomByHand(kartoplan::MapZoom(*kept));
    scb_->SetFollowPointer(IsChecked(CommandId::FollowPointer));
}

// For toggles only: the entry's setting must not be null. Called after the mark has changed, so it
// stores the new state; if that fails the error is shown and the mark stays as clicked for this
// run.
void TfrmMain::StoreToggle(CommandId id) {
    const CommandEntry& entry = CommandOf(id);
    if (!settings_.WriteToggle(QString::fromLatin1(entry.setting), IsChecked(id))) {
        ReportError(tr("Die Einstellung \"%1\" konnte nicht gespeichert werden.")
                        .arg(QString::fromLatin1(entry.setting)));
    }
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events also come later, for instance when the window is shown again after being hidden,
    // but FormShow is to run only the first time.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmMain::FormShow() {
    if (versionChanged_) {
        tim2_->start();
    }
}

// Closing can take more than one pass. If CloseNow() returns false the event is ignored and
// close() is queued, to run again from the event loop; closeConfirmed_ then keeps the user from
// being asked twice. Without a guard the window closes at once.
void TfrmMain::closeEvent(QCloseEvent* event) {
    // FormClose: a running replay ends at its next check, whatever the answer.
    if (closeGuard_)
        closeGuard_->CloseRequested();
    // CloseQuestion can also return nothing, and then no box appears.
    const std::optional<QString> question =
        closeConfirmed_ || !closeGuard_
            ? std::nullopt
            : CloseQuestion(closeGuard_->HostActive(), closeGuard_->ClientActive());
    if (question && boxes_->AskYesNo(this, *question) == Answer::No) {
        event->ignore();
        return;
    }
    // A replay handler still running below closes the window again once it returns.
    if (closeGuard_ && !closeGuard_->CloseNow()) {
        closeConfirmed_ = true;
        event->ignore();
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    event->accept();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    QScrollBar* bar = mem_chat_->verticalScrollBar();
    // A new width wraps the log anew, so it is scrolled to the end to keep the latest lines in
    // view.
    bar->setValue(bar->maximum());
}

// A line edit claims editing keys such as undo and delete for itself. When a field of this window
// is empty, these keys go to the board instead, so Undo works while the chat field has the focus.
// A field with text keeps them, and so does an empty one while the command is disabled.
bool TfrmMain::IsBoardKeyInEmptyField(QObject* watched, const QKeyEvent& key) const {
    const auto* field = qobject_cast<const QLineEdit*>(watched);
    if (field == nullptr || field->window() != this || !field->text().isEmpty())
        return false;
    // The combination includes the modifiers, so Z alone does not match Ctrl+Z.
    const QKeySequence pressed(key.keyCombination());
    for (const CommandId id : {CommandId::Undo, CommandId::Redo, CommandId::DeleteSelection}) {
        if (Command(id)->isEnabled() && Command(id)->shortcuts().contains(pressed))
            return true;
    }
    return false;
}

// Installed on the whole application, so it also gets events of dialogs and of objects that are no
// widgets; each branch has to check what is watched. Returning true ends the event before the
// watched object sees it.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // Qt's list views select on a right press; here it only opens the popup menu.
    if (watched == lbo_chat_->viewport() && IsRightButtonEvent(event))
        return true;
    // Left unclaimed, the key goes on to the window's command.
    if (event->type() == QEvent::ShortcutOverride &&
        IsBoardKeyInEmptyField(watched, *static_cast<QKeyEvent*>(event)))
        return true;
    // FormKeyPress sees every character typed in this window first.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this &&
        !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
        // Dialogs are left out by the window comparison, and keys without text, such as the
        // arrows, by the last condition. The key itself still goes on to its widget.
        emit CharacterTyped();
    }
    return false;
}

// Goes through closeEvent, so the same question is asked as for the window's close button.
void TfrmMain::mnExitClick() {
    close();
}

// Qt has flipped the check mark before a toggle's slot runs, so StoreToggle finds the new state.
void TfrmMain::mnAutoPlayClick() {
    StoreToggle(CommandId::AutoPlay);
}
void TfrmMain::mnChatSndClick() {
    StoreToggle(CommandId::ChatSnd);
}
void TfrmMain::mnMapSndClick() {
    StoreToggle(CommandId::MapSnd);
}
// No signal is needed, as AskForAttention reads the mark each time it is called.
void TfrmMain::mnChatAlertClick() {
    StoreToggle(CommandId::ChatAlert);
}
// The slots that end with ShowSettingsChanged store first, so a receiver that reads the setting
// finds the new value.
void TfrmMain::mnShowLinesClick() {
    StoreToggle(CommandId::ShowLines);
    emit ShowSettingsChanged();
}
void TfrmMain::mnShowPosClick() {
    StoreToggle(CommandId::ShowPos);
    emit ShowSettingsChanged();
}
void TfrmMain::mnShowTextClick() {
    StoreToggle(CommandId::ShowText);
    emit ShowSettingsChanged();
}

void TfrmMain::mnShowCalloutsClick() {
    StoreToggle(CommandId::ShowCallouts);
    emit ShowSettingsChanged();
}

void TfrmMain::mnZoomInClick() {
    scb_->ZoomIn();
}

void TfrmMain::mnZoomOutClick() {
    scb_->ZoomOut();
}

void TfrmMain::mnZoomActualClick() {
    scb_->SetZoomByHand(kartoplan::MapZoom(1.0));
}

void TfrmMain::mnFitWindowClick() {
    scb_->Fit();
}

void TfrmMain::mnFollowPointerClick() {
    StoreToggle(CommandId::FollowPointer);
    // The map area is told at once; SetMapWidget tells it again when the map is replaced.
    scb_->SetFollowPointer(IsChecked(CommandId::FollowPointer));
}

void TfrmMain::mnKeepBoardAtEndClick() {
    StoreToggle(CommandId::KeepBoardAtEnd);
    emit ShowSettingsChanged();
}

void TfrmMain::mnAnimatePhasesClick() {
    StoreToggle(CommandId::AnimatePhases);
    emit ShowSettingsChanged();
}

void TfrmMain::Hilfe2Click() {
    // Opening the help before the What's-new notice fires cancels the notice.
    tim2_->stop();
    ShowHelp(HelpPage::About);
}

void TfrmMain::tim2Timer() {
    // A dialog open first (the join dialog of a link) keeps the window; the notice looks
    // again a moment later, until the dialog is closed.
    if (QApplication::activeModalWidget() != nullptr) {
        // The timer is single-shot, so it has to be started again for each further look, 125 ms
        // later.
        tim2_->start();
        return;
    }
    tim2_->stop();
    ShowHelp(HelpPage::WhatsNew);
}

void TfrmMain::ShowHelp(HelpPage page) {
    // A plan chosen in the help window is passed on only after ShowHelpWindow has returned; with
    // none chosen nothing is sent.
    if (const auto plan = ShowHelpWindow(this, AppFolder(), page))
        emit HelpPlanChosen(*plan);
}

}  // namespace kartoplan
