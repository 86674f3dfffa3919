// The window font at a device pixel ratio of 1: the bitmap face of today where it has the
// weight asked, a scalable face where a button asks for bold.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPushButton>
#include <cstdlib>

#include "app/help_window.h"
#include "platform/ui/ui_fonts.h"
#include "support/dialog_texts.h"

namespace kartoplan {
namespace {

class UiFontsAtRatioOne : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        InstallUiFonts();
        QApplication::setFont(WindowFont());
    }
    void SetUp() override { ASSERT_EQ(qApp->devicePixelRatio(), 1.0); }
};

// Bold that shows: clearly more ink than the same face at normal weight.
void ExpectReallyBold(const QFont& font) {
    QFont normal = font;
    normal.setBold(false);
    EXPECT_TRUE(QFontInfo(font).bold());
    EXPECT_GT(test::Ink(font, QStringLiteral("Ok"), 1.0),
              test::Ink(normal, QStringLiteral("Ok"), 1.0) * 5 / 4);
}

TEST_F(UiFontsAtRatioOne, TheWindowFontStaysTheBitmapFaceAndBoldComesFromAFaceThatHasIt) {
    EXPECT_EQ(QFontInfo(WindowFont()).family(), "MS Sans Serif");
    EXPECT_EQ(WindowFont().pointSize(), 8);
    EXPECT_FALSE(WindowFont().bold());

    const QFont bold = BoldFont(WindowFont());
    EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(QFontInfo(bold).family()))
        << QFontInfo(bold).family().toStdString();
    EXPECT_EQ(bold.pointSize(), 8);
    ExpectReallyBold(bold);

    // A scalable face keeps its family.
    EXPECT_EQ(QFontInfo(BoldFont(TahomaFont(8, false))).family(), "Tahoma");
}

TEST_F(UiFontsAtRatioOne, OkButtonsAreReallyBoldAndTheOthersKeepTheWindowFont) {
    test::FixedDialogs dialogs;
    TfrmHelp help(QString::fromLocal8Bit(std::getenv("KARTOPLAN_SOURCE_DIR")) +
                  QStringLiteral("/data/"));
    std::vector<QWidget*> windows{&help};
    for (const auto& dialog : dialogs.All())
        windows.push_back(dialog.get());
    for (QWidget* window : windows) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        auto* ok = window->findChild<QPushButton*>(QStringLiteral("btnOk"));
        ASSERT_NE(ok, nullptr);
        ExpectReallyBold(ok->font());
        EXPECT_EQ(ok->font().pointSize(), 8);
        if (auto* cancel = window->findChild<QPushButton*>(QStringLiteral("btnCancel"))) {
            EXPECT_EQ(QFontInfo(cancel->font()).family(), "MS Sans Serif");
        }
    }
}

TEST_F(UiFontsAtRatioOne, EveryTextOfTheFixedDialogsFits) {
    test::FixedDialogs dialogs;
    for (const auto& dialog : dialogs.All()) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        test::ExpectTextsFit(*dialog);
    }
}

}  // namespace
}  // namespace kartoplan
