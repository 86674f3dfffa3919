#pragma once
// One position on the map: the side picture with the name, above the map picture. It carries
// the position's id; its name is also its tooltip. While it takes no mouse input a press goes
// through to the map picture beneath (the widget stays enabled, so it is not painted grey).

#include <QImage>
#include <QWidget>

namespace kartoplan {

class PositionMarker : public QWidget {
    Q_OBJECT
  public:
    PositionMarker(int id, const QString& name, bool isCT, QWidget* parent);

    int Id() const { return id_; }
    const QString& Name() const { return name_; }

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
    QImage picture_;
};

}  // namespace kartoplan
