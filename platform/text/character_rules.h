#pragma once
// Which characters a text field may hold: everything that goes out in a message or a setting
// travels as Windows-1252, and a character that code page cannot carry would turn into "?".

#include <QString>
#include <QStringView>

namespace kartoplan {

// False for control characters and for characters Windows-1252 cannot carry.
bool IsCarriable(char32_t character);

// Whether a field that refuses the characters of `refused` keeps `character`; no field keeps
// one IsCarriable refuses.
bool FieldKeeps(char32_t character, QStringView refused);
// `text` with the characters FieldKeeps refuses left out.
QString KeptByField(QStringView text, QStringView refused);

// Calls `visit(character, firstUnit, unitCount)` for every character; a lone surrogate is a
// character of its own that no code page carries.
template <typename Visit>
void ForEachCharacter(QStringView text, Visit&& visit) {
    for (qsizetype i = 0; i < text.size();) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(unit, text[i + 1]), i, qsizetype{2});
            i += 2;
        } else {
            visit(char32_t{unit.unicode()}, i, qsizetype{1});
            i += 1;
        }
    }
}

// Without leading and trailing blanks and control characters; inner ones stay.
QString TrimBlanksAndControls(QStringView text);

}  // namespace kartoplan
