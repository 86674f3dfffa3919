/*
 * Runs a modal dialog that hands out a scenario name only after the rules have taken it. Ok passes
 * the trimmed text to ScenarioNameRefusal; a refusal is shown and the focus returns to the field,
 * otherwise the dialog closes and AskScenarioName reads the name from it.
 */
#include "map/ui/scenario_name_dialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "map/ui/scenario_name.h"
#include "platform/text/character_rules.h"
#include "platform/ui/error_box.h"

namespace kartoplan {

TfrmSceneName::TfrmSceneName(const QString& proposed, QWidget* parent)
    : FixedDialog(tr("Szenario importieren"), {353, 87}, parent) {
    AddLabel(tr("Name:"), {12, 15});
    // The field is given the length and the refused characters, but an empty name or a leading dot
    // comes to light only at Ok.
    edi_name_ =
        AddEdit(QStringLiteral("edi_name"), {56, 12, 285, 21},
                static_cast<int>(kMaxNewScenarioNameBytes), kRefusedInScenarioNames.toString());
    edi_name_->setText(proposed);
    edi_name_->selectAll();
    AddBevel({4, 44}, 345);
    btnOk_ = AddButton(QStringLiteral("btnOk"), tr("Ok"), {200, 56, 69, 23}, true);
    btnOk_->setDefault(true);
    btnCancel_ = AddButton(QStringLiteral("btnCancel"), tr("Abbrechen"), {276, 56, 69, 23}, false);

    setTabOrder(edi_name_, btnOk_);
    setTabOrder(btnOk_, btnCancel_);

    connect(btnOk_, &QPushButton::clicked, this, &TfrmSceneName::btnOkClick);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    edi_name_->setFocus();
}

QString TfrmSceneName::Name() const {
    return TrimBlanksAndControls(edi_name_->text());
}

// Judges the same trimmed string that Name() later returns, so what was checked is what the caller
// gets.
void TfrmSceneName::btnOkClick() {
    if (const std::optional<QString> refusal = ScenarioNameRefusal(Name())) {
        ShowErrorBox(this, *refusal);
        edi_name_->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

std::optional<QString> AskScenarioName(QWidget* parent, const QString& proposed) {
    TfrmSceneName dialog(proposed, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Name();
}

}  // namespace kartoplan
