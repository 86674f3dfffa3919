#pragma once
// The map picture `img`: shows the canvas's picture at the view's zoom and reports the mouse in
// map pixels (it sits at view point (0, 0)). What a press or drag does belongs to the map tools.

#include <QWidget>
#include <optional>
#include <vector>

#include "map/scenario_facts.h"
#include "map/ui/map_items.h"
#include "map/ui/map_notes.h"

namespace kartoplan {

class MapCanvas;
class MapZoom;

class PictureWidget : public QWidget {
    Q_OBJECT
  public:
    PictureWidget(const MapCanvas& canvas, const MapZoom& zoom, QWidget* parent);

    // Takes the size of the map at the zoom.
    void FollowZoom();
    // The selection's outline over the picture; none: nothing is selected.
    void ShowOutline(const std::optional<ItemOutline>& outline);
    // "Ortsnamen": the callouts drawn over the picture; none: nothing drawn.
    void ShowCallouts(std::vector<Callout> callouts);
    const std::vector<Callout>& Callouts() const { return callouts_; }
    // The ruler's note and the selected route's, each until replaced or hidden (none).
    void ShowRulerNote(const std::optional<MapNote>& note);
    void ShowRouteNote(const std::optional<MapNote>& note);
    const std::optional<MapNote>& RulerNote() const { return rulerNote_; }
    const std::optional<MapNote>& RouteNote() const { return routeNote_; }

  signals:
    void Pressed(Qt::MouseButton button, QPoint mapPoint);
    void Moved(Qt::MouseButtons buttons, QPoint mapPoint);
    void Released(Qt::MouseButton button, QPoint mapPoint);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    static constexpr int kHandleSize = 7;  // view pixels

    QPointF Centre(QPoint mapPoint) const;
    void PaintOutline(QPainter& painter) const;
    // The view's pixels the outline covers.
    QRect OutlineArea(const ItemOutline& outline) const;

    const MapCanvas& canvas_;
    const MapZoom& zoom_;
    std::optional<ItemOutline> outline_;
    std::vector<Callout> callouts_;
    std::optional<MapNote> rulerNote_;
    std::optional<MapNote> routeNote_;
};

}  // namespace kartoplan
