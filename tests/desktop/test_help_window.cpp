#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <vector>

#include "app/help_window.h"
#include "app/link_label.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

QString DataFolder() {
    return QString::fromLocal8Bit(std::getenv("KARTOPLAN_SOURCE_DIR")) + QStringLiteral("/data/");
}

template <typename T>
T* Child(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

TEST(HelpWindow, LaysOutAboutAndTheThreePagesInOrder) {
    TfrmHelp window(DataFolder());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Hilfe"));
    EXPECT_EQ(window.size(), QSize(447, 453));

    auto* pco = Child<QTabWidget>(window, "pco");
    ASSERT_EQ(pco->count(), 4);
    const QStringList titles{QStringLiteral("About"), QStringLiteral("What's new"),
                             QStringLiteral("Lizenz"), QStringLiteral("Hilfe")};
    for (int i = 0; i < pco->count(); ++i)
        EXPECT_EQ(pco->tabText(i), titles[i]);
    EXPECT_EQ(window.CurrentPage(), HelpPage::About);
    EXPECT_EQ(pco->widget(1)->objectName(), QStringLiteral("wbrNew"));
    EXPECT_EQ(pco->widget(2)->objectName(), QStringLiteral("wbrReadme"));
    EXPECT_EQ(pco->widget(3)->objectName(), QStringLiteral("wbrHelp"));

    EXPECT_EQ(Child<QLabel>(window, "lblVersion")->text(),
              QStringLiteral("Kartoplan Beta 4 - Build 021002"));
    EXPECT_EQ(Child<QLabel>(window, "imgLogo")->pixmap().size(), QSize(380, 139));
    EXPECT_EQ(Child<QWidget>(window, "bvlLogo")->size(), QSize(388, 147));
    auto* ok = Child<QPushButton>(window, "btnOk");
    EXPECT_EQ(ok->text(), QStringLiteral("Ok"));
    EXPECT_TRUE(ok->font().bold());
    EXPECT_EQ(ok->size(), QSize(75, 25));
    EXPECT_EQ(Child<QWidget>(window, "panBottom")->height(), 41);
}

TEST(HelpWindow, PagesShowTheirFilesWithUmlauts) {
    TfrmHelp window(DataFolder());
    const QString news = Child<QTextBrowser>(window, "wbrNew")->toPlainText();
    EXPECT_TRUE(news.contains(QStringLiteral("Neu in Kartoplan Beta 4")));
    EXPECT_TRUE(news.contains(QStringLiteral("Passwörter"))) << news.toStdString();
    EXPECT_TRUE(Child<QTextBrowser>(window, "wbrReadme")
                    ->toPlainText()
                    .contains(QStringLiteral("GNU General Public License")));
    EXPECT_TRUE(Child<QTextBrowser>(window, "wbrHelp")
                    ->toPlainText()
                    .contains(QStringLiteral("Tastenkürzel")));
}

TEST(HelpWindow, MissingHelpFolderLeavesANoticeInEachView) {
    TfrmHelp window(QStringLiteral("/nonexistent/kartoplan/"));
    for (const char* name : {"wbrNew", "wbrReadme", "wbrHelp"}) {
        EXPECT_TRUE(Child<QTextBrowser>(window, name)
                        ->toPlainText()
                        .contains(QStringLiteral("nicht gefunden")))
            << name;
    }
    EXPECT_EQ(window.CurrentPage(), HelpPage::About);
}

// Catches what the labels hand to the desktop instead of starting a browser or mailer.
class UrlCatcher : public QObject {
    Q_OBJECT

  public:
    std::vector<QUrl> opened;

  public slots:
    void Open(const QUrl& url) { opened.push_back(url); }
};

TEST(HelpWindow, LinkLabelsOpenWebAndMailThroughTheDesktop) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "Open");
    TfrmHelp window(DataFolder());
    window.show();

    auto* web = Child<LinkLabel>(window, "lblWeb");
    auto* mail = Child<LinkLabel>(window, "lblMail");
    EXPECT_EQ(web->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(web->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QTest::mouseClick(web, Qt::LeftButton);
    QTest::mouseClick(mail, Qt::LeftButton);

    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    ASSERT_EQ(catcher.opened.size(), 2u);
    EXPECT_EQ(catcher.opened[0], QUrl(QString::fromLatin1(kWebAddress)));
    EXPECT_EQ(catcher.opened[1],
              QUrl(QStringLiteral("mailto:") + QString::fromLatin1(kMailAddress)));
}

}  // namespace
}  // namespace kartoplan

#include "test_help_window.moc"
