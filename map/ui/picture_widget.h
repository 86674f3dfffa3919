#pragma once
// The map picture `img`: shows the canvas's picture and reports the mouse in map coordinates
// (it sits at map point (0, 0)). What a press or drag does belongs to the map tools.

#include <QImage>
#include <QWidget>

namespace kartoplan {

class PictureWidget : public QWidget {
    Q_OBJECT
  public:
    PictureWidget(const QImage& picture, QWidget* parent);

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
    const QImage& picture_;
};

}  // namespace kartoplan
