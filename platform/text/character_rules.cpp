#include "platform/text/character_rules.h"

#include "protocol/windows1252.h"

namespace kartoplan {
namespace {

// Blanks and the C0 and C1 control characters.
bool IsBlankOrControl(QChar c) {
    const char16_t unit = c.unicode();
    return unit <= 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

}  // namespace

bool IsCarriable(char32_t character) {
    const auto byte = FromUnicode(character);
    return byte && !IsControlByte(*byte);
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
