#pragma once
// The content of the map area `scb`: the map picture `img` with its lines and text markers,
// the pointer above it and the position markers above both, later markers on top. Everything
// is placed in map coordinates; the scroll area around it does the scrolling. The view only
// shows what the scene presenter tells it and reports the mouse to the map tools.

#include <QWidget>
#include <span>
#include <vector>

#include "map/jpeg_picture.h"
#include "map/ui/map_canvas.h"
#include "map/ui/map_items.h"

namespace kartoplan {

class PictureWidget;
class PointerWidget;
class PositionMarker;

class MapView : public QWidget {
    Q_OBJECT
  public:
    explicit MapView(QWidget* parent = nullptr);

    // The scenario picture onto Backdrop; shown with the next RedrawItems.
    void LoadBackdrop(const DecodedPicture& picture);
    void ShowPicture();
    void HidePicture();

    // The picture from Backdrop with these items, or the items painted on top.
    void RedrawItems(std::span<const MapLine> lines, std::span<const MapText> texts);
    void AddItems(std::span<const MapLine> lines, std::span<const MapText> texts);
    // The rubber band of the line and text tools, on top of every change until hidden.
    void ShowRubberBand(QPoint from, QPoint to);
    void HideRubberBand();

    // "Positionen anzeigen".
    void SetShowPositions(bool show);

    // Position markers, in creation order. A new marker is placed with its centre one pixel
    // right of where a move would put it.
    void AddPositionMarker(int id, QPoint at, const QString& name, bool isCT, bool takesMouse);
    // The placement rule of a move, also for a marker dragged by hand; false when it stayed.
    bool PlaceMarker(PositionMarker* marker, QPoint at);
    void RemoveMarkerAt(std::size_t index);
    void RemoveAllMarkers();
    // The tool buttons' sweep: markers take the mouse only with "Zeigen" and "Position".
    void SetMarkersTakeMouse(bool takes);
    const std::vector<PositionMarker*>& Markers() const { return markers_; }

    // The pointer: shown with its tip at the point, until hidden.
    void PlacePointer(QPoint tip);
    void HidePointer();

  signals:
    void PictureMousePressed(Qt::MouseButton button, QPoint mapPoint);
    void PictureMouseMoved(Qt::MouseButtons buttons, QPoint mapPoint);
    void PictureMouseReleased(Qt::MouseButton button, QPoint mapPoint);
    void MarkerMousePressed(PositionMarker* marker, Qt::MouseButton button);
    void MarkerMouseMoved(PositionMarker* marker, Qt::MouseButtons buttons);
    void MarkerMouseReleased(PositionMarker* marker, Qt::MouseButton button);

  private:
    void Repaint(QRect area);
    void DestroyMarker(PositionMarker* marker);

    MapCanvas canvas_;
    PictureWidget* picture_;
    PointerWidget* pointer_;
    std::vector<PositionMarker*> markers_;
    bool showPositions_ = true;
};

}  // namespace kartoplan
