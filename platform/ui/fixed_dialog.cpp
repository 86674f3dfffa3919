/*
 * Gives derived dialogs a fixed, modal frame, helpers that place controls by pixel, and its own
 * handling of Enter and Escape. Each control is a child of the dialog, which deletes it. Controls
 * belong in the derived constructor: a child added once the dialog is visible stays hidden until
 * it is shown itself.
 */
#include "platform/ui/fixed_dialog.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/text/text_input_filter.h"
#include "platform/ui/ui_fonts.h"

namespace kartoplan {

FixedDialog::FixedDialog(const QString& caption, QSize clientSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(caption);
    setFixedSize(clientSize);
    setModal(true);
}

QLabel* FixedDialog::AddLabel(const QString& caption, QPoint place) {
    auto* label = new QLabel(caption, this);
    label->move(place);
    // No layout sizes the label, so a later change of its text needs another adjustSize or may be
    // cut off.
    label->adjustSize();
    return label;
}

QLineEdit* FixedDialog::AddEdit(const QString& objectName, QRect place, int maxLength,
                                const QString& refused) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setGeometry(place);
    // Without this call QLineEdit's built-in limit of 32767 characters applies.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    TextInputFilter::Install(edit, refused);
    return edit;
}

void FixedDialog::AddBevel(QPoint place, int width) {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(place.x(), place.y(), width, 2);
}

QPushButton* FixedDialog::AddButton(const QString& objectName, const QString& caption, QRect place,
                                    bool bold) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    // Push buttons in a QDialog are auto-default unless told otherwise; isDefault in keyPressEvent
    // could then hold for a button nobody chose.
    button->setAutoDefault(false);
    button->setGeometry(place);
    if (bold)
        button->setFont(BoldFont(button->font()));
    return button;
}

void FixedDialog::keyPressEvent(QKeyEvent* event) {
    // Accepted without acting, since QDialog's own handler would reject the dialog.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
            focused->click();
            // Nothing of the dialog is touched after click(), whose handlers may close it.
            return;
        }
        for (auto* button : findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
        // Enter ends here even with no button to press, so QDialog's default handling does not
        // run.
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace kartoplan
