#include <QCursor>
#include <utility>

#include "app/app_folder.h"
#include "app/board_edits.h"
#include "app/facts_notice.h"
#include "app/session_window.h"
#include "map/measure.h"
#include "map/route_chain.h"
#include "map/ui/item_editor.h"
#include "map/ui/map_tools.h"
#include "map/ui/map_view.h"
#include "map/ui/measurement_text.h"
#include "map/ui/new_position_dialog.h"
#include "map/ui/scene_presenter.h"
#include "map/ui/text_marker_dialog.h"
#include "platform/text/qt_text.h"
#include "session/shown_facts.h"

// The map tools of the session window: the tool column read as the tools' choice, the dialogs
// they open, the popup of a marker, the edits of single items, and what the scenario's facts
// add to the map (the callouts, the ruler of "Messen", a selected route's length).

namespace kartoplan {

void SessionWindow::CreateMapTools() {
    edits_ = new BoardEdits(
        window_, state_, session_, *map_, clock_,
        [this](std::string_view line) { AddChatLine(line, false); }, this);
    connect(edits_, &BoardEdits::Changed, this, [this] { UpdateCommandState(); });
    MapToolsHooks hooks;
    hooks.send = [this](std::string_view message) { edits_->Send(message); };
    hooks.canEdit = [this] { return state_.CanEdit(); };
    hooks.replaying = [this] { return state_.replay.replaying; };
    hooks.selectedTool = [this] { return window_.SelectedTool(); };
    hooks.selectedLineKind = [this] { return window_.SelectedLineKind(); };
    hooks.askNewPosition = [this]() -> std::optional<NewPosition> {
        TfrmNewPos dialog(&window_);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return NewPosition{ToWire(dialog.Name()), dialog.IsCounterTerrorist()};
    };
    hooks.askText = [this]() -> std::optional<std::string> {
        TfrmText dialog(&window_);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return ToWire(dialog.Text());
    };
    // Not exec: a relayed message may destroy the marker while the popup is open, and the
    // marker's own press handler must have returned by then.
    hooks.openMarkerMenu = [this] { window_.PopupMarkerMenu(); };
    hooks.playCue = [this](std::string_view name) { PlayCue(name); };
    hooks.cursorPos = [] { return QCursor::pos(); };
    hooks.measureText = [this](QPoint from, QPoint to) { return RulerText(from, to); };
    tools_ = new MapTools(*map_, std::move(hooks), &edits_->Editor(), this);
    connect(&window_, &TfrmMain::ToolClicked, tools_, &MapTools::tbtShowClick);
    connect(&window_, &TfrmMain::MarkerDeleteChosen, tools_, &MapTools::mnDeleteClick);
    const UtilityDataRead utility = ReadUtilityDataFile(AppFolderUtf8());
    speeds_ = utility.data.speeds;
    if (utility.problem)
        AddChatLine(*utility.problem, false);
    connect(presenter_, &ScenePresenter::ScenarioLoaded, this, &SessionWindow::LoadLocalFacts);
    connect(presenter_, &ScenePresenter::BoardChanged, this, &SessionWindow::ShowRouteNote);
    connect(&edits_->Editor(), &ItemEditor::SelectionChanged, this, &SessionWindow::ShowRouteNote);
}

void SessionWindow::LoadLocalFacts() {
    // Whether the scenario is the user's own to edit changes with it. Only that command: the
    // whole update would reset a board still being shown.
    enables_.scenarioFacts = EnabledCommands(ReadCommandInputs()).scenarioFacts;
    window_.ShowCommandEnables(enables_);
    const std::string& name = state_.scene.Scenario();
    FactsRead read = scenarios_.LoadFacts(name);
    if (read.Ok()) {
        ShowScenarioFacts(state_, *this, std::move(read).value());
        return;
    }
    ShowScenarioFacts(state_, *this, std::nullopt);
    if (const std::optional<QString> notice = FactsNotice(name, read.problem()))
        AddChatLine(ToWire(*notice), false);
}

void SessionWindow::FactsChanged() {
    ShowCallouts();
    ShowRouteNote();
    // A ruler kept on the map is measured anew at the new scale.
    if (const std::optional<MapNote> ruler = map_->RulerNote(); ruler && ruler->from)
        map_->ShowRulerNote(MapNote{ruler->from, ruler->at, RulerText(*ruler->from, ruler->at)});
}

void SessionWindow::ShowCallouts() {
    const bool shown = window_.IsChecked(CommandId::ShowCallouts) && state_.facts;
    map_->ShowCallouts(shown ? state_.facts->callouts : std::vector<Callout>());
}

void SessionWindow::ShowRouteNote() {
    const std::optional<std::size_t> selected = edits_->Editor().SelectedLine();
    if (!selected) {
        map_->ShowRouteNote(std::nullopt);
        return;
    }
    std::vector<LineEntry> lines;
    lines.reserve(state_.scene.Lines().size());
    for (const SceneLine& line : state_.scene.Lines())
        lines.push_back(line.entry.value_or(LineEntry{}));
    const std::optional<RouteChain> chain = FindRouteChain(lines, *selected);
    if (!chain) {
        map_->ShowRouteNote(std::nullopt);
        return;
    }
    const LineEntry& line = lines[*selected];
    const QPoint middle((line.x1 + line.x2) / 2, (line.y1 + line.y2) / 2);
    const std::optional<double> scale = state_.facts ? state_.facts->scale : std::nullopt;
    map_->ShowRouteNote(MapNote{
        std::nullopt, middle, kartoplan::RouteText(Measure(chain->lengthPixels, scale, speeds_))});
}

QString SessionWindow::RulerText(QPoint from, QPoint to) const {
    const std::optional<double> scale = state_.facts ? state_.facts->scale : std::nullopt;
    return kartoplan::RulerText(
        Measure(PixelDistance({from.x(), from.y()}, {to.x(), to.y()}), scale, speeds_));
}

}  // namespace kartoplan
