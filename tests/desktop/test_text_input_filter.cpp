/*
 * Checks that a line edit fitted with the filter holds only permitted characters, whichever way
 * the text arrives. The first two tests run the cleaning and the trimming directly over tables of
 * strings. The fixture then drives a focused QLineEdit with key events, the clipboard and direct
 * calls, and compares its text, selection and cursor.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "platform/text/character_rules.h"
#include "platform/text/text_input_filter.h"
#include "support/qt_printers.h"
#include "support/typing.h"

namespace kartoplan {
namespace {

// The blank at the end belongs to the set, so spaces are refused as well: "@Anna*+ B&" becomes
// "AnnaB".
const QString kRefusedInName = QStringLiteral("&*+@ ");

TEST(TextInputFilter, CleansRefusedControlAndUncarriableCharacters) {
    struct Case {
        QString refused, text, clean;
    };
    // Even with nothing refused, controls such as tab, NUL and U+0081 go, and so do Ł, ź, an emoji
    // and a lone surrogate half, while ö, € and ÿ stay.
    const Case cases[] = {
        {"&", "a&b&&c", "abc"},
        {"&", QString::fromUtf16(u"Jörg €5 ÿ"), QString::fromUtf16(u"Jörg €5 ÿ")},
        {kRefusedInName, "@Anna*+ B&", "AnnaB"},
        {"", "tab\there\r\nnul" + QString(QChar(0)), "tabherenul"},
        {"", QString::fromUtf16(u"C1\u0081\u009f."), "C1."},
        {"", QString::fromUtf16(u"Łódź"), QString::fromUtf16(u"ód")},
        {"", QString::fromUtf16(u"go \U0001F600!"), "go !"},
        {"", QString(QChar(0xD800)) + "x", "x"},
    };
    for (const auto& c : cases) {
        QLineEdit edit;
        auto* filter = TextInputFilter::Install(&edit, c.refused);
        EXPECT_EQ(filter->Clean(c.text), c.clean) << c.text.toStdString();
    }
}

TEST(TrimBlanksAndControls, OnlyTheEndsAndOnlyBlanksAndControls) {
    struct Case {
        QString text, trimmed;
    };
    // The control U+0085 is trimmed, but the no-break space U+00A0 next to it in the table is not
    // a blank here.
    const Case cases[] = {
        {"  a b  ", "a b"},
        {"\t\r\na\x01", "a"},
        {"   ", ""},
        {QString::fromUtf16(u"\u00a0x\u00a0"), QString::fromUtf16(u"\u00a0x\u00a0")},
        {QString::fromUtf16(u"\u0085x"), "x"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimBlanksAndControls(c.text), c.trimmed);
}

class FilteredEdit : public ::testing::Test {
  protected:
    void SetUp() override {
        TextInputFilter::Install(&edit_, kRefusedInName);
        edit_.setMaxLength(8);
        edit_.show();
        edit_.activateWindow();
        edit_.setFocus();
    }

    void Paste(const QString& text) {
        QApplication::clipboard()->setText(text);
        QTest::keySequence(&edit_, QKeySequence::Paste);
    }

    QLineEdit edit_;
};

TEST_F(FilteredEdit, TypedRefusedCharactersNeverReachTheField) {
    QTest::keyClicks(&edit_, "a&b@c d");
    EXPECT_EQ(edit_.text(), "abcd");
    test::TypeText(&edit_, QString::fromUtf16(u"ł\U0001F600é"));
    EXPECT_EQ(edit_.text(), QString::fromUtf16(u"abcdé"));
}

TEST_F(FilteredEdit, TypedRefusedCharacterLeavesTheSelectionInPlace) {
    edit_.setText("abc");
    edit_.selectAll();
    // Inserting an empty cleaned text would replace the selection and delete "abc", so the key
    // must have no effect at all.
    QTest::keyClicks(&edit_, "@");
    EXPECT_EQ(edit_.text(), "abc");
    EXPECT_EQ(edit_.selectedText(), "abc");
}

TEST_F(FilteredEdit, PastedTextIsCleanedBeforeTheLimitCutsIt) {
    edit_.setText("x");
    // Cleaning leaves "abcdefgh", of which seven characters fit behind the x. Were the limit
    // applied first, the leading ampersands would use up the room.
    Paste("&&&&&&&&ab cd\nef@gh");
    EXPECT_EQ(edit_.text(), "xabcdefg");
    EXPECT_EQ(edit_.cursorPosition(), 8);
}

TEST_F(FilteredEdit, OtherInsertionsAreCleanedToo) {
    edit_.setText("a&b");
    EXPECT_EQ(edit_.text(), "ab");
    edit_.setCursorPosition(1);
    // The cleaned "12" goes in after the a, so the cursor ends at 1 + 2 = 3.
    edit_.insert("@1 2");
    EXPECT_EQ(edit_.text(), "a12b");
    EXPECT_EQ(edit_.cursorPosition(), 3);
}

TEST_F(FilteredEdit, EditingKeysStillWork) {
    edit_.setText("abc");
    edit_.setCursorPosition(3);
    QTest::keyClick(&edit_, Qt::Key_Backspace);
    QTest::keyClick(&edit_, Qt::Key_Home);
    QTest::keyClicks(&edit_, "z");
    EXPECT_EQ(edit_.text(), "zab");
}

}  // namespace
}  // namespace kartoplan
