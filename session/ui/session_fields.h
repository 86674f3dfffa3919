#pragma once
// What the host and join dialogs share: their texts, the characters a user name may not hold
// and the look of a password field.

#include <QString>

class QLineEdit;

namespace kartoplan {

QString NoUserNameText();
QString NotStoredText();
QString DefaultUserName();

// "&" separates message fields; "*", "+" and "@" are Role prefixes; a blank ends a name.
inline const QString kRefusedInUserName = QStringLiteral("&*+@ ");
inline const QString kRefusedInField = QStringLiteral("&");

// Echoes every character as "*".
void MakePasswordField(QLineEdit* edit);
// After a refused "Ok": the field to mend gets the focus with its text selected.
void FocusSelected(QLineEdit* edit);

}  // namespace kartoplan
