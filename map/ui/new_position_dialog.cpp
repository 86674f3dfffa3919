/*
 * Builds the dialog from fixed coordinates and closes it with Ok only once a usable name has been
 * entered. The caller reads the name and side from the widgets afterwards; nothing is stored
 * separately.
 */
#include "map/ui/new_position_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/text/character_rules.h"
#include "platform/ui/error_box.h"

namespace kartoplan {

TfrmNewPos::TfrmNewPos(QWidget* parent)
    : FixedDialog(tr("Neue Position"), {353, 87}, parent) {
    AddLabel(tr("Name:"), {12, 15});
    edi_name_ = AddEdit(QStringLiteral("edi_name"), {56, 12, 109, 21}, 8, QStringLiteral("&"));
    rbtCT_ = new QRadioButton(tr("Counter-Terrorist"), this);
    rbtCT_->setObjectName(QStringLiteral("rbtCT"));
    rbtCT_->setGeometry(172, 14, 101, 17);
    rbtCT_->setChecked(true);
    rbtT_ = new QRadioButton(tr("Terrorist"), this);
    rbtT_->setObjectName(QStringLiteral("rbtT"));
    rbtT_->setGeometry(280, 14, 61, 17);
    AddBevel({4, 44}, 345);
    btnOk_ = AddButton(QStringLiteral("btnOk"), tr("Ok"), {200, 56, 69, 23}, true);
    btnOk_->setDefault(true);
    btnCancel_ = AddButton(QStringLiteral("btnCancel"), tr("Abbrechen"),
                           {276, 56, 69, 23}, false);

    // Each call links one pair, so together they form a chain. The keyboard reaches Cancel before
    // Ok, although Ok stands to its left.
    setTabOrder(edi_name_, rbtCT_);
    setTabOrder(rbtCT_, rbtT_);
    setTabOrder(rbtT_, btnCancel_);
    setTabOrder(btnCancel_, btnOk_);

    connect(btnOk_, &QPushButton::clicked, this, &TfrmNewPos::btnOkClick);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    edi_name_->setFocus();
}

QString TfrmNewPos::Name() const {
    return TrimBlanksAndControls(edi_name_->text());
}
// Radio buttons with the same parent exclude each other, so asking one is enough; the constructor
// checks this one, so there is a choice from the start.
bool TfrmNewPos::IsCounterTerrorist() const {
    return rbtCT_->isChecked();
}

void TfrmNewPos::btnOkClick() {
    // Tests the trimmed name, so an entry of blanks alone is refused too; the dialog then stays
    // open with the focus back in the field.
    if (Name().isEmpty()) {
        ShowErrorBox(this, tr("Du hast keinen Namen für diese Position vergeben."));
        edi_name_->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

}  // namespace kartoplan
