#pragma once
// Which characters a text field may hold: everything that goes out in a message or a setting
// travels as Windows-1252, and a character that code page cannot carry would turn into "?".

#include <QString>
#include <QStringView>

namespace kartoplan {

// False for control characters and for characters Windows-1252 cannot carry.
bool IsCarriable(char32_t character);

// Without leading and trailing blanks and control characters; inner ones stay.
QString TrimBlanksAndControls(QStringView text);

}  // namespace kartoplan
