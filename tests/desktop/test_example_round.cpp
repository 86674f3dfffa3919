// The example round that ships with the program: "Beispielrunde öffnen" in the empty window and
// the help's link open it, four phases on de_dust, without a session; the entry leaves the
// window as soon as anything fills the map and comes back when it is empty again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include "app/app_folder.h"
#include "app/help_window.h"
#include "app/plan_commands.h"
#include "map/ui/map_view.h"
#include "platform/ui/ui_fonts.h"
#include "support/program_copy.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::Copy;

QPushButton* Entry(Copy& copy) {
    return test::Find<QPushButton>(copy.session.Map(), "exampleRound");
}

void ExpectExampleRound(const Copy& copy) {
    const ClientRound& round = copy.session.State().round;
    ASSERT_EQ(round.Count(), 4u);
    EXPECT_EQ(round.At(0).name, "Aufstellung");
    EXPECT_EQ(round.At(3).name, "Nach dem Legen");
    EXPECT_EQ(copy.session.State().scene.Scenario(), "de_dust");
    EXPECT_TRUE(copy.session.State().offlineBoard);
    EXPECT_FALSE(copy.session.State().scene.Positions().empty());
}

TEST(ExampleRound, TheEmptyWindowOpensIt) {
    InstallUiFonts();
    Copy copy;
    QPushButton* entry = Entry(copy);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->text(), QStringLiteral("Beispielrunde öffnen"));
    entry->click();
    ExpectExampleRound(copy);
    EXPECT_TRUE(copy.Logged(QStringLiteral("** Plan \"de_dust_beispielrunde\" ohne Session")));
    EXPECT_FALSE(entry->isVisible()) << "the map is no longer empty";

    copy.window.Command(CommandId::ClosePlan)->trigger();
    EXPECT_TRUE(entry->isVisible());
    // Hosting fills the window too.
    copy.session.HostOnPort(
        {QStringLiteral("Planung"), {}, QStringLiteral("Anna"), QStringLiteral("0")}, 0);
    ASSERT_TRUE(test::WaitFor([&] { return copy.Users() == QStringList{"@Anna"}; }));
    EXPECT_FALSE(entry->isVisible());
}

TEST(ExampleRound, TheHelpLinksToIt) {
    InstallUiFonts();
    Copy copy;
    // The help page's own link, clicked once the help is up; the window opens what it chose.
    QString link;
    QTimer::singleShot(0, [&] {
        QWidget* help = QApplication::activeModalWidget();
        ASSERT_NE(help, nullptr);
        auto* page = help->findChild<QTextBrowser*>(QStringLiteral("wbrHelp"));
        ASSERT_NE(page, nullptr);
        const QString html = page->toHtml();
        const qsizetype at = html.indexOf(QLatin1String(kPlanLinkScheme) + QLatin1Char(':'));
        ASSERT_GE(at, 0) << "the help page links to the example round";
        link = html.mid(at, html.indexOf(QLatin1Char('"'), at) - at);
        emit page->anchorClicked(QUrl(link));
    });
    copy.window.Command(CommandId::Help)->trigger();
    EXPECT_EQ(link, QStringLiteral("kartoplan-plan:Plans/de_dust_beispielrunde.kplan"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the link closes the help";
    ExpectExampleRound(copy);
    EXPECT_TRUE(QFileInfo(ExampleRoundFile()).isFile());
}

}  // namespace
}  // namespace kartoplan
