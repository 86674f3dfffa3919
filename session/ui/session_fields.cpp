/*
 * Supplies the texts and field behaviour that both session dialogs use, so that they stay alike.
 */
#include "session/ui/session_fields.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace kartoplan {

QString NoUserNameText() {
    // Free functions have no tr() of their own, so the translation context is named here.
    return QCoreApplication::translate("SessionFields", "Sie haben keinen Usernamen angegeben!");
}

QString NotStoredText() {
    return QCoreApplication::translate("SessionFields",
                                       "Die Einstellungen konnten nicht gespeichert werden.");
}

QString DefaultUserName() {
    return QCoreApplication::translate("SessionFields", "Unbenannt");
}

void MakePasswordField(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    // The property takes a character code; 42 is "*".
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

void FocusSelected(QLineEdit* edit) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

}  // namespace kartoplan
