/*
 * Builds the help window on an app folder and checks its layout, the page files it picks and what
 * its links open. The pages come from help/ for German and from help/en/ otherwise, chosen by the
 * default locale, which the whole process shares; a test that depends on it therefore holds a
 * WindowLanguage from before the window is built. Widgets are found by their object names. Further
 * tests compare the page files of both languages directly, or take pages away to see what the
 * window shows instead.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <vector>

#include "app/help_window.h"
#include "app/link_label.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

// Ends with a slash because callers append names such as help/help.htm directly, and the window is
// given the folder in the same form.
QString DataFolder() {
    return QString::fromLocal8Bit(std::getenv("KARTOPLAN_SOURCE_DIR")) + QStringLiteral("/data/");
}

// Searches the window's descendants for a widget of that type and name. A name without a match is
// reported here, so a renamed widget can be told from a wrong value.
template <typename T>
T* Child(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The window's language while it lives: the program sets the default locale at start.
class WindowLanguage {
  public:
    // previous_ is built before this body runs and so holds the default locale of that moment,
    // which the destructor puts back.
    explicit WindowLanguage(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    ~WindowLanguage() { QLocale::setDefault(previous_); }
    // A copy would put the old locale back a second time, at the end of its own life.
    WindowLanguage(const WindowLanguage&) = delete;
    WindowLanguage& operator=(const WindowLanguage&) = delete;

  private:
    QLocale previous_;
};

// The file a view shows, relative to the app folder: "help/en/help.htm".
QString ShownFile(QWidget& window, const char* view, const QString& appFolder) {
    // An English page and its German counterpart share their file name, so the path relative to
    // the app folder is what tells them apart.
    return QDir(appFolder).relativeFilePath(
        Child<QTextBrowser>(window, view)->source().toLocalFile());
}

QString ShownText(QWidget& window, const char* view) {
    return Child<QTextBrowser>(window, view)->toPlainText();
}

TEST(HelpWindow, LaysOutAboutAndTheThreePagesInOrder) {
    TfrmHelp window(DataFolder());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Hilfe"));
    EXPECT_EQ(window.size(), QSize(447, 453));

    auto* pco = Child<QTabWidget>(window, "pco");
    // The loop below looks up four titles by tab index, so a different count has to end the test
    // here.
    ASSERT_EQ(pco->count(), 4);
    const QStringList titles{QStringLiteral("About"), QStringLiteral("What's new"),
                             QStringLiteral("Lizenz"), QStringLiteral("Hilfe")};
    for (int i = 0; i < pco->count(); ++i)
        EXPECT_EQ(pco->tabText(i), titles[i]);
    EXPECT_EQ(window.CurrentPage(), HelpPage::About);
    // The text browsers are themselves the tab pages, so their object names prove which page sits
    // behind which title.
    EXPECT_EQ(pco->widget(1)->objectName(), QStringLiteral("wbrNew"));
    EXPECT_EQ(pco->widget(2)->objectName(), QStringLiteral("wbrReadme"));
    EXPECT_EQ(pco->widget(3)->objectName(), QStringLiteral("wbrHelp"));

    EXPECT_EQ(Child<QLabel>(window, "lblVersion")->text(),
              QStringLiteral("Kartoplan Beta 4 - Build 021002"));
    // The frame is larger than the logo by 8 pixels both ways: 388 - 380 and 147 - 139.
    EXPECT_EQ(Child<QLabel>(window, "imgLogo")->pixmap().size(), QSize(380, 139));
    EXPECT_EQ(Child<QWidget>(window, "bvlLogo")->size(), QSize(388, 147));
    auto* ok = Child<QPushButton>(window, "btnOk");
    EXPECT_EQ(ok->text(), QStringLiteral("Ok"));
    EXPECT_TRUE(ok->font().bold());
    EXPECT_EQ(ok->size(), QSize(75, 25));
    EXPECT_EQ(Child<QWidget>(window, "panBottom")->height(), 41);
}

TEST(HelpWindow, PagesShowTheirFilesWithUmlauts) {
    const WindowLanguage german(QLocale::German);
    TfrmHelp window(DataFolder());
    const QString news = Child<QTextBrowser>(window, "wbrNew")->toPlainText();
    EXPECT_TRUE(news.contains(QStringLiteral("Neu in Kartoplan Beta 4")));
    // A page read in the wrong encoding still shows its plain letters; the umlaut tells whether
    // the decoding worked.
    EXPECT_TRUE(news.contains(QStringLiteral("Passwörter"))) << news.toStdString();
    EXPECT_TRUE(Child<QTextBrowser>(window, "wbrReadme")
                    ->toPlainText()
                    .contains(QStringLiteral("GNU General Public License")));
    EXPECT_TRUE(Child<QTextBrowser>(window, "wbrHelp")
                    ->toPlainText()
                    .contains(QStringLiteral("Tastenkürzel")));
}

// One window language with the folder its pages must come from and a piece of text from each page,
// so both the choice of the file and its loading are checked.
struct PageLanguageCase {
    QLocale::Language language;
    const char* folder;  // inside the app folder
    const char* news;
    const char* licence;
    const char* help;
};

// German only for German; every other language gets the English pages.
TEST(HelpWindow, PagesFollowTheWindowLanguage) {
    // French stands for a language without pages of its own: it expects help/en/ as English does,
    // but looks for other passages in two of the pages.
    const PageLanguageCase cases[] = {
        {QLocale::German, "help/", "Neu in Kartoplan Beta 4", "Was das für Sie bedeutet",
         "Tastenkürzel"},
        {QLocale::English, "help/en/", "New in Kartoplan Beta 4",
         "Copyright © 2026 the Kartoplan team", "Keyboard shortcuts"},
        {QLocale::French, "help/en/", "New in Kartoplan Beta 4", "What this means for you",
         "896 × 672 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QLocale::languageToString(c.language).toStdString());
        // Has to come before the window, which goes by the default locale; at the end of each pass
        // the old locale returns.
        const WindowLanguage language(c.language);
        TfrmHelp window(DataFolder());
        const QString folder = QString::fromLatin1(c.folder);
        EXPECT_EQ(ShownFile(window, "wbrNew", DataFolder()), folder + "whatsnew.htm");
        EXPECT_EQ(ShownFile(window, "wbrReadme", DataFolder()), folder + "license.htm");
        EXPECT_EQ(ShownFile(window, "wbrHelp", DataFolder()), folder + "help.htm");
        EXPECT_TRUE(ShownText(window, "wbrNew").contains(QString::fromUtf8(c.news)));
        EXPECT_TRUE(ShownText(window, "wbrReadme").contains(QString::fromUtf8(c.licence)));
        EXPECT_TRUE(ShownText(window, "wbrHelp").contains(QString::fromUtf8(c.help)));
    }
}

// An English window shows each page that help/en/ lacks, or holds too large, in German.
TEST(HelpWindow, EnglishPagesFallBackToGermanOneByOne) {
    QTemporaryDir appFolder;
    ASSERT_TRUE(appFolder.isValid());
    const QString root = appFolder.path() + QStringLiteral("/");
    // mkpath also creates the parent folder help, which the copies below need, as QFile::copy
    // makes no folders.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("help/en")));
    for (const char* page : {"whatsnew.htm", "license.htm", "help.htm"}) {
        ASSERT_TRUE(QFile::copy(DataFolder() + "help/" + page, root + "help/" + page)) << page;
    }
    // Gives each page a different fate: help.htm is there in English, whatsnew.htm is missing
    // there, and license.htm becomes too large.
    ASSERT_TRUE(QFile::copy(DataFolder() + "help/en/help.htm", root + "help/en/help.htm"));
    QFile tooLarge(root + QStringLiteral("help/en/license.htm"));
    ASSERT_TRUE(tooLarge.open(QIODevice::WriteOnly));
    // 4 * 1024 * 1024 + 1 = 4194305 bytes, one more than 4 MiB. resize sets the length, so no
    // content has to be written.
    ASSERT_TRUE(tooLarge.resize(4 * 1024 * 1024 + 1));
    tooLarge.close();

    const WindowLanguage english(QLocale::English);
    TfrmHelp window(root);
    EXPECT_EQ(ShownFile(window, "wbrNew", root), QStringLiteral("help/whatsnew.htm"));
    EXPECT_EQ(ShownFile(window, "wbrReadme", root), QStringLiteral("help/license.htm"));
    EXPECT_EQ(ShownFile(window, "wbrHelp", root), QStringLiteral("help/en/help.htm"));
    EXPECT_TRUE(ShownText(window, "wbrNew").contains(QStringLiteral("Neu in Kartoplan Beta 4")));
    EXPECT_TRUE(
        ShownText(window, "wbrReadme").contains(QStringLiteral("Was das für Sie bedeutet")));
    EXPECT_TRUE(ShownText(window, "wbrHelp").contains(QStringLiteral("Keyboard shortcuts")));
}

// The outline of a page: its headings, lists, tables and paragraphs in order, with every link,
// picture and anchor it names.
QStringList Outline(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    // The word boundary after the name keeps p from matching pre and a from matching abbr. Closing
    // tags are taken too, as /ul or /table, so the nesting shows in the outline. Names match in
    // lower case only.
    static const QRegularExpression tag(
        QStringLiteral("<(/?(?:h[1-6]|p|ul|ol|li|table|tr|td|a|img))\\b([^>]*)>"));
    // Picks the attributes a translation must leave as they are. Others, such as alt, may differ
    // between the languages and stay out of the outline.
    static const QRegularExpression target(
        QStringLiteral("\\b(?:href|src|name|id)\\s*=\\s*\"[^\"]*\""));
    QStringList outline;
    for (auto tags = tag.globalMatch(html); tags.hasNext();) {
        const auto found = tags.next();
        QString entry = found.captured(1);
        // An opening a tag with href="help.htm" becomes the entry a href="help.htm"; its closing
        // tag becomes /a.
        for (auto targets = target.globalMatch(found.captured(2)); targets.hasNext();)
            entry += QLatin1Char(' ') + targets.next().captured(0);
        outline << entry;
    }
    return outline;
}

// A translation that drops a section, a list entry or a link, or points elsewhere, shows here.
TEST(HelpWindow, EnglishPagesKeepTheOutlineOfTheGermanOnes) {
    for (const char* page : {"whatsnew.htm", "license.htm", "help.htm"}) {
        SCOPED_TRACE(page);
        const QStringList german = Outline(DataFolder() + "help/" + page);
        // Two empty outlines would be equal, so a pattern that no longer finds anything has to
        // fail here.
        EXPECT_GT(german.size(), 10);
        EXPECT_EQ(Outline(DataFolder() + "help/en/" + page), german);
    }
}

TEST(HelpWindow, MissingHelpFolderLeavesANoticeInEachView) {
    // The window must still come up without its folder: the notice takes the place of each page,
    // and About stays in front.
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
    // setUrlHandler finds this slot by the string "Open", so renaming it means changing the test
    // too; the compiler does not notice a mismatch.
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

    // The handlers hold for the whole process, so they are taken back as soon as the clicks are
    // done, ahead of an ASSERT that may leave the test early.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    // Two clicks, two addresses: a label that opened nothing or opened twice is caught before the
    // entries are read by index.
    ASSERT_EQ(catcher.opened.size(), 2u);
    EXPECT_EQ(catcher.opened[0], QUrl(QString::fromLatin1(kWebAddress)));
    EXPECT_EQ(catcher.opened[1],
              QUrl(QStringLiteral("mailto:") + QString::fromLatin1(kMailAddress)));
}

}  // namespace
}  // namespace kartoplan

#include "test_help_window.moc"
