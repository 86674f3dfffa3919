#pragma once
// The map tools: what a press, drag or release on the map picture or on a position marker and
// a click on the tool column do. Every action only sends a request to the host; nothing on the
// map changes until it is relayed, except a dragged marker following the mouse and the rubber
// band of the line and text tools. Without the right to edit, or while a LogTrace replays,
// nothing happens and nothing is said. The tool "Messen" sends nothing and works always: a drag
// shows the ruler's line with its distance, kept until the next drag or another tool.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kartoplan {

class ItemEditor;
class MapView;
class PositionMarker;

enum class MapTool { Show, Position, Line, Text, Measure };

struct NewPosition {
    std::string name;  // without leading and trailing blanks
    bool isCT = true;
};

// What the tools need from the window around them. The dialogs run modally, so relayed
// messages are applied while they are open.
struct MapToolsHooks {
    std::function<void(std::string_view)> send;
    std::function<bool()> canEdit;
    std::function<bool()> replaying;
    std::function<MapTool()> selectedTool;
    std::function<int()> selectedLineKind;  // SelectedLineKind, 1 to 6
    std::function<std::optional<NewPosition>()> askNewPosition;
    std::function<std::optional<std::string>()> askText;  // as typed
    std::function<void()> openMarkerMenu;  // pmPos at the cursor, not waiting for a choice
    std::function<void(std::string_view)> playCue;
    std::function<QPoint()> cursorPos;  // on the screen
    // The ruler's label for a distance on the map, in map pixels.
    std::function<QString(QPoint from, QPoint to)> measureText;
};

class MapTools : public QObject {
    Q_OBJECT
  public:
    // With an item editor, the tool "Zeigen" selects and drags the lines and text markers it
    // takes, and points elsewhere.
    MapTools(MapView& map, MapToolsHooks hooks, ItemEditor* editor = nullptr,
             QObject* parent = nullptr);

    // A click on any button of the tool column.
    void tbtShowClick();
    // "Löschen" of the marker popup.
    void mnDeleteClick();

  private:
    void imgMouseDown(Qt::MouseButton button, QPoint at);
    void imgMouseMove(Qt::MouseButtons buttons, QPoint at);
    void imgMouseUp(Qt::MouseButton button, QPoint at);
    void MarkerMouseDown(PositionMarker* marker, Qt::MouseButton button);
    void MarkerMouseMove(PositionMarker* marker, Qt::MouseButtons buttons);
    void MarkerMouseUp(PositionMarker* marker, Qt::MouseButton button);

    bool MayAct() const { return hooks_.canEdit() && !hooks_.replaying(); }
    bool DrawingTool() const;
    void DrawRubberBand(QPoint to);
    void EraseRubberBand();
    QPoint CursorInMap() const;
    void ShowRuler(QPoint to);

    MapView& map_;
    MapToolsHooks hooks_;
    ItemEditor* editor_;

    QPoint downPoint_;  // DownPoint
    // RubberEnd: the end of the rubber band now on the picture, none when none is. The band
    // keeps the DownPoint it was drawn from; a press of another button while drawing moves
    // DownPoint but not the band already there.
    std::optional<QPoint> rubberEnd_;
    bool drawing_ = false;                    // Drawing
    bool measuring_ = false;                  // a drag of "Messen" goes on
    bool markerMoved_ = false;                // MarkerMoved
    QPointer<PositionMarker> pressedMarker_;  // PressedMarker; null once destroyed
};

}  // namespace kartoplan
