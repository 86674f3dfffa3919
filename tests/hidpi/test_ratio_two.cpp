// Menus and dialogs at a device pixel ratio of 2 (ctest runs this group with QT_SCALE_FACTOR=2):
// every text drawn at the device's resolution, the bold buttons bold, every text whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/main_window.h"
#include "platform/ui/ui_fonts.h"
#include "support/dialog_texts.h"
#include "support/memory_settings_store.h"
#include "support/recording_boxes.h"

namespace kartoplan {
namespace {

class AtRatioTwo : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        InstallUiFonts();
        QApplication::setFont(WindowFont());
    }
    void SetUp() override { ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "QT_SCALE_FACTOR=2"; }
};

// A scalable face of the window font's size whose glyphs take the device pixels: a 1 x
// bitmap spread over 2 x leaves the ink of ratio 1, not four times as much.
void ExpectCrisp(const QFont& font, const QString& text) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(QFontInfo(font).family()))
        << QFontInfo(font).family().toStdString();
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_GT(test::Ink(font, text, 2.0), test::Ink(font, text, 1.0) * 3);
}

TEST_F(AtRatioTwo, MenusAreCrisp) {
    TfrmMain window(std::make_unique<test::MemorySettingsStore>(),
                    std::make_unique<test::RecordingBoxes>(Answer::Yes));
    const QList<QMenu*> menus = window.menuBar()->findChildren<QMenu*>();
    ASSERT_GE(menus.size(), 5);
    ExpectCrisp(window.menuBar()->font(), menus.first()->title());
    for (QMenu* menu : menus) {
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                ExpectCrisp(menu->font(), action->text());
        }
    }
}

TEST_F(AtRatioTwo, DialogTextsAreCrispTheOkButtonsBoldAndEveryTextWhole) {
    test::FixedDialogs dialogs;
    for (const auto& dialog : dialogs.All()) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (!button->text().isEmpty())
                ExpectCrisp(button->font(), button->text());
        }
        for (QLabel* label : dialog->findChildren<QLabel*>())
            ExpectCrisp(label->font(), label->text());
        const QFont ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->font();
        QFont normal = ok;
        normal.setBold(false);
        EXPECT_TRUE(QFontInfo(ok).bold());
        EXPECT_GT(test::Ink(ok, QStringLiteral("Ok"), 2.0),
                  test::Ink(normal, QStringLiteral("Ok"), 2.0) * 5 / 4);
        test::ExpectTextsFit(*dialog);
    }
}

}  // namespace
}  // namespace kartoplan
