#pragma once
// The content of the map area `scb`: the map picture `img` with its lines and text markers,
// the pointer above it and the position markers above both, later markers on top. Everything
// is placed in map coordinates; the scroll area around it does the scrolling. The view only
// shows what the client's handler tells it and reports the mouse to the map tools.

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

    const MapCanvas& Canvas() const { return canvas_; }

    // The scenario picture. ShowScenario draws it onto Backdrop, repaints the map picture from
    // there and shows it; the lines and markers are the caller's to clear beforehand.
    void ShowScenario(const DecodedPicture& picture);
    void HidePicture();
    bool PictureShown() const;

    // Lines and text markers, in the order received. Additions paint on top of the picture
    // (a snapshot in one go); removals repaint it from Backdrop and report whether anything
    // was removed.
    void AddLine(const MapLine& line);
    void AddLines(std::span<const MapLine> lines);
    void AddText(const MapText& text);
    void AddTexts(std::span<const MapText> texts);
    bool RemoveLastLine();
    bool RemoveLastText();
    bool ClearLines();
    bool ClearTexts();
    void RedrawMap();
    // The shown lists after a removal, repainted from Backdrop in one go.
    void ReplaceItems(std::vector<MapLine> lines, std::vector<MapText> texts);
    // The rubber band of the line and text tools; inverting the same line again restores it.
    void InvertLine(QPoint from, QPoint to);

    // "Linien anzeigen", "Positionen anzeigen", "Textmarkierungen anzeigen".
    void SetShowLines(bool show);
    void SetShowPositions(bool show);
    void SetShowTexts(bool show);
    bool ShowPositions() const { return showPositions_; }

    // Position markers, in creation order. A new marker is placed with its centre one pixel
    // right of where a move would put it; it takes the mouse unless told otherwise (a replay).
    PositionMarker* AddPositionMarker(int id, QPoint at, const QString& name, bool isCT,
                                      bool takesMouse);
    // The first marker, in creation order, with the id; nullptr when none has it.
    PositionMarker* FindMarker(int id) const;
    bool MoveMarker(int id, QPoint at);
    // The placement rule of a move, also for a marker dragged by hand; false when it stayed.
    bool PlaceMarker(PositionMarker* marker, QPoint at);
    bool RemoveMarker(int id);
    void RemoveMarkerAt(std::size_t index);
    void RemoveAllMarkers();
    // The tool buttons' sweep: markers take the mouse only with "Zeigen" and "Position".
    void SetMarkersTakeMouse(bool takes);
    const std::vector<PositionMarker*>& Markers() const { return markers_; }

    // The pointer: shown with its tip at the point; hidden only by the local reset.
    void PlacePointer(QPoint tip);
    void HidePointer();
    bool PointerShown() const;
    QPoint PointerTip() const;

    // The local reset: lines and text markers gone, picture emptied and hidden, pointer hidden,
    // markers destroyed. Backdrop keeps the last scenario.
    void Reset();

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
