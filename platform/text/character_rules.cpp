/*
 * Decides which characters a text field keeps and cuts text to match. IsCarriable is the base
 * test, FieldKeeps adds the field's own refusals, and KeptByField applies both to whole
 * characters, so a surrogate pair stays or goes as one. Trimming is separate and looks at single
 * UTF-16 units.
 */
#include "platform/text/character_rules.h"

#include "protocol/windows1252.h"

namespace kartoplan {
namespace {

// Blanks and the C0 and C1 control characters.
bool IsBlankOrControl(QChar c) {
    const char16_t unit = c.unicode();
    // Tab (0x09), space (0x20) and 0x85 match; the no-break space (0xA0) does not and survives
    // trimming.
    return unit <= 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

}  // namespace

bool IsCarriable(char32_t character) {
    const auto byte = FromUnicode(character);
    return byte && !IsControlByte(*byte);
}

bool FieldKeeps(char32_t character, QStringView refused) {
    if (!IsCarriable(character))
        return false;
    bool found = false;
    ForEachCharacter(refused, [&](char32_t c, qsizetype, qsizetype) { found |= c == character; });
    return !found;
}

QString KeptByField(QStringView text, QStringView refused) {
    QString kept;
    kept.reserve(text.size());
    ForEachCharacter(text, [&](char32_t c, qsizetype first, qsizetype count) {
        if (FieldKeeps(c, refused))
            kept.append(text.sliced(first, count));
    });
    return kept;
}

QString TrimBlanksAndControls(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

}  // namespace kartoplan
