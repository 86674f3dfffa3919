// The chat log: each line after a line break, in its colour, never joining a selection, and
// read-only for every key but paging, arrows and Ctrl+C.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <vector>

#include "chat/ui/chat_log.h"

namespace kartoplan {
namespace {

// The widget has no parent, so the caller owns it; the tests hold it in a unique_ptr. It is
// configured before the first line is added.
QTextEdit* MakeLog() {
    auto* log = new QTextEdit;
    ConfigureChatLog(*log);
    return log;
}

TEST(ChatLog, BeginsWithOneEmptyLineAndColoursEachLine) {
    std::unique_ptr<QTextEdit> log(MakeLog());
    AddChatLine(*log, "** Anna hat die Session betreten.", false);
    AddChatLine(*log, "*** Verbindung beendet", false);
    AddChatLine(*log, "<Anna> *** rot?", true);
    EXPECT_EQ(log->toPlainText(),
              "\n** Anna hat die Session betreten.\n*** Verbindung beendet\n<Anna> *** rot?");
    const QRgb colours[] = {qRgb(64, 64, 255), qRgb(255, 0, 0), qRgb(0, 255, 0)};
    // Starts at the second block, because the first is the empty line the log begins with.
    QTextBlock block = log->document()->firstBlock().next();
    for (const QRgb colour : colours) {
        ASSERT_TRUE(block.isValid());
        // The colour is read from the block's first fragment. The third line holds "***" too, but
        // it is added as plain and expected green, not the red of the second.
        EXPECT_EQ(block.begin().fragment().charFormat().foreground().color().rgb(), colour)
            << block.text().toStdString();
        block = block.next();
    }
}

TEST(ChatLog, KeepsTheNewestLinesOnly) {
    std::unique_ptr<QTextEdit> log(MakeLog());
    for (int i = 0; i < kMaxChatLogLines + 10; ++i)
        AddChatLine(*log, "Zeile " + std::to_string(i), true);
    // The lines added plus the empty first block make kMaxChatLogLines + 11 blocks, so the eleven
    // oldest have to go. Counting from zero, the last line is number kMaxChatLogLines + 9.
    EXPECT_EQ(log->document()->blockCount(), kMaxChatLogLines);
    EXPECT_EQ(log->document()->lastBlock().text(), QString("Zeile %1").arg(kMaxChatLogLines + 9));
}

// A rebuilt log takes its lines in one go: the same text and colours as one by one, and of a
// batch longer than the log only the newest lines.
TEST(ChatLog, ABatchOfLinesEqualsTheLinesOneByOne) {
    const std::vector<ChatLogEntry> lines = {{"** Anna hat die Session betreten.", false},
                                             {"*** Verbindung beendet", false},
                                             {"<Anna> *** rot?", true},
                                             {"<Bob> Rauch auf B", false}};
    std::unique_ptr<QTextEdit> single(MakeLog());
    std::unique_ptr<QTextEdit> batch(MakeLog());
    // Both logs hold a line beforehand, so the batch is tested as an addition to existing text,
    // not as a replacement of it.
    AddChatLine(*single, "davor", false);
    AddChatLine(*batch, "davor", false);
    for (const ChatLogEntry& line : lines)
        AddChatLine(*single, line.text, line.plain);
    AddChatLines(*batch, lines);
    // HTML carries the character formats along with the text, so a wrong colour in the batch fails
    // here as well.
    EXPECT_EQ(batch->toHtml(), single->toHtml());

    std::vector<ChatLogEntry> many;
    for (int i = 0; i < kMaxChatLogLines + 10; ++i)
        many.push_back({"Zeile " + std::to_string(i), true});
    AddChatLines(*batch, many);
    EXPECT_EQ(batch->document()->blockCount(), kMaxChatLogLines);
    // The batch alone is ten lines too long: "Zeile 0" to "Zeile 9" are dropped together with all
    // the log held before, and 10 to kMaxChatLogLines + 9 fill it exactly.
    EXPECT_EQ(batch->document()->firstBlock().text(), QStringLiteral("Zeile 10"));
    EXPECT_EQ(batch->document()->lastBlock().text(), QString("Zeile %1").arg(kMaxChatLogLines + 9));
}

TEST(ChatLog, ANewLineCollapsesTheSelectionInsteadOfJoiningIt) {
    std::unique_ptr<QTextEdit> log(MakeLog());
    AddChatLine(*log, "eins", false);
    AddChatLine(*log, "zwei", false);
    // The user selects up to the very end, where the next line is appended.
    QTextCursor selection = log->textCursor();
    // Position 0 is the empty first line and its break is one character, so position 1 stands
    // before "eins".
    selection.setPosition(1);
    selection.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    log->setTextCursor(selection);
    ASSERT_EQ(log->textCursor().selectedText(),
              QString("eins") + QChar::ParagraphSeparator + "zwei");

    AddChatLine(*log, "drei", false);
    EXPECT_FALSE(log->textCursor().hasSelection());
    // characterCount includes the document's closing paragraph separator, so the last caret
    // position is one less. Here the text has 15 characters, the count is 16 and the caret stands
    // at 15, after "drei".
    EXPECT_EQ(log->textCursor().position(), log->document()->characterCount() - 1);
}

TEST(ChatLog, OnlyPagingArrowsAndCopyReachTheLog) {
    std::unique_ptr<QTextEdit> log(MakeLog());
    log->show();
    AddChatLine(*log, "eins", false);
    AddChatLine(*log, "zwei", false);
    // The caret is put before "eins", so that two steps to the right with Shift select "ei".
    QTextCursor caret = log->textCursor();
    caret.setPosition(1);
    log->setTextCursor(caret);

    QTest::keyClick(log.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(log->textCursor().hasSelection()) << "Ctrl+A selects nothing";
    // The string sends a letter and then a backspace. The text is compared after both.
    QTest::keyClicks(log.get(), "x\b");
    EXPECT_EQ(log->toPlainText(), "\neins\nzwei") << "nothing typed enters";

    QTest::keyClick(log.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(log.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(log->textCursor().selectedText(), "ei") << "Shift+arrows select";

    // Emptied first, so that "ei" can only come from the key press that follows.
    QApplication::clipboard()->clear();
    QTest::keyClick(log.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "ei") << "Ctrl+C copies";

    QTest::keyClick(log.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(log->textCursor().position(), log->document()->characterCount() - 1);
}

}  // namespace
}  // namespace kartoplan
