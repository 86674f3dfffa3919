/*
 * Wraps a ScalePicker in a dialog with a line for problems and two buttons. Take asks the picker
 * to measure and accepts the dialog only with a valid scale; rejecting it leaves `scale_` empty.
 */
#include "map/ui/scale_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "map/ui/scale_picker.h"

namespace kartoplan {

ScaleDialog::ScaleDialog(const QImage& picture, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Maßstab der Karte"));
    auto* layout = new QVBoxLayout(this);
    picker_ = new ScalePicker(picture, this);
    layout->addWidget(picker_);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("lbl_problem"));
    problem_->setStyleSheet(QStringLiteral("color: #c00000"));
    layout->addWidget(problem_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* take = buttons->addButton(tr("Übernehmen"), QDialogButtonBox::AcceptRole);
    take->setObjectName(QStringLiteral("btnTake"));
    QPushButton* skip = buttons->addButton(tr("Überspringen"), QDialogButtonBox::RejectRole);
    skip->setObjectName(QStringLiteral("btnSkip"));
    layout->addWidget(buttons);
    // Connected to Take, not straight to accept, so that the dialog does not close before the
    // marks have been checked.
    connect(take, &QPushButton::clicked, this, &ScaleDialog::Take);
    connect(skip, &QPushButton::clicked, this, &QDialog::reject);
}

void ScaleDialog::Take() {
    const ScalePicker::Measured measured = picker_->Measure();
    if (!measured.scale) {
        problem_->setText(measured.problem);
        return;
    }
    // Set before accept, since its signals may lead a caller to read Scale at once.
    scale_ = measured.scale;
    accept();
}

}  // namespace kartoplan
