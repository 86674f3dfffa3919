#pragma once
// A board that is not the scene's, shown as a picture over the whole map view ("Eigene
// Ansicht"): it takes every mouse press, so nothing under it is edited, while the view's own
// widgets go on following the scene underneath.

#include <QImage>
#include <QWidget>

namespace kartoplan {

class StillOverlay final : public QWidget {
  public:
    explicit StillOverlay(QWidget* parent);

    // At the map's size; shown scaled to the view.
    void Show(QImage board);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QImage board_;
};

}  // namespace kartoplan
