#include "map/ui/map_tools.h"

#include <algorithm>
#include <utility>

#include "map/tool_messages.h"
#include "map/ui/item_editor.h"
#include "map/ui/map_view.h"
#include "map/ui/position_marker.h"

namespace kartoplan {
namespace {

MapPoint ToMapPoint(QPoint at) {
    return {at.x(), at.y()};
}

}  // namespace

MapTools::MapTools(MapView& map, MapToolsHooks hooks, ItemEditor* editor, QObject* parent)
    : QObject(parent), map_(map), hooks_(std::move(hooks)), editor_(editor) {
    connect(&map_, &MapView::PictureMousePressed, this, &MapTools::imgMouseDown);
    connect(&map_, &MapView::PictureMouseMoved, this, &MapTools::imgMouseMove);
    connect(&map_, &MapView::PictureMouseReleased, this, &MapTools::imgMouseUp);
    connect(&map_, &MapView::MarkerMousePressed, this, &MapTools::MarkerMouseDown);
    connect(&map_, &MapView::MarkerMouseMoved, this, &MapTools::MarkerMouseMove);
    connect(&map_, &MapView::MarkerMouseReleased, this, &MapTools::MarkerMouseUp);
}

// A marker created later takes the mouse unless a replay runs, whatever tool is down, until
// the next click here.
void MapTools::tbtShowClick() {
    if (hooks_.selectedTool() != MapTool::Measure) {
        measuring_ = false;
        map_.ShowRulerNote(std::nullopt);
    }
    if (!MayAct())
        return;
    hooks_.playCue("_click");
    const MapTool tool = hooks_.selectedTool();
    map_.SetMarkersTakeMouse(tool == MapTool::Show || tool == MapTool::Position);
    if (editor_ != nullptr && tool != MapTool::Show)
        editor_->Deselect();
}

void MapTools::mnDeleteClick() {
    if (!MayAct())
        return;
    // The marker may have gone with a relayed message while the popup was open: then it is
    // null, or already out of the view's list and only waiting for its deletion.
    PositionMarker* marker = pressedMarker_.data();
    const auto& markers = map_.Markers();
    if (marker == nullptr || std::find(markers.begin(), markers.end(), marker) == markers.end())
        return;
    hooks_.send(RemoveObjectMessage(marker->Id()));
}

void MapTools::imgMouseDown(Qt::MouseButton button, QPoint at) {
    downPoint_ = at;
    if (editor_ != nullptr && hooks_.selectedTool() == MapTool::Show && editor_->Press(button, at))
        return;
    if (hooks_.selectedTool() == MapTool::Measure) {
        measuring_ = button == Qt::LeftButton;
        if (measuring_)
            ShowRuler(at);
        return;
    }
    if (!MayAct() || button != Qt::LeftButton)
        return;
    switch (hooks_.selectedTool()) {
        case MapTool::Show:
            hooks_.send(SetPointerMessage(ToMapPoint(at)));
            break;
        case MapTool::Position:
            // DownPoint still holds this press when the dialog closes: the window takes no
            // mouse input meanwhile.
            // Relayed messages are applied meanwhile and may have taken the right away.
            if (const std::optional<NewPosition> position = hooks_.askNewPosition();
                position && MayAct())
                hooks_.send(
                    AddObjectMessage(ToMapPoint(downPoint_), position->name, position->isCT));
            break;
        case MapTool::Measure:  // taken above
            break;
        case MapTool::Line:
        case MapTool::Text:
            // A band left by a release that never arrived goes before the new one starts.
            EraseRubberBand();
            drawing_ = true;
            break;
    }
}

void MapTools::imgMouseMove(Qt::MouseButtons buttons, QPoint at) {
    if (measuring_ && buttons.testFlag(Qt::LeftButton)) {
        ShowRuler(at);
        return;
    }
    if (!buttons.testFlag(Qt::LeftButton) || !MayAct())
        return;
    if (editor_ != nullptr && editor_->Dragging()) {
        editor_->Move(at);
        return;
    }
    if (hooks_.selectedTool() == MapTool::Show) {
        hooks_.send(SetPointerMessage(ToMapPoint(at)));
        return;
    }
    if (DrawingTool() && drawing_) {
        EraseRubberBand();
        DrawRubberBand(at);
    }
}

void MapTools::imgMouseUp(Qt::MouseButton button, QPoint at) {
    if (measuring_ && button == Qt::LeftButton) {
        measuring_ = false;
        ShowRuler(at);
        return;
    }
    if (editor_ != nullptr && editor_->Dragging()) {
        if (button == Qt::LeftButton)
            editor_->Release(at);
        return;
    }
    if (hooks_.replaying() || !DrawingTool() || !drawing_)
        return;
    drawing_ = false;
    EraseRubberBand();
    if (at == downPoint_)
        return;
    const MapPoint from = ToMapPoint(downPoint_);
    if (hooks_.selectedTool() == MapTool::Text) {
        if (const std::optional<std::string> text = hooks_.askText(); text && MayAct())
            hooks_.send(DrawTextMessage(*text, from, ToMapPoint(at), hooks_.selectedLineKind()));
        return;
    }
    hooks_.send(DrawLineMessage(from, ToMapPoint(at), hooks_.selectedLineKind()));
}

void MapTools::MarkerMouseDown(PositionMarker* marker, Qt::MouseButton button) {
    pressedMarker_ = marker;
    markerMoved_ = false;
    if (button == Qt::RightButton && MayAct())
        hooks_.openMarkerMenu();
}

void MapTools::MarkerMouseMove(PositionMarker* marker, Qt::MouseButtons buttons) {
    if (!buttons.testFlag(Qt::LeftButton) || !MayAct())
        return;
    if (map_.PlaceMarker(marker, CursorInMap()))
        markerMoved_ = true;
}

void MapTools::MarkerMouseUp(PositionMarker* marker, Qt::MouseButton) {
    // Cleared whether or not the move goes out, so a drag cut short cannot send later.
    const bool moved = std::exchange(markerMoved_, false);
    if (!moved || !MayAct())
        return;
    hooks_.send(MoveObjectMessage(marker->Id(), ToMapPoint(CursorInMap())));
}

bool MapTools::DrawingTool() const {
    const MapTool tool = hooks_.selectedTool();
    return tool == MapTool::Line || tool == MapTool::Text;
}

void MapTools::DrawRubberBand(QPoint to) {
    rubberEnd_ = to;
    map_.ShowRubberBand(downPoint_, to);
}

void MapTools::EraseRubberBand() {
    if (!rubberEnd_)
        return;
    map_.HideRubberBand();
    rubberEnd_.reset();
}

void MapTools::ShowRuler(QPoint to) {
    map_.ShowRulerNote(MapNote{downPoint_, to, hooks_.measureText(downPoint_, to)});
}

// The scroll area moves the view, so the visible client place plus the scroll offsets is where
// the cursor lies in it; the view's zoom turns that into map pixels.
QPoint MapTools::CursorInMap() const {
    return map_.MapPointAt(hooks_.cursorPos());
}

}  // namespace kartoplan
