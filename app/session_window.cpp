/*
 * Turns what the user does in the main window into calls on the session, the board edits, the
 * plans, the phases and the trace, and shows on that window what comes back. Menu commands arrive
 * in Carry; what the host sends is applied by session_, which answers through the ClientView
 * methods and the applied hook. state_ is the data they share, so the user's name and a join's
 * password are written there before a connection starts. UpdateCommandState derives the enabled
 * commands from that state and the helper objects. It forms a ring with ShowPhaseState and
 * ShowOwnView that comes to rest because ownViewShown_ stops changing.
 */
#include "app/session_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>

#include "app/app_folder.h"
#include "app/app_settings.h"
#include "app/board_edits.h"
#include "app/example_round_entry.h"
#include "app/export_command.h"
#include "app/hosting_identity.h"
#include "app/live_phases.h"
#include "app/phase_actions.h"
#include "app/phase_commands.h"
#include "app/plan_commands.h"
#include "app/replay_rebuild.h"
#include "app/round_presenter.h"
#include "app/scenario_chooser.h"
#include "app/scenario_facts_command.h"
#include "app/scene_import.h"
#include "chat/chat_input.h"
#include "logtrace/joined_messages.h"
#include "logtrace/ui/key_picture.h"
#include "map/ui/item_editor.h"
#include "map/ui/map_area.h"
#include "map/ui/map_tools.h"
#include "map/ui/map_view.h"
#include "map/ui/phase_pictures.h"
#include "map/ui/phase_strip.h"
#include "map/ui/position_marker.h"
#include "map/ui/scenario_name.h"
#include "map/ui/scene_presenter.h"
#include "pictures/picture_transfer.h"
#include "platform/net/reachable_address.h"
#include "platform/sound/qt_sound_output.h"
#include "platform/text/qt_text.h"
#include "protocol/greeting.h"
#include "protocol/message_codec.h"
#include "session/certificate_fingerprint.h"
#include "session/join_link.h"
#include "session/ui/host_session_dialog.h"
#include "session/ui/join_session_dialog.h"

namespace kartoplan {
// Many initialisers take *this, state_ or another member, and members are initialised in the order
// the class declares them, not the order written here. Moving a declaration can therefore hand a
// helper something not yet built. The helpers created in the body (edits_, tools_, livePhases_,
// roundPresenter_) do not exist yet while this list runs.
SessionWindow::SessionWindow(TfrmMain& window, const Clock& clock, WindowEvents& events)
    : window_(window),
      clock_(clock),
      events_(events),
      map_(new MapView),
      pictures_(new PictureNotices(*map_)),
      presenter_(new ScenePresenter(
          state_.scene, *map_, [this] { return !state_.replay.replaying; }, this)),
      sound_(std::make_unique<QtSoundOutput>()),
      scenarios_(ProgramScenarios()),
      keyring_(QStringLiteral("Kartoplan")),
      passwords_(window_.SettingsKey(), {&keyring_,
                                         SavedPasswords::DefaultKeyFolder(),
                                         SavedPasswords::EarlierKeyFolder(),
                                         {QStringLiteral("SessionPwd"), QStringLiteral("Pwd")}}),
      pins_(window_.SettingsKey()),
      paintHold_(window_),
      session_(state_, *this, scenarios_, clock_),
      trace_(*this, state_.replay, clock_, SplitJoinedMessages),
      plans_(new PlanCommands(window, state_, *this, session_, scenarios_, *map_, clock_)),
      exampleRound_(new ExampleRoundEntry(*map_)),
      imports_(std::make_unique<SceneImport>(window, *this, scenarios_,
                                             [this](const std::string& name) {
                                                 // Facts are read again when the name reported is
                                                 // that of the scenario on the board; for another
                                                 // name nothing shown depends on them.
                                                 if (name == state_.scene.Scenario())
                                                     LoadLocalFacts();
                                             })),
      factsCommand_(std::make_unique<ScenarioFactsCommand>(window, state_, *this, scenarios_)),
      exports_(new ExportCommand(window, state_, *this, scenarios_, this)),
      askReplayPath_([](QWidget* parent) {
          return AskReplayPath(parent, AppFolder() + QStringLiteral("LogTraces"));
      }) {
    window_.SetMapWidget(map_);
    connect(exampleRound_, &ExampleRoundEntry::Chosen, plans_,
            [this] { plans_->OpenFile(ExampleRoundFile()); });
    session_.SetPaintHold(&paintHold_);
    passwords_.SetFileStoreNotice(
        [this](const QString& line) { AddChatLine(ToWire(line), false); });
    // The listener is set before CreateMapTools and CreatePhaseStrip connect to presenter_'s
    // signals, so scene changes reach the presenter first and the other parts through it.
    state_.scene.SetListener(presenter_);
    CreateMapTools();
    CreatePhaseStrip();
    keyPicture_ = new KeyPicture(window_.MapArea());
    CreatePlayerBar();
    session_.Dispatcher().SetRecordHook([this](std::string_view text) { trace_.Record(text); });
    // Both calls see state_ with the message already applied. The lambda reads plans_ and edits_
    // when it runs, so both must exist before the first connection, which the end of this
    // constructor guarantees.
    session_.SetAppliedHook([this](Command command, std::string_view message) {
        plans_->Received(message);
        edits_->Applied(command, message);
    });
    session_.SetCertificateTrust(
        &pins_, {[this](const QString& where, const std::string& fingerprint) {
                     return TrustFirstUse(where, fingerprint);
                 },
                 [this](const QString& where, const std::string& pinned, const std::string& seen) {
                     return ReplacePinned(where, pinned, seen);
                 }});
    window_.SetCloseGuard(this);
    connect(&window_, &TfrmMain::CommandChosen, this, &SessionWindow::Carry);
    connect(&window_, &TfrmMain::ModerationChosen, this, &SessionWindow::Moderate);
    connect(&window_, &TfrmMain::ChatEntered, this, &SessionWindow::ChatEnter);
    connect(&window_, &TfrmMain::ShowSettingsChanged, this, &SessionWindow::ShowSettingChanged);
    connect(&window_, &TfrmMain::CharacterTyped, this, [this] {
        trace_.KeyTyped();
        phaseActions_->Stop();
    });
    // These two come last because they reach nearly every helper: ShowSettingChanged uses
    // roundPresenter_ and livePhases_, and UpdateCommandState reads edits_, livePhases_ and
    // factsCommand_. Called before CreatePhaseStrip, they would go through pointers not yet set.
    ShowSettingChanged();
    UpdateCommandState();
}

SessionWindow::~SessionWindow() {
    // The window holds a pointer to this object as its close guard, so it is taken back before the
    // object goes. The window must still be alive at this point.
    window_.SetCloseGuard(nullptr);
}

std::string SessionWindow::AppFolderUtf8() const {
    return AppFolder().toStdString();
}

void SessionWindow::ShowError(const QString& text) {
    window_.ReportError(text);
}

// --- commands ---

void SessionWindow::Carry(CommandId command) {
    switch (command) {
        case CommandId::HostSession:
            HostSession();
            break;
        case CommandId::LoadScene:
            LoadScene();
            break;
        case CommandId::ImportScene:
            imports_->Import();
            // The scenario shown may now be the user's own.
            UpdateCommandState();
            break;
        case CommandId::ScenarioFacts:
            factsCommand_->Edit();
            break;
        case CommandId::CopyLink:
            CopyLink();
            break;
        case CommandId::StopSession:
            session_.StopHosting();
            break;
        case CommandId::JoinSession:
            JoinSession();
            break;
        case CommandId::QuitSession:
            session_.Quit();
            break;
        case CommandId::RemoveLastLine:
            SendRemove(Command::RemoveLastLine);
            break;
        case CommandId::RemoveLastText:
            SendRemove(Command::RemoveLastText);
            break;
        case CommandId::RemoveLines:
            SendRemove(Command::RemoveLines);
            break;
        case CommandId::RemoveText:
            SendRemove(Command::RemoveText);
            break;
        case CommandId::RemoveAll:
            RemoveAll();
            break;
        case CommandId::Undo:
            edits_->Undo();
            break;
        case CommandId::Redo:
            edits_->Redo();
            break;
        case CommandId::DeleteSelection:
            edits_->Editor().DeleteSelection();
            break;
        case CommandId::OpenLog:
            OpenLog();
            break;
        case CommandId::StartLog:
            StartLog();
            break;
        case CommandId::StopLog:
            trace_.StopClick();
            break;
        case CommandId::OpenPlan:
            plans_->Open();
            break;
        case CommandId::SavePlan:
        case CommandId::SaveStepPlan:
            plans_->Save();
            break;
        case CommandId::ClosePlan:
            plans_->Close();
            break;
        case CommandId::SaveMapPicture:
        case CommandId::SaveStepPicture:
            plans_->SaveMapPicture();
            break;
        case CommandId::CopyMap:
            plans_->CopyMap();
            break;
        case CommandId::ExportPlan:
            exports_->Export();
            break;
        default:
            // Every command without a case above lands here, the window's own toggles included, so
            // PhaseCommands has to cope with commands that are not its own. A new CommandId needs
            // a case here or handling there to have an effect through this path.
            phaseCommands_->Carry(command);
            break;  // or the window's own: toggles, exit, help
    }
}

void SessionWindow::HostSession() {
    TfrmHostSession dialog(window_.SettingsKey(), passwords_, &window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    HostWith({dialog.SessionName(), dialog.Password(), dialog.UserName(), dialog.PortText(),
              dialog.Encrypted()});
}

void SessionWindow::HostWith(const HostChoice& choice) {
    // The port text is checked before anything changes, so a bad port leaves the offline board and
    // the user's name as they were. "0" is refused here, since the range starts at 1; port 0,
    // which takes any free port, can come only through a direct call of HostOnPort.
    const auto port = ParsePortText(choice.portText);
    if (!port.Ok()) {
        ShowError(port.problem());
        return;
    }
    HostOnPort(choice, port.value());
}

void SessionWindow::HostOnPort(const HostChoice& choice, quint16 port) {
    plans_->EndOfflineBoard();
    state_.myName = ToWire(choice.userName);
    const AppSettings settings(window_.SettingsKey());
    // Must come before Host: the discovery port and the loopback choice count for the next
    // hosting. Queries are answered on loopback only when the session finder itself looks there.
    session_.SetDiscovery(settings.DiscoveryPort(), settings.FinderTarget().address.isLoopback());
    std::optional<TlsIdentity> identity;
    if (choice.encrypted) {
        auto made = HostingIdentity();
        if (!made.Ok()) {
            ShowError(made.problem());
            return;
        }
        identity = std::move(made).value();
    }
    // A null identity means hosting without TLS. Otherwise the pointer leads into the local
    // optional above and is good only until this function returns.
    if (const auto hosting = session_.Host(ToWire(choice.sessionName), ToWire(choice.password),
                                           port, identity ? &*identity : nullptr);
        !hosting.Ok()) {
        ShowError(hosting.problem());
        return;
    }
    if (identity) {
        AddChatLine(ToWire(tr("** Die Session ist verschlüsselt (TLS). Fingerabdruck des "
                              "Zertifikats (SHA-256): %1")
                               .arg(QString::fromStdString(
                                   GroupedFingerprint(session_.HostFingerprint())))),
                    false);
    }
}

void SessionWindow::JoinSession(const QString& link) {
    TfrmJoinSession dialog(window_.SettingsKey(), passwords_, clock_,
                           AppSettings(window_.SettingsKey()).FinderTarget(), &window_);
    // Tests for null, not for empty: a link that arrived but holds no text still goes through the
    // parser and the dialog, while a null one leaves the dialog as it opened.
    if (!link.isNull())
        dialog.FillFromLink(ParseJoinLink(ToWire(link)));
    if (dialog.exec() != QDialog::Accepted)
        return;
    JoinWith({dialog.HostAddress(), dialog.HostPort(), dialog.Password(), dialog.UserName(),
              dialog.Encrypted(), dialog.LinkFingerprint()});
}

void SessionWindow::JoinWith(const JoinChoice& choice) {
    plans_->EndOfflineBoard();
    state_.myName = ToWire(choice.userName);
    // session_ works on the same state_ by reference, so name and password have to be in place
    // before Join starts connecting. The port goes along as text, and a refusal at the start comes
    // back as the reason shown below.
    state_.joinPassword = ToWire(choice.password);
    if (const auto joining = session_.Join(choice.hostAddress, choice.portText,
                                           {choice.encrypted, choice.linkFingerprint});
        !joining.Ok()) {
        ShowError(joining.problem());
    }
}

QString SessionWindow::BusyReason() const {
    // Gives the first reason that applies, or an empty string when the copy is free. Hosting is
    // asked before the client connection because a host also joins its own session: both hold
    // then, and the other order would report a mere connection. The texts are clauses without a
    // capital or full stop, since OfferLink and OfferFile set them after "aber".
    if (state_.replay.replaying)
        return tr("gerade läuft eine LogTrace-Wiedergabe");
    if (session_.HostActive())
        return tr("diese Kopie hostet gerade eine Session");
    if (session_.ClientActive() || session_.JoinPending())
        return tr("diese Kopie ist schon mit einer Session verbunden");
    if (QApplication::activeModalWidget() != nullptr)
        return tr("ein Dialog ist noch offen");
    return {};
}

void SessionWindow::ComeToFront() {
    // Only a minimised window is restored; showNormal on a maximised one would shrink it to its
    // normal size.
    if (window_.isMinimized())
        window_.showNormal();
    window_.raise();
    window_.activateWindow();
}

void SessionWindow::OfferLink(const QString& link) {
    // The window comes forward even when the link cannot be followed, so that the chat line giving
    // the reason is seen.
    ComeToFront();
    const QString busy = BusyReason();
    if (busy.isEmpty()) {
        JoinSession(link);
        return;
    }
    // Only what the link holds of a usable address is repeated, never the text as it came.
    const JoinLink parsed = ParseJoinLink(ToWire(link));
    const QString named = parsed.host.empty() ? tr("ein ungültiger Link") : FromWire(parsed.Link());
    AddChatLine(ToWire(tr("*** Link zum Beitreten erhalten (%1), aber %2.").arg(named, busy)),
                false);
}

void SessionWindow::OfferFile(const QString& path) {
    ComeToFront();
    const QString busy = BusyReason();
    if (busy.isEmpty()) {
        OpenFile(path);
        return;
    }
    AddChatLine(ToWire(tr("*** Datei zum Öffnen erhalten (%1), aber %2.").arg(path, busy)), false);
}

void SessionWindow::CopyLink() {
    if (!session_.HostActive())
        return;
    // The port is asked of the running host, so it is right even when hosting started with port 0
    // and the system chose one. An empty fingerprint means hosting without TLS and gives the plain
    // link; otherwise the fingerprint travels in the link, and the joining copy can compare it
    // with the certificate it is shown.
    const std::string address = ReachableIPv4Address().toString().toStdString();
    const std::string& fingerprint = session_.HostFingerprint();
    const QString link = QString::fromStdString(
        fingerprint.empty() ? FormatJoinLink(address, session_.Port())
                            : FormatEncryptedJoinLink(address, session_.Port(), fingerprint));
    QGuiApplication::clipboard()->setText(link);
    AddChatLine(ToWire(tr("** Link kopiert: %1").arg(link)), false);
}

bool SessionWindow::TrustFirstUse(const QString& where, const std::string& fingerprint) {
    // Both values go into one arg call, which fills the placeholders in a single pass: a "%2"
    // inside the host text would stay as it is. Any answer but Yes counts as a refusal.
    const QString question =
        tr("Der Host %1 zeigt ein Zertifikat, das keine Zertifizierungsstelle bestätigt und das "
           "diese Kopie noch nicht kennt.\n\nFingerabdruck (SHA-256):\n%2\n\nVergleichen Sie ihn "
           "mit dem, den der Host nennt. Diesem Zertifikat von nun an vertrauen?")
            .arg(where, QString::fromStdString(GroupedFingerprint(fingerprint)));
    return window_.Boxes().AskRisky(&window_, question) == Answer::Yes;
}

bool SessionWindow::ReplacePinned(const QString& where, const std::string& pinned,
                                  const std::string& seen) {
    // The trusted fingerprint stands first and the one just seen second, matching "Bisher" and
    // "Jetzt" in the text; swapped arguments would compile and mislead the user.
    const QString question =
        tr("Das Zertifikat von %1 ist nicht mehr das, dem diese Kopie vertraut.\n\nBisher:\n%2\n"
           "Jetzt:\n%3\n\nEin geändertes Zertifikat kann heißen, dass jemand die Verbindung "
           "mitliest. Nur wenn der Host sein Zertifikat wirklich erneuert hat: dem neuen "
           "Zertifikat statt dem alten vertrauen?")
            .arg(where, QString::fromStdString(GroupedFingerprint(pinned)),
                 QString::fromStdString(GroupedFingerprint(seen)));
    return window_.Boxes().AskRisky(&window_, question) == Answer::Yes;
}

void SessionWindow::LoadScene() {
    // The chooser opens in the user's pool, made for it, with both folders at hand.
    const QString folder = UserScenarioFolder();
    QDir().mkpath(folder);
    if (const auto chosen =
            ChooseScenarioFile(&window_, folder, AppFolder() + QStringLiteral("Szenarios")))
        LoadSceneFile(*chosen);
}

void SessionWindow::LoadSceneFile(const QString& path) {
    // A file the pool already knows yields its scenario name at once; any other file has to pass
    // through the import first. If that gives no name either, the function ends before the shown
    // picture is touched.
    std::optional<std::string> name = ScenarioNameOfFile(scenarios_, path);
    if (!name)
        name = imports_->ImportFile(path);
    if (!name)
        return;
    state_.scene.HidePicture();
    // The release of a double click in the dialog must not reach the map as a tool's click.
    // Bounded, in case the window system never reports the release.
    QPointer<SessionWindow> alive(this);
    // Each turn handles events for at most 10 ms, and the loop ends when the button is up or after
    // 2000 ms. Those events can run any handler, even one that destroys this object, hence the
    // check of the guarded pointer before a member is used again.
    QDeadlineTimer deadline(2000);
    while (QGuiApplication::mouseButtons().testFlag(Qt::LeftButton) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!alive)
        return;
    session_.LoadScenario(*name, scenarios_);
}

void SessionWindow::SendRemove(Command command) {
    if (!state_.CanEdit())
        return;
    // The message is the command word followed by "&" with no fields after it. The right to edit
    // is tested here as well as in the menu state, because callers may come from a dialog that was
    // open for a while.
    std::string message(CommandWord(command));
    message.push_back('&');
    session_.Send(message);
}

void SessionWindow::RemoveAll() {
    if (!state_.CanEdit())
        return;
    const QString question =
        tr("Alles löschen? Alle Positionen, Linien und Textmarkierungen verschwinden für alle "
           "in der Session, und niemand kann es rückgängig machen.");
    // SendRemove tests the right to edit once more, so a right withdrawn while the question was
    // open still stops the deletion.
    if (window_.Boxes().AskRisky(&window_, question) == Answer::Yes)
        SendRemove(Command::RemoveAll);
}

void SessionWindow::Moderate(Moderation command) {
    if (const auto request =
            ModerationRequest(command, window_.SelectedUser(), state_.IsOperator()))
        session_.Send(*request);
}

void SessionWindow::ChatEnter(const std::string& text) {
    const std::string folder = AppFolderUtf8();
    // ChatInputEnter only decides; the outcome is carried out below. Notice, cue and request are
    // tested separately, so one entry can cause several of them or none. The lambda refers to the
    // local folder text and must not be kept beyond this function.
    const ChatEnterResult result = ChatInputEnter(
        text, {state_.myName, state_.CanSpeak(), state_.replay.replaying,
               [this, &folder](std::string_view cue) { return HasCueFile(*sound_, folder, cue); }});
    if (result.notice)
        AddChatLine(*result.notice, false);
    if (result.playTalk)
        PlayCue("_talk");
    if (result.request)
        session_.Send(*result.request);
}

void SessionWindow::ShowSettingChanged() {
    // Applies all the switches anew, whichever one changed, which also lets the constructor use it
    // for the first setup.
    presenter_->SetShowItems(window_.IsChecked(CommandId::ShowLines),
                             window_.IsChecked(CommandId::ShowText));
    map_->SetShowPositions(window_.IsChecked(CommandId::ShowPos));
    ShowCallouts();
    roundPresenter_->SetAnimate(window_.IsChecked(CommandId::AnimatePhases));
    roundPresenter_->SetShowSettings(BoardShowSettings());
    // The key ShowOwnView compares holds the phase and its board but not the show settings.
    // Without this reset, switching lines off would leave the old still on the map.
    ownViewShown_.reset();
    ShowOwnView();
    trace_.Player().keepAtEnd = KeepBoardAtEnd();
}

// --- ClientView ---

void SessionWindow::AddChatLine(std::string_view text, bool plain) {
    window_.AddChatLine(text, plain);
}

void SessionWindow::PlayCue(std::string_view name) {
    // The qualified name is needed: inside the class, PlayCue alone would find this method and not
    // the free function.
    kartoplan::PlayCue(
        *sound_, AppFolderUtf8(),
        {window_.IsChecked(CommandId::ChatSnd), window_.IsChecked(CommandId::MapSnd)}, name);
}

void SessionWindow::SetCaption(std::string_view caption) {
    window_.setWindowTitle(FromWire(caption));
}

void SessionWindow::RefillUserList() {
    window_.ShowUsers(state_.users.Entries());
}

void SessionWindow::UpdateCommandState() {
    // enables_ is stored first because ShowPhaseState reads the phase rights from it. When a look
    // of one's own has ended, ShowPhaseState calls ShowOwnView, which calls this method again; the
    // inner run finds no phase looked at and goes no deeper. The outer run then continues from
    // members, not from values read before, so it does not restore anything outdated.
    enables_ = kartoplan::UpdateCommandState(*this);
    window_.ShowCommandEnables(enables_);
    exampleRound_->Follow(ReadCommandInputs());
    ShowPhaseState();
    // A right lost takes the selection with it.
    edits_->Editor().SceneChanged();
}

void SessionWindow::Disconnect() {
    session_.Disconnect();
}

void SessionWindow::ReportPicture(const PictureReport& report) {
    if (const QString line = pictures_->Report(report); !line.isEmpty())
        AddChatLine(ToWire(line), false);
}

void SessionWindow::TextArrived() {
    // A replay shows what was written long ago.
    if (!state_.replay.replaying)
        window_.AskForAttention();
}

// --- CommandStateWindow ---

CommandInputs SessionWindow::ReadCommandInputs() const {
    // The values are matched to the fields of CommandInputs by position alone. Several are plain
    // bools, so two swapped lines would still compile and enable the wrong commands. edits_,
    // livePhases_ and factsCommand_ must exist before the first call.
    return {session_.ClientActive(),
            session_.JoinPending(),
            session_.HostActive(),
            state_.IsOperator(),
            state_.CanEdit(),
            !state_.scene.Scenario().empty(),
            trace_.Recording(),
            state_.replay.replaying,
            state_.offlineBoard,
            edits_->HostEdits(),
            edits_->CanUndo(),
            edits_->CanRedo(),
            edits_->Editor().HasSelection(),
            state_.host.Has(kPhasesFeature),
            livePhases_->LookedAt().has_value(),
            factsCommand_->Editable()};
}

void SessionWindow::EmptyUserList() {
    state_.users.Clear();
    window_.ShowUsers({});
}

void SessionWindow::ClearHostLists() {
    session_.ClearHostLists();
}

void SessionWindow::ClearScene() {
    // The scene is emptied last, so whatever its listener passes on to the round presenter already
    // finds the edits reset and the round collapsed.
    edits_->Reset();
    state_.round.Collapse();
    state_.scene.Clear();
}

// --- phases ---

void SessionWindow::CreatePhaseStrip() {
    // The order follows the references: the commands need the strip and the actions, the actions
    // get livePhases_, and the round presenter needs the strip.
    phaseStrip_ = new PhaseStrip;
    window_.SetPhaseStrip(phaseStrip_);
    livePhases_ = std::make_unique<LivePhases>(session_, state_);
    phaseActions_ = new PhaseActions(state_.round, this);
    phaseActions_->SetLive(livePhases_.get());
    phaseCommands_ = new PhaseCommands(window_, *phaseActions_, *phaseStrip_, this);
    roundPresenter_ = new RoundPresenter(state_.round, state_.scene, *map_, *window_.MapArea(),
                                         *phaseStrip_, this);
    state_.round.SetListener(roundPresenter_);
    connect(presenter_, &ScenePresenter::BoardChanged, roundPresenter_,
            &RoundPresenter::BoardChanged);
    connect(roundPresenter_, &RoundPresenter::RoundShown, this, [this] {
        // livePhases_ has to follow the round's change first, because ShowOwnView takes the phase
        // index from it and looks that index up in the new round.
        livePhases_->RoundChanged();
        ShowOwnView();
    });
    connect(phaseActions_, &PhaseActions::ViewChanged, this, &SessionWindow::ShowOwnView);
    connect(window_.MapArea(), &MapArea::BackToLiveChosen, this, [this] {
        livePhases_->BackToLive();
        ShowOwnView();
    });
    // A hand on the board stops a play.
    connect(map_, &MapView::PictureMousePressed, phaseActions_, &PhaseActions::Stop);
    connect(map_, &MapView::MarkerMousePressed, phaseActions_, &PhaseActions::Stop);
}

void SessionWindow::ShowPhaseState() {
    phaseCommands_->SetRights(enables_.phases, enables_.phaseEdits, enables_.phasePlay);
    // A look of one's own ends with the session (or its feature, or a replay).
    if (livePhases_->LookedAt() && !livePhases_->Active()) {
        livePhases_->BackToLive();
        ShowOwnView();
    }
    // The board counts as shown with a scenario loaded or with an offline board, which may have no
    // scenario.
    roundPresenter_->SetBoardShown(!state_.scene.Scenario().empty() || state_.offlineBoard,
                                   session_.JoinChainRunning());
}

void SessionWindow::ShowOwnView() {
    const std::optional<std::size_t> looked = livePhases_->LookedAt();
    const bool wasShown = ownViewShown_.has_value();
    roundPresenter_->SetLookedAt(looked);
    if (!looked) {
        ownViewShown_.reset();
        map_->HideStill();
        window_.MapArea()->ShowOwnViewBar({});
    } else {
        // Relies on LookedAtBoard having a value whenever LookedAt has one; the optional is
        // dereferenced without a test.
        const Plan board = *livePhases_->LookedAtBoard();
        // The key pairs the phase index with a key of its board. With index 1 looked at and an
        // edit in phase 2, the pair stays equal and the still is kept; a changed board at index 1,
        // or a move to index 2, draws anew. The bar below is set either way, so a new title shows
        // without a new picture.
        const std::pair shown{*looked, PhasePictures::KeyOf(board)};
        // The same board again is not drawn again: the round changes for many reasons.
        if (ownViewShown_ != shown) {
            ownViewShown_ = shown;
            map_->ShowStill(BoardPicture(board, state_.scene.Picture(), BoardShowSettings()));
        }
        window_.MapArea()->ShowOwnViewBar(
            tr("Eigene Ansicht: %1 – Zurück zur Live-Ansicht")
                .arg(FromWire(PhaseTitle(state_.round.At(*looked), *looked))));
    }
    // Commands depend on whether a look is open, not on which phase it shows: going from index 1
    // to 2 changes nothing here, opening or ending the look does. Updating unconditionally would
    // add needless rounds through UpdateCommandState, which can itself lead back here.
    if (wasShown != ownViewShown_.has_value())
        UpdateCommandState();
}

ShowSettings SessionWindow::BoardShowSettings() const {
    return {window_.IsChecked(CommandId::ShowLines), window_.IsChecked(CommandId::ShowPos),
            window_.IsChecked(CommandId::ShowText)};
}

}  // namespace kartoplan
