#pragma once
// Typing any text into a widget, one key event per character; QTest::keyClicks knows only
// ASCII characters.

#include <QTest>

namespace kartoplan::test {

inline void TypeText(QWidget* widget, const QString& text) {
    for (const char32_t character : text.toUcs4()) {
        if (character < 0x80) {
            QTest::keyClick(widget, static_cast<char>(character));
            continue;
        }
        const QString one = QString::fromUcs4(&character, 1);
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, one, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, one, Qt::NoModifier);
    }
}

}  // namespace kartoplan::test
