#pragma once
// The content of the map area `scb`: the map picture `img` with its lines and text markers,
// the pointer above it and the position markers above both, later markers on top. Everything
// is placed in map coordinates and shown at the view's zoom (MapZoom); the scroll area around it
// does the scrolling. The view only shows what the scene presenter tells it and reports the
// mouse to the map tools in map pixels.

#include <QWidget>
#include <optional>
#include <span>
#include <vector>

#include "map/plan.h"
#include "map/scenario_facts.h"
#include "map/ui/map_canvas.h"
#include "map/ui/map_items.h"
#include "map/ui/map_notes.h"
#include "map/ui/map_zoom.h"
#include "pictures/jpeg_picture.h"

namespace kartoplan {

class GlideOverlay;
class StillOverlay;
class PictureWidget;
class PointerWidget;
class PositionMarker;

// Where a new position marker's top-left corner goes for its map point: its centre one pixel
// right of where a move would put it.
QPoint NewMarkerCorner(QPoint at);

class MapView : public QWidget {
    Q_OBJECT
  public:
    explicit MapView(QWidget* parent = nullptr);

    const MapZoom& Zoom() const { return zoom_; }
    // Resizes the view and everything on it; a new composition scale asks for the items again
    // (ScaleChanged) and composes the picture once.
    void SetZoom(MapZoom zoom);
    // Composes the picture at the zoom's scale from these items, the ones it shows now.
    void RescaleItems(std::span<const MapLine> lines, std::span<const MapText> texts);
    const MapCanvas& Canvas() const { return canvas_; }
    bool PictureShown() const;
    // The board at the map's own size, one pixel per map pixel at every zoom and on every
    // screen, as it is saved and copied: the picture with its lines and labels (black while it
    // is hidden), the pointer and the shown position markers on top, the callouts shown over
    // all, never the outline or the notes of "Messen".
    QImage PictureAtMapSize() const;

    // The map pixel under a point on the screen.
    QPoint MapPointAt(QPoint globalPos) const;
    // Where the pointer's tip is, in map pixels; none while it is hidden.
    std::optional<QPoint> PointerTip() const;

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
    // The outline of the selected item, over the picture and never in it; none: no selection.
    void ShowOutline(const std::optional<ItemOutline>& outline);
    // Over the picture and never in it (map_notes.h): "Ortsnamen" (none: hidden), the ruler of
    // the tool "Messen" and the selected route's length, each until replaced or hidden.
    void ShowCallouts(std::vector<Callout> callouts);
    void ShowRulerNote(const std::optional<MapNote>& note);
    void ShowRouteNote(const std::optional<MapNote>& note);
    // What they show now.
    const std::optional<MapNote>& RulerNote() const;
    const std::optional<MapNote>& RouteNote() const;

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

    // The glide from another phase's board (its positions and pointer, and the picture shown
    // for it until now) to the one on the view now. A mouse press on the map, a zoom or the
    // next glide ends it early; either way the view then shows its own board.
    void StartGlide(const Plan& from, const Plan& to, QImage fromPicture);
    bool Gliding() const;

    // Another board's picture (at the map's size) over the view, taking the mouse, until
    // hidden; the view's own board goes on changing underneath. No glide shows meanwhile.
    void ShowStill(QImage board);
    void HideStill();
    bool StillShown() const;

  signals:
    void ScaleChanged();
    void PictureShownChanged();
    void PointerChanged();
    void PictureMousePressed(Qt::MouseButton button, QPoint mapPoint);
    void PictureMouseMoved(Qt::MouseButtons buttons, QPoint mapPoint);
    void PictureMouseReleased(Qt::MouseButton button, QPoint mapPoint);
    void MarkerMousePressed(PositionMarker* marker, Qt::MouseButton button);
    void MarkerMouseMoved(PositionMarker* marker, Qt::MouseButtons buttons);
    void MarkerMouseReleased(PositionMarker* marker, Qt::MouseButton button);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Repaint(QRect mapArea);
    void FollowScreen();
    void DestroyMarker(PositionMarker* marker);

    MapZoom zoom_;
    MapCanvas canvas_;
    PictureWidget* picture_;
    PointerWidget* pointer_;
    GlideOverlay* glide_;
    StillOverlay* still_;
    std::vector<PositionMarker*> markers_;
    bool showPositions_ = true;
};

}  // namespace kartoplan
