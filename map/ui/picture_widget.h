#pragma once
// The map picture `img`: shows the canvas's picture at the view's zoom and reports the mouse in
// map pixels (it sits at view point (0, 0)). What a press or drag does belongs to the map tools.

#include <QWidget>

namespace kartoplan {

class MapCanvas;
class MapZoom;

class PictureWidget : public QWidget {
    Q_OBJECT
  public:
    PictureWidget(const MapCanvas& canvas, const MapZoom& zoom, QWidget* parent);

    // Takes the size of the map at the zoom.
    void FollowZoom();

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
    const MapCanvas& canvas_;
    const MapZoom& zoom_;
};

}  // namespace kartoplan
