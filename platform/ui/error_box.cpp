/*
 * Shows an error text and blocks in the box's own event loop until the user closes it.
 */
#include "platform/ui/error_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace kartoplan {

void ShowErrorBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::translate("ErrorBox", "Fehler"), text,
                    QMessageBox::NoButton, parent);
    // Added by hand so that the caption comes from the "ErrorBox" translations, not from Qt's
    // standard button.
    box.addButton(QCoreApplication::translate("ErrorBox", "OK"), QMessageBox::AcceptRole);
    box.exec();
}

}  // namespace kartoplan
