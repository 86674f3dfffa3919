/*
 * Lets the user enter a marker's text and closes with Ok only if something besides blanks and
 * control characters was typed; otherwise it reports this and puts the focus back.
 */
#include "map/ui/text_marker_dialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/text/character_rules.h"
#include "platform/ui/error_box.h"

namespace kartoplan {

TfrmText::TfrmText(QWidget* parent)
    : FixedDialog(tr("Textmarkierung"), {281, 87}, parent) {
    AddLabel(tr("Text:"), {12, 15});
    edi_text_ = AddEdit(QStringLiteral("edi_text"), {60, 12, 213, 21}, 24, QStringLiteral("&"));
    AddBevel({4, 44}, 273);
    btnOk_ = AddButton(QStringLiteral("btnOk"), tr("Ok"), {128, 56, 69, 23}, true);
    btnOk_->setDefault(true);
    btnCancel_ = AddButton(QStringLiteral("btnCancel"), tr("Abbrechen"),
                           {204, 56, 69, 23}, false);

    setTabOrder(edi_text_, btnOk_);
    setTabOrder(btnOk_, btnCancel_);

    connect(btnOk_, &QPushButton::clicked, this, &TfrmText::btnOkClick);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    edi_text_->setFocus();
}

QString TfrmText::Text() const {
    return edi_text_->text();
}

void TfrmText::btnOkClick() {
    // The trimmed copy serves this test alone. "  A " passes and Text() still returns it with its
    // blanks, while a field of three blanks is refused.
    if (TrimBlanksAndControls(edi_text_->text()).isEmpty()) {
        ShowErrorBox(this, tr("Du hast keinen Text eingegeben."));
        edi_text_->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

}  // namespace kartoplan
