#pragma once
// Measuring a map's scale: the picture at its map size, where two clicks mark the ends of a
// known distance, and the distance in game units typed beside it. A third click starts anew.

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QDoubleSpinBox;
class QLabel;

namespace kartoplan {

// Why `scale` (game units per map pixel) cannot be a map's scale; nothing when it can.
std::optional<QString> ScaleRangeProblem(double scale);

// The picture with the two marks; clicks are map pixels.
class ScalePicture : public QWidget {
    Q_OBJECT
  public:
    explicit ScalePicture(const QImage& picture, QWidget* parent = nullptr);
    const std::vector<QPoint>& Marks() const { return marks_; }

  signals:
    void MarksChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QImage picture_;
    std::vector<QPoint> marks_;
};

// The picture, a hint and the distance's spin box, laid out one above the other.
class ScalePicker : public QWidget {
    Q_OBJECT
  public:
    explicit ScalePicker(const QImage& picture, QWidget* parent = nullptr);

    // The scale the marks and the distance give, or why they give none.
    struct Measured {
        std::optional<double> scale;
        QString problem;
    };
    Measured Measure() const;
    // The points clicked, the latest last.
    const std::vector<QPoint>& Marks() const { return picture_->Marks(); }

  private:
    void ShowMarks();

    ScalePicture* picture_;
    QDoubleSpinBox* distance_;
    QLabel* pixels_;
};

}  // namespace kartoplan
