#pragma once
// The map area `scb`: the scroll area around the map view. It zooms (Ctrl + wheel around the
// cursor, the zoom commands around the middle), pans with the middle button, with Space held
// and the left button, and with the scroll bars, fits the whole map when it grows beyond the map
// (in either direction) while nobody zoomed by hand, shows no scroll bars while no scenario picture
// is shown, and keeps the pointer in sight: an arrow at the edge points at a pointer outside the
// visible part, and "Dem Zeiger folgen" scrolls to it.

#include <QPoint>
#include <QScrollArea>
#include <optional>

class QLabel;
class QPushButton;

#include "map/ui/map_zoom.h"

namespace kartoplan {

class MapView;

class MapArea final : public QScrollArea {
    Q_OBJECT
  public:
    explicit MapArea(QWidget* parent = nullptr);

    // The map view as the area's widget; any other widget shows as it is.
    void SetMapWidget(QWidget* widget);

    // By hand: the zoom is then kept when the area grows.
    void ZoomIn();
    void ZoomOut();
    void SetZoomByHand(MapZoom zoom);
    // "An Fenster anpassen": the whole map inside the area.
    void Fit();
    void SetFollowPointer(bool follow);

    // The round time of the phase shown, in the top corner over the map; empty: none.
    void ShowRoundTime(const QString& time);

    // The bar over the map while another phase than the live one shows ("Eigene Ansicht"):
    // its text, a click on it chooses BackToLiveChosen; empty: no bar.
    void ShowOwnViewBar(const QString& text);

    // The visible part of the map, in map pixels.
    QRect VisibleMapRect() const;

  signals:
    // A zoom chosen by hand, to be kept for the next start.
    void ZoomChosen(double factor);
    void BackToLiveChosen();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Space over the map, and a left drag while it is held.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void StartPan(QPoint at);
    void PanTo(QPoint at);
    void EndPan();
    // Space pans only where it types nothing: over the map, with the keyboard's focus in no
    // text field that holds text (a leading space of a chat line means nothing).
    bool SpaceMayPan() const;
    // Keeps the map point under `anchor` (a viewport point) where it is.
    void ApplyZoom(MapZoom zoom, QPoint anchor);
    void FollowPicture();
    void FollowPointer();
    void PlaceArrow();
    void PlaceOwnViewBar();

    MapView* map_ = nullptr;
    QWidget* arrow_;
    QLabel* roundTime_;
    QPushButton* ownViewBar_;
    bool zoomedByHand_ = false;
    bool follow_ = false;
    std::optional<QPoint> panFrom_;
    bool spaceHeld_ = false;
};

}  // namespace kartoplan
