#pragma once
// One position on the map: the side picture with the name, above the map picture, drawn at the
// screen's resolution (the zoom's composition scale, as the map picture). It carries
// the position's id; its name is also its tooltip. While it takes no mouse input a press goes
// through to the map picture beneath (the widget stays enabled, so it is not painted grey).

#include <QImage>
#include <QWidget>

namespace kartoplan {

class MapZoom;

class PositionMarker : public QWidget {
    Q_OBJECT
  public:
    PositionMarker(int id, const QString& name, bool isCT, const MapZoom& zoom, QWidget* parent);

    int Id() const { return id_; }
    const QString& Name() const { return name_; }

    // The top-left corner in map pixels, and the marker's size and picture there.
    QPoint Corner() const { return corner_; }
    QSize MapSize() const { return picture_.size(); }
    const QImage& MapPicture() const { return picture_; }
    void PlaceCorner(QPoint corner);
    // Takes the size and place of the marker at the zoom.
    void FollowZoom();

    void SetTakesMouse(bool takes);
    bool TakesMouse() const;

  signals:
    void Pressed(PositionMarker* marker, Qt::MouseButton button);
    void Moved(PositionMarker* marker, Qt::MouseButtons buttons);
    void Released(PositionMarker* marker, Qt::MouseButton button);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int id_;
    QString name_;
    bool isCT_;
    const MapZoom& zoom_;
    QPoint corner_;
    QImage picture_;  // one pixel per map pixel
    QImage shown_;    // at the resolution it was last painted at
    double shownScale_ = 1.0;
};

}  // namespace kartoplan
