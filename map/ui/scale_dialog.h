#pragma once
// Asked after a picture is imported: its scale, measured by two clicks and a known distance.
// "Übernehmen" with marks that give no scale in range says why and keeps the dialog open;
// "Überspringen" leaves the map without a scale.

#include <QDialog>
#include <QImage>
#include <optional>

class QLabel;
class QPushButton;

namespace kartoplan {

class ScalePicker;

class ScaleDialog : public QDialog {
    Q_OBJECT
  public:
    // `picture`: as the map shows it, 896 x 672.
    explicit ScaleDialog(const QImage& picture, QWidget* parent = nullptr);

    // Game units per map pixel; set when the dialog was accepted.
    std::optional<double> Scale() const { return scale_; }

  private:
    void Take();

    ScalePicker* picker_;
    QLabel* problem_;
    std::optional<double> scale_;
};

}  // namespace kartoplan
