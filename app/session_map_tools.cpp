#include <QCursor>
#include <utility>

#include "app/board_edits.h"
#include "app/session_window.h"
#include "map/ui/item_editor.h"
#include "map/ui/map_tools.h"
#include "map/ui/new_position_dialog.h"
#include "map/ui/text_marker_dialog.h"
#include "platform/text/qt_text.h"

// The map tools of the session window: the tool column read as the tools' choice, the dialogs
// they open, the popup of a marker, and the edits of single items.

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
    tools_ = new MapTools(*map_, std::move(hooks), &edits_->Editor(), this);
    connect(&window_, &TfrmMain::ToolClicked, tools_, &MapTools::tbtShowClick);
    connect(&window_, &TfrmMain::MarkerDeleteChosen, tools_, &MapTools::mnDeleteClick);
}

}  // namespace kartoplan
