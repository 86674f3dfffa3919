#pragma once
// The pointer `img_pointer`: a 16 x 16 arrow (at the view's zoom) whose tip marks a map point.
// It takes no mouse
// input. Placements arriving faster than the screen refreshes are coalesced: the first one
// moves the arrow at once, later ones within the same frame only the last of them, at the
// frame's end, so a flood of pointer messages never queues repaints.

#include <QPoint>
#include <QTimer>
#include <QWidget>

namespace kartoplan {

class MapZoom;

class PointerWidget : public QWidget {
    Q_OBJECT
  public:
    PointerWidget(const MapZoom& zoom, QWidget* parent);

    // Shows the pointer with its tip at the map point.
    void PlaceAt(QPoint tip);
    // Where the tip is (or was last), in map pixels.
    QPoint Tip() const { return tip_; }
    // Takes the size and place of the arrow at the zoom.
    void FollowZoom();
    // Hidden until the next placement; a placement still waiting is dropped.
    void Withdraw();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void ApplyPending();
    void MoveToTip();

    const MapZoom& zoom_;
    QPoint tip_;
    bool pending_ = false;
    QTimer frame_;
};

}  // namespace kartoplan
