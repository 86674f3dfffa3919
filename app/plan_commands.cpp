/*
 * Reads plan files and puts them on the board, either offline in the client's own state or, in a
 * session, by asking the host to build them; it also saves the round and the map picture. OpenFile
 * picks the path by session, edit right and host features. A session transfer lives in rebuild_
 * for one board and in roundTransfer_ for a round of phases, and Pump moves it on from the start,
 * from each message given to Received and from the rebuildWake_ timer. In a round, AwaitPhase and
 * PhaseBuilt take turns, one phase at a time, until EndRebuild writes the closing chat line.
 */
#include "app/plan_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <algorithm>

#include "app/app_folder.h"
#include "app/board_file.h"
#include "app/main_window.h"
#include "app/session_controller.h"
#include "map/plan_file.h"
#include "map/ui/map_view.h"
#include "map/ui/plan_problem_text.h"
#include "map/ui/png_file.h"
#include "map/ui/write_failure_text.h"
#include "platform/text/qt_text.h"
#include "protocol/greeting.h"
#include "protocol/message_catalogue.h"
#include "session/phase_messages.h"

namespace kartoplan {
namespace {

// The longest pause between two looks at a waiting transfer when the host is silent, so a deadline
// is noticed at most about this much late.
constexpr int kRebuildPollMs = 250;

// Names count from one: index 0 is "RecentPlan1" and index 4 is "RecentPlan5". Loading and storing
// both go through here, so their names agree.
QString RecentSetting(int index) {
    return QStringLiteral("RecentPlan%1").arg(index + 1);
}

// The comparison ignores case: "a.KPLAN" stays as it is, while "a.txt" becomes "a.txt.kplan".
QString WithSuffix(QString path, const QString& suffix) {
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    return path;
}

// Qt's file dialogs return an empty path when the user cancels; callers test for no value instead.
std::optional<QString> Chosen(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

}  // namespace

// The references are kept, not copied, so what they refer to must outlive this object. The window
// is also the QObject parent.
PlanCommands::PlanCommands(TfrmMain& window, ClientState& state, ClientView& view,
                           SessionController& session, ScenarioPool& scenarios, MapView& map,
                           const Clock& clock)
    : QObject(&window),
      window_(window),
      state_(state),
      view_(view),
      session_(session),
      scenarios_(scenarios),
      map_(map),
      clock_(clock) {
    askOpenPath_ = [](QWidget* parent, const QString& proposal) {
        return Chosen(QFileDialog::getOpenFileName(
            parent, tr("Plan öffnen"), proposal,
            tr("Pläne und LogTraces (*.kplan *.ltr);;Pläne (*.kplan);;LogTraces (*.ltr)")));
    };
    askSavePath_ = [](QWidget* parent, const QString& proposal) {
        return Chosen(QFileDialog::getSaveFileName(parent, tr("Plan speichern"), proposal,
                                                   tr("Pläne (*.kplan)")));
    };
    askPicturePath_ = [](QWidget* parent, const QString& proposal) {
        const QString path = QFileDialog::getSaveFileName(parent, tr("Karte als Bild speichern"),
                                                          proposal, tr("PNG-Bilder (*.png)"));
        // A cancelled dialog must stay empty here; with the suffix added it would become ".png"
        // and pass for a choice.
        return Chosen(path.isEmpty() ? path : WithSuffix(path, QStringLiteral(".png")));
    };
    for (int i = 0; i < kMaxRecentPlans; ++i) {
        const auto path = window_.SettingsKey().ReadString(RecentSetting(i));
        // RememberRecent stores an empty text in each unused slot, so empty entries are skipped
        // here.
        if (path && !path->isEmpty())
            recent_.append(*path);
    }
    window_.ShowRecentPlans(recent_);
    connect(&window_, &TfrmMain::RecentPlanChosen, this, &PlanCommands::OpenFile);
    connect(&window_, &TfrmMain::HelpPlanChosen, this, &PlanCommands::OpenFile);
    // One shot per wait: Pump and AwaitPhase start the timer again for as long as there is
    // something to wait for.
    rebuildWake_.setSingleShot(true);
    connect(&rebuildWake_, &QTimer::timeout, this, &PlanCommands::Pump);
}

void PlanCommands::SetPathDialogs(AskPath openPlan, AskPath savePlan, AskPath savePicture) {
    askOpenPath_ = std::move(openPlan);
    askSavePath_ = std::move(savePlan);
    askPicturePath_ = std::move(savePicture);
}

QString PlanCommands::DialogFolder() const {
    // The example round lies among the program's own files, often not writable: no folder for
    // the user's plans.
    const QString recentFolder =
        recent_.isEmpty() ? QString() : QFileInfo(recent_.front()).absolutePath();
    const QString candidates[] = {
        recentFolder == QFileInfo(ExampleRoundFile()).absolutePath() ? QString() : recentFolder,
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
    // A folder that has been deleted or is on a drive no longer there fails isDir, and the next
    // candidate gets its turn.
    for (const QString& folder : candidates) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

QString PlanCommands::ProposedFile(const QString& suffix) const {
    const std::string& scenario = state_.scene.Scenario();
    // A folder alone, for a file dialog, leaves the name empty; a folder that is not there
    // would be taken for the name.
    if (scenario.empty())
        return DialogFolder();
    return QDir(DialogFolder()).filePath(FromWire(scenario) + suffix);
}

void PlanCommands::ShowError(const QString& text) {
    window_.ReportError(text);
}

void PlanCommands::AddLine(const QString& line) {
    view_.AddChatLine(ToWire(line), false);
}

// --- opening ---

void PlanCommands::Open() {
    if (const auto path = askOpenPath_(&window_, DialogFolder()))
        OpenFile(*path);
}

void PlanCommands::OpenFile(const QString& path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BoardRead read = ReadBoardFile(path);
    QApplication::restoreOverrideCursor();
    if (!read.round) {
        ShowError(read.error);
        return;
    }
    // Remembered once the file could be read, even if the session then refuses the plan; an
    // unreadable file does not enter the list.
    RememberRecent(path);
    const Round& round = *read.round;
    const QString name = QFileInfo(path).completeBaseName();
    if (!session_.ClientActive()) {
        ShowOffline(round, name);
        return;
    }
    // A session's board is rebuilt through requests; a host without phases gets the first.
    const Plan& plan = round.phases.front().board;
    // A live board is only changed through the host; without the edit right it stays as it is.
    if (!state_.CanEdit()) {
        ShowError(tr("Ohne Editierrecht kann ein Plan nur ohne Session geöffnet werden."));
        return;
    }
    // A plan without a scenario does not count as another one: the session keeps its map, and no
    // operator is needed.
    const bool otherScenario = !plan.scenario.empty() && plan.scenario != state_.scene.Scenario();
    if (otherScenario && !state_.IsOperator()) {
        ShowError(tr("Der Plan \"%1\" gehört zum Szenario \"%2\". Ein Operator muss es zuerst "
                     "laden.")
                      .arg(name, FromWire(plan.scenario)));
        return;
    }
    if (state_.host.Has(kPhasesFeature)) {
        StartRoundTransfer(round, otherScenario, name);
        return;
    }
    if (round.phases.size() > 1)
        AddLine(tr("*** Der Host kennt keine Phasen: von den %1 Phasen des Plans wird nur die "
                   "erste übertragen.")
                    .arg(round.phases.size()));
    StartRebuild(plan, otherScenario, name);
}

void PlanCommands::ShowOffline(const Round& round, const QString& name) {
    ScenarioPicture picture;
    const ClientScene& shown = state_.scene;
    const std::string& scenario = round.scenario;
    // The check for pixels matters: if the shown scenario has no picture, the pool is asked again
    // rather than an empty picture reused.
    if (!scenario.empty() && scenario == shown.Scenario() && !shown.Picture().pixels.empty()) {
        // Another plan of the map on the screen: its picture is decoded already.
        picture = {ScenarioStatus::Loaded, shown.Picture()};
    } else if (!scenario.empty()) {
        picture = scenarios_.Load(scenario);
        if (picture.status != ScenarioStatus::Loaded)
            AddLine(tr("*** Das Bild des Szenarios \"%1\" fehlt; der Plan wird ohne es gezeigt.")
                        .arg(FromWire(scenario)));
    }
    // The scenario first, then the round puts its first phase on it.
    Plan scenarioAlone;
    scenarioAlone.scenario = scenario;
    ShowPlan(scenarioAlone, std::move(picture.picture), state_.scene);
    state_.round.Reset(round, 0);
    // Close and EndOfflineBoard act only while this is set.
    state_.offlineBoard = true;
    AddLine(tr("** Plan \"%1\" ohne Session geöffnet. \"Plan schließen\" beendet ihn.").arg(name));
    view_.UpdateCommandState();
}

void PlanCommands::Close() {
    if (!state_.offlineBoard)
        return;
    EndOfflineBoard();
    AddLine(tr("** Plan geschlossen."));
    view_.UpdateCommandState();
}

void PlanCommands::EndOfflineBoard() {
    // The guard lets callers end an offline board without asking first whether there is one;
    // otherwise the scene and round on show would be cleared.
    if (!state_.offlineBoard)
        return;
    state_.offlineBoard = false;
    state_.scene.Clear();
    state_.round.Collapse();
}

// --- rebuilding in a session ---

void PlanCommands::StartRebuild(const Plan& plan, bool setScenario, const QString& name) {
    rebuildName_ = name;
    // A round transfer still under way is dropped; if it stayed, Pump would take the end of this
    // board for the end of one of its phases.
    roundTransfer_.reset();
    AddLine(tr("** Plan \"%1\" wird in die Session übertragen ...").arg(name));
    RebuildBoard(plan, setScenario);
    // The first requests go out at once, without waiting for a message or the timer.
    Pump();
}

void PlanCommands::RebuildBoard(const Plan& plan, bool setScenario) {
    // Towards a host not known to be ours, positions go out a second apart.
    const bool ours = state_.host.kind == HostFeatures::Kind::Ours;
    // emplace replaces a rebuild that is still running, so there is one at most.
    rebuild_.emplace(plan,
                     PlanRebuild::Options{.setScenario = setScenario, .spacePositions = !ours});
    if (const std::size_t leftOut = rebuild_->LeftOut(); leftOut > 0)
        AddLine(
            tr("*** %n Einträge des Plans werden nicht gesendet: mehr, als eine Session hält, "
               "oder zu lange Felder.",
               nullptr, static_cast<int>(leftOut)));
}

void PlanCommands::StartRoundTransfer(const Round& round, bool setScenario, const QString& name) {
    rebuildName_ = name;
    // With no board being rebuilt, Pump goes to AwaitPhase, which has to see the deletions relayed
    // before it starts one.
    rebuild_.reset();
    AddLine(tr("** Plan \"%1\" wird in die Session übertragen (%2 Phasen) ...")
                .arg(name)
                .arg(round.phases.size()));
    // From the last down, so that each place still names the phase it did.
    const ClientRound& there = state_.round;
    // i-- > 0 tests before it counts down, so the unsigned index ends cleanly at 0. With three
    // phases and 1 current, the requests are for 2 and then 0; the current one is left alone at
    // place 0, just what AwaitPhase wants for the first phase.
    for (std::size_t i = there.Count(); i-- > 0;) {
        if (i != there.Current() && !session_.SendPhaseRequest(PhaseDeleteRequest(i))) {
            AddLine(tr("*** Der Plan \"%1\" kann gerade nicht übertragen werden: zu viele "
                       "Anfragen warten.")
                        .arg(name));
            return;
        }
    }
    // Each phase request waits for the relay of the one before, at most ten a second.
    const int64_t waitMs = PlanRebuild::kRelayTimeoutMs + static_cast<int64_t>(there.Count()) * 100;
    // The round is copied, as the caller's one belongs to a local of OpenFile while the transfer
    // runs on over many events. With 6 phases there, the deadline is the relay timeout plus 600
    // ms.
    roundTransfer_ = RoundTransfer{round, setScenario, 0, clock_.MonotonicMs() + waitMs};
    Pump();
}

void PlanCommands::AwaitPhase(int64_t now) {
    RoundTransfer& transfer = *roundTransfer_;
    const ClientRound& there = state_.round;
    // Phase 2, for example, may start once the host's round has three phases and place 2 is
    // current. This is tested before the deadline, so a relay that is here counts even when the
    // time is over.
    if (there.Count() == transfer.phase + 1 && there.Current() == transfer.phase) {
        // The scenario is set with the first phase alone; later phases are added as copies of the
        // one before and have it already.
        RebuildBoard(transfer.round.phases[transfer.phase].board,
                     transfer.phase == 0 && transfer.setScenario);
        Pump();
        return;
    }
    if (now > transfer.deadlineMs) {
        GiveUpRebuild();
        return;
    }
    // Received pumps on the next message anyway; the timer makes sure the deadline is looked at
    // when none comes.
    rebuildWake_.start(kRebuildPollMs);
}

void PlanCommands::PhaseBuilt() {
    // Without a board rebuild the next Pump waits for a phase again instead of asking the finished
    // rebuild for more.
    rebuild_.reset();
    // transfer and phase refer into roundTransfer_ and must not be used after it is reset below;
    // both branches that reset it return.
    RoundTransfer& transfer = *roundTransfer_;
    const std::size_t index = transfer.phase;
    const Phase& phase = transfer.round.phases[index];
    // Only what differs: an added phase has no name, time or note, the first may keep its own.
    const Phase& there = state_.round.At(index);
    std::vector<std::string> requests;
    if (phase.name != there.name)
        requests.push_back(PhaseNameRequest(index, phase.name));
    if (phase.roundSeconds != there.roundSeconds)
        requests.push_back(PhaseTimeRequest(index, phase.roundSeconds));
    if (phase.note != there.note)
        requests.push_back(PhaseNoteRequest(index, phase.note));
    // In a round of three, phases 0 and 1 each ask for one more, and phase 2, the last, asks to
    // show phase 0 again if the user is an operator. A round of one phase asks for neither.
    const bool more = index + 1 < transfer.round.phases.size();
    if (more)
        requests.push_back(PhaseAddRequest());
    else if (index > 0 && state_.IsOperator())
        requests.push_back(PhaseShowRequest(0));  // the round from its start
    for (std::string& request : requests) {
        if (!session_.SendPhaseRequest(std::move(request))) {
            roundTransfer_.reset();
            EndRebuild(tr("*** Der Plan \"%1\" kann gerade nicht übertragen werden: zu viele "
                          "Anfragen warten.")
                           .arg(rebuildName_));
            return;
        }
    }
    // The transfer ends once the last requests are handed over; their relays are not waited for.
    if (!more) {
        roundTransfer_.reset();
        EndRebuild(tr("** Plan \"%1\" übertragen.").arg(rebuildName_));
        return;
    }
    transfer.phase = index + 1;
    // Each added phase gets a fresh deadline, so a long round has no shared time limit.
    transfer.deadlineMs = clock_.MonotonicMs() + PlanRebuild::kRelayTimeoutMs;
    AwaitPhase(clock_.MonotonicMs());
}

void PlanCommands::Received(std::string_view message) {
    // The rebuild takes in the message before Pump asks it for the next request, so an awaited
    // relay can release that request in the same call.
    if (rebuild_)
        rebuild_->Received(message);
    if (rebuild_ || roundTransfer_)
        Pump();
}

void PlanCommands::Pump() {
    if (!rebuild_ && !roundTransfer_)
        return;
    if (!session_.ClientActive()) {
        // The session's end has its own line.
        rebuild_.reset();
        roundTransfer_.reset();
        return;
    }
    // One reading of the clock serves the whole pass, so sending, timeout and wake time are judged
    // by the same moment.
    const int64_t now = clock_.MonotonicMs();
    if (!rebuild_) {
        AwaitPhase(now);
        return;
    }
    // The "&" belongs to the prefix, so a longer command word that merely begins alike does not
    // match; what follows it is the scenario's name.
    const std::string scenarioRequest = std::string(CommandWord(Command::SetScene)) + "&";
    while (const auto request = rebuild_->Next(now)) {
        // The plan's scenario reaches a host that serves pictures with its picture, as a load
        // from the chooser does.
        if (request->starts_with(scenarioRequest))
            session_.LoadScenario(std::string_view(*request).substr(scenarioRequest.size()),
                                  scenarios_);
        else
            session_.Send(*request);
    }
    // Done comes before TimedOut, so a board that is complete is not reported as given up. Both
    // branches drop rebuild_, hence the return.
    if (rebuild_->Done()) {
        if (roundTransfer_)
            PhaseBuilt();
        else
            EndRebuild(tr("** Plan \"%1\" übertragen.").arg(rebuildName_));
        return;
    }
    if (rebuild_->TimedOut(now)) {
        GiveUpRebuild();
        return;
    }
    const int64_t wake = rebuild_->WakeAtMs();
    // The wait is held between 0 and the poll interval: a wake 1000 ms away starts 250 ms, one
    // already past starts 0. A negative wake time starts no timer.
    if (wake >= 0)
        rebuildWake_.start(static_cast<int>(std::clamp<int64_t>(wake - now, 0, kRebuildPollMs)));
}

void PlanCommands::GiveUpRebuild() {
    // EndRebuild does not touch the round transfer, so it is dropped here; left in place, the next
    // message would take it up again.
    roundTransfer_.reset();
    EndRebuild(tr("*** Der Host hat den Plan \"%1\" nicht vollständig übernommen: keine "
                  "Antwort nach %2 Sekunden.")
                   .arg(rebuildName_)
                   .arg(PlanRebuild::kRelayTimeoutMs / 1000));
}

void PlanCommands::EndRebuild(const QString& line) {
    rebuild_.reset();
    // A wake still pending would belong to the transfer that has just ended.
    rebuildWake_.stop();
    AddLine(line);
}

// --- saving ---

void PlanCommands::Save() {
    const auto chosen = askSavePath_(&window_, ProposedFile(QStringLiteral(".kplan")));
    if (!chosen)
        return;
    // The suffix is added here as the dialog's filter alone does not promise one.
    const auto path = WithSuffix(*chosen, QStringLiteral(".kplan"));
    // Every phase; a foreign host may have relayed what no plan file holds, which is left out.
    Round round = state_.round.Whole();
    // This trims the local copy; the round on show keeps everything.
    FitToPlanFile(round);
    if (const auto written = WriteRoundFile(QFile::encodeName(path).toStdString(), round);
        !written.Ok()) {
        ShowError(DescribePlanProblem(written.problem()));
        return;
    }
    RememberRecent(path);
    AddLine(tr("** Plan gespeichert: %1").arg(QDir::toNativeSeparators(path)));
}

void PlanCommands::RememberRecent(const QString& path) {
    // Made absolute so that a relative path and the full path of one file give one entry.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Removing before prepending moves a known file to the front instead of listing it twice.
    recent_.removeAll(absolute);
    recent_.prepend(absolute);
    while (recent_.size() > kMaxRecentPlans)
        recent_.removeLast();
    // All slots are written, the unused ones empty, so an older entry cannot come back at the next
    // start.
    for (int i = 0; i < kMaxRecentPlans; ++i)
        window_.SettingsKey().WriteString(RecentSetting(i),
                                          i < recent_.size() ? recent_[i] : QString());
    window_.ShowRecentPlans(recent_);
}

// --- the map as a picture ---

void PlanCommands::SaveMapPicture() {
    const auto chosen = askPicturePath_(&window_, ProposedFile(QStringLiteral(".png")));
    if (!chosen)
        return;
    // The standard dialog has added the suffix already, but one set through SetPathDialogs may not
    // have; a second call changes nothing.
    const QString path = WithSuffix(*chosen, QStringLiteral(".png"));
    if (const auto written = WritePngFile(path, map_.PictureAtMapSize()); !written.Ok()) {
        ShowError(
            tr("Das Bild \"%1\" kann nicht gespeichert werden: %2")
                .arg(QDir::toNativeSeparators(path), DescribeWriteFailure(written.problem())));
        return;
    }
    AddLine(tr("** Karte gespeichert: %1").arg(QDir::toNativeSeparators(path)));
}

void PlanCommands::CopyMap() {
    QGuiApplication::clipboard()->setImage(map_.PictureAtMapSize());
    AddLine(tr("** Karte in die Zwischenablage kopiert."));
}

}  // namespace kartoplan
