#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <array>
#include <utility>

#include "app/main_window.h"
#include "app/session_window.h"
#include "map/ui/map_tools.h"
#include "map/ui/new_position_dialog.h"
#include "map/ui/text_marker_dialog.h"
#include "platform/text/qt_text.h"

// The map tools of the session window: the tool column read as the tools' choice, the dialogs
// they open and the popup of a marker.

namespace kartoplan {
namespace {

QString DownButton(const QActionGroup& group) {
    const QAction* down = group.checkedAction();
    return down != nullptr ? down->objectName() : QString();
}

MapTool ToolOf(const QActionGroup& tools) {
    const QString down = DownButton(tools);
    if (down == QLatin1String("tbtPos"))
        return MapTool::Position;
    if (down == QLatin1String("tbtLine"))
        return MapTool::Line;
    if (down == QLatin1String("tbtText"))
        return MapTool::Text;
    return MapTool::Show;
}

// SelectedLineKind: the colour buttons stand for the LineKinds 1 to 6 in this order.
int LineKindOf(const QActionGroup& kinds) {
    static constexpr std::array<const char*, 6> kButtons = {"tbtBlue", "tbtGreen", "tbtLila",
                                                            "tbtRed",  "tbtWhite", "tbtYellow"};
    const QString down = DownButton(kinds);
    for (std::size_t i = 0; i < kButtons.size(); ++i)
        if (down == QLatin1String(kButtons[i]))
            return static_cast<int>(i) + 1;
    return 6;
}

}  // namespace

void SessionWindow::CreateMapTools() {
    MapToolsHooks hooks;
    hooks.send = [this](std::string_view message) { session_.Send(message); };
    hooks.canEdit = [this] { return state_.CanEdit(); };
    hooks.replaying = [this] { return state_.replaying || trace_.Replaying(); };
    hooks.selectedTool = [this] { return ToolOf(*window_.ToolButtons()); };
    hooks.selectedLineKind = [this] { return LineKindOf(*window_.LineKindButtons()); };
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
    hooks.openMarkerMenu = [this] { window_.pmPos()->popup(QCursor::pos()); };
    hooks.playCue = [this](std::string_view name) { PlayCue(name); };
    hooks.cursorPos = [] { return QCursor::pos(); };
    tools_ = new MapTools(*map_, std::move(hooks), this);
    connect(window_.ToolButtons(), &QActionGroup::triggered, tools_, &MapTools::tbtShowClick);
    connect(window_.LineKindButtons(), &QActionGroup::triggered, tools_, &MapTools::tbtShowClick);
}

}  // namespace kartoplan
