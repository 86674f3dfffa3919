/*
 * Lets the user measure a scale from two clicks and a typed distance. ScalePicture holds the marks
 * and emits MarksChanged after each left click, on which ScalePicker refreshes its pixel count.
 * Nothing is computed from the distance until Measure is called; it then checks the inputs one
 * after another and returns either a scale or the text of the first problem.
 */
#include "map/ui/scale_picker.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "map/scenario_facts.h"
#include "map/ui/map_items.h"

namespace kartoplan {
namespace {

// Straight distance between the two marks, such as 5 for marks 3 apart across and 4 down; 0 while
// one is missing.
double PixelLength(const std::vector<QPoint>& marks) {
    if (marks.size() < 2)
        return 0;
    const QPoint d = marks[1] - marks[0];
    return std::hypot(double(d.x()), double(d.y()));
}

}  // namespace

// Also used where a scale is typed rather than measured, so both ways keep the same limits.
std::optional<QString> ScaleRangeProblem(double scale) {
    if (IsScaleInRange(scale))
        return std::nullopt;
    const QLocale locale;
    return QCoreApplication::translate("ScalePicker",
                                       "Der Maßstab %1 Einheiten je Pixel liegt nicht zwischen %2 "
                                       "und %3.")
        .arg(locale.toString(scale, 'g', 4), locale.toString(kMinScale),
             locale.toString(kMaxScale));
}

ScalePicture::ScalePicture(const QImage& picture, QWidget* parent)
    : QWidget(parent), picture_(picture) {
    setObjectName(QStringLiteral("pic_scale"));
    // The widget has the map's own size, so a click's position needs no conversion to map pixels.
    setFixedSize(kMapWidth, kMapHeight);
    setCursor(Qt::CrossCursor);
}

void ScalePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(QPoint(0, 0), picture_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::yellow, 2));
    if (marks_.size() == 2)
        painter.drawLine(marks_[0], marks_[1]);
    for (const QPoint& mark : marks_) {
        painter.drawLine(mark - QPoint(6, 0), mark + QPoint(6, 0));
        painter.drawLine(mark - QPoint(0, 6), mark + QPoint(0, 6));
    }
}

void ScalePicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (marks_.size() == 2)
        marks_.clear();
    marks_.push_back(event->position().toPoint());
    update();
    emit MarksChanged();
}

ScalePicker::ScalePicker(const QImage& picture, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* hint = new QLabel(
        tr("Zwei Punkte auf dem Bild anklicken, deren Entfernung im Spiel bekannt ist, und die "
           "Entfernung eingeben."),
        this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    picture_ = new ScalePicture(picture, this);
    layout->addWidget(picture_);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Entfernung in Einheiten:"), this));
    distance_ = new QDoubleSpinBox(this);
    distance_->setObjectName(QStringLiteral("spn_distance"));
    // The box starts at 0, which Measure takes as no distance entered.
    distance_->setRange(0, 100000);
    distance_->setDecimals(1);
    row->addWidget(distance_);
    pixels_ = new QLabel(this);
    pixels_->setObjectName(QStringLiteral("lbl_pixels"));
    row->addWidget(pixels_, 1);
    layout->addLayout(row);
    connect(picture_, &ScalePicture::MarksChanged, this, &ScalePicker::ShowMarks);
    // Called once by hand, because the label has to show 0 of 2 points before the first click.
    ShowMarks();
}

void ScalePicker::ShowMarks() {
    const std::size_t marks = picture_->Marks().size();
    pixels_->setText(marks < 2
                         ? tr("%1 von 2 Punkten gewählt").arg(marks)
                         : tr("%1 Pixel auf der Karte")
                               .arg(QLocale().toString(PixelLength(picture_->Marks()), 'f', 1)));
}

ScalePicker::Measured ScalePicker::Measure() const {
    const double pixels = PixelLength(picture_->Marks());
    if (picture_->Marks().size() < 2)
        return {std::nullopt, tr("Bitte zwei Punkte auf dem Bild anklicken.")};
    // Marks are whole pixels, so a length under 1 means the same point twice; this also keeps the
    // division below from dividing by zero.
    if (pixels < 1)
        return {std::nullopt, tr("Die beiden Punkte liegen aufeinander.")};
    if (distance_->value() <= 0)
        return {std::nullopt, tr("Bitte die Entfernung zwischen den Punkten eingeben.")};
    // 500 units between marks 250 pixels apart give 2 units per pixel.
    const double scale = distance_->value() / pixels;
    if (const std::optional<QString> problem = ScaleRangeProblem(scale))
        return {std::nullopt, *problem};
    return {scale, {}};
}

}  // namespace kartoplan
