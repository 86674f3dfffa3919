/*
 * Runs modal boxes and turns the button that ended them into an Answer. Both questions compare
 * with a single button, so whatever else ends the box falls to the other answer.
 */
#include "app/message_boxes.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace kartoplan {

Answer MessageBoxes::AskYesNo(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question,
                    QCoreApplication::translate("MessageBoxes", "Bestätigen"), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    // Enter accepts as well, in line with Escape below.
    box.setDefaultButton(QMessageBox::Yes);
    // Qt would take No for Escape and the close box; here they let the action go on.
    box.setEscapeButton(QMessageBox::Yes);
    box.exec();
    // Compared with No, not Yes: a box that ends without a clicked button also goes on.
    return box.clickedButton() == box.button(QMessageBox::No) ? Answer::No : Answer::Yes;
}

Answer MessageBoxes::AskRisky(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("MessageBoxes", "Warnung"),
                    question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    // The reverse test of AskYesNo: without a click on Yes the risk is declined.
    return box.clickedButton() == box.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
}

void MessageBoxes::ShowError(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::translate("MessageBoxes", "Fehler"),
                    text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace kartoplan
