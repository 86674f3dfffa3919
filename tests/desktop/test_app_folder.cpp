/*
 * Checks which folder ChooseAppFolder picks as the home of the program's data, given the program's
 * own folder and an ordered list of candidates. Each test builds its directory tree below a fresh
 * temporary root, so only the folders it makes can sway the choice. The expected result ends in
 * one slash.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/app_folder.h"

namespace kartoplan {
namespace {

class ChooseAppFolderTest : public ::testing::Test {
  protected:
    QString Make(const QString& folder) {
        const QString path = root_.path() + QLatin1Char('/') + folder;
        QDir().mkpath(path);
        return path;
    }

    QTemporaryDir root_;
};

TEST_F(ChooseAppFolderTest, DataBesideTheProgramWins) {
    const QString bin = Make(QStringLiteral("build"));
    Make(QStringLiteral("build/sfx"));
    const QString share = Make(QStringLiteral("share/kartoplan"));
    Make(QStringLiteral("share/kartoplan/help"));
    EXPECT_EQ(ChooseAppFolder(bin, {share}), bin + QLatin1Char('/'));
}

TEST_F(ChooseAppFolderTest, InstalledProgramUsesTheFirstDataFolderThatHoldsData) {
    const QString bin = Make(QStringLiteral("bin"));
    const QString empty = Make(QStringLiteral("empty"));
    const QString share = Make(QStringLiteral("share/kartoplan"));
    Make(QStringLiteral("share/kartoplan/Szenarios"));
    EXPECT_EQ(ChooseAppFolder(bin, {QString(), empty, share}), share + QLatin1Char('/'));
}

TEST_F(ChooseAppFolderTest, NoDataAnywhereKeepsTheProgramFolder) {
    const QString bin = Make(QStringLiteral("bin"));
    // The slash already present on the argument is not doubled: "bin/" comes back as "bin/". The
    // candidate exists but is empty, so existence alone does not win.
    EXPECT_EQ(ChooseAppFolder(bin + QLatin1Char('/'), {Make(QStringLiteral("share"))}),
              bin + QLatin1Char('/'));
}

}  // namespace
}  // namespace kartoplan
