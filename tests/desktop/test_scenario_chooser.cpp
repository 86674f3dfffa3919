// The chooser of "Szenario laden...": its two folders, both called "Szenarios", are told apart
// in the side bar, and the files' dates follow the window's language, not the system's.
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "app/scenario_chooser.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::WaitFor;

// Must be called before the dialog is opened, because opening it blocks until it is answered: the
// timer fires inside the dialog's own event loop. The answer is copied into the timer, as this
// function has returned by then.
void WhenDialogOpens(std::function<void(QFileDialog&)> answer) {
    QTimer::singleShot(0, [answer] {
        ASSERT_TRUE(WaitFor([] {
            return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr;
        }));
        answer(*qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
    });
}

QStringList SideEntries(const QFileDialog& dialog) {
    QStringList names;
    // "sidebar" is the name Qt gives the list inside its own file dialog; a dialog of the system
    // would have no such child.
    const QAbstractItemModel* entries = dialog.findChild<QListView*>("sidebar")->model();
    for (int row = 0; row < entries->rowCount(); ++row)
        names << entries->index(row, 0).data().toString();
    return names;
}

TEST(ScenarioChooser, NamesItsFoldersApartAndDatesInTheWindowsLanguage) {
    QTemporaryDir home;
    const QString pool = home.filePath(QStringLiteral("data/Szenarios"));
    const QString installed = home.filePath(QStringLiteral("program/Szenarios"));
    ASSERT_TRUE(QDir().mkpath(pool) && QDir().mkpath(installed));
    const QString picture = pool + QStringLiteral("/de_aztec.jpg");
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Not a real picture: the test needs only the file's name and date.
    file.write("jpeg");
    file.close();

    for (const QLocale& window : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(window.name().toStdString());
        const QLocale before;
        // Set before the dialog is made, so that the dialog starts out with this language.
        QLocale::setDefault(window);
        WhenDialogOpens([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.directory().absolutePath(), pool);
            const auto* files = qobject_cast<QFileSystemModel*>(dialog.proxyModel()->sourceModel());
            ASSERT_NE(files, nullptr);
            const auto date = [&] {
                // Column 3 of QFileSystemModel is the date. It is read through the proxy, since
                // that is what the dialog shows.
                return dialog.proxyModel()->mapFromSource(files->index(picture, 3)).data();
            };
            // The model reads files in the background, so the date is not there at once.
            ASSERT_TRUE(
                WaitFor([&] { return files->lastModified(files->index(picture)).isValid(); }));
            const QDateTime changed = QFileInfo(picture).lastModified();
            EXPECT_EQ(date().toString(), window.toString(changed, QLocale::ShortFormat));
            // Also once the folders' contents were read.
            EXPECT_EQ(SideEntries(dialog), (QStringList{QStringLiteral("Eigene Szenarios"),
                                                        QStringLiteral("Installierte Szenarios")}));
            dialog.selectFile(picture);
            // QFileDialog makes accept() protected; through QDialog it can be called.
            static_cast<QDialog&>(dialog).accept();
        });
        const std::optional<QString> chosen = ChooseScenarioFile(nullptr, pool, installed);
        // Put back before the ASSERT, which could leave the test with the language still changed.
        QLocale::setDefault(before);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, picture);
    }
}

}  // namespace
}  // namespace kartoplan
