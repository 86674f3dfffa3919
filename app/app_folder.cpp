/*
 * Finds the folders the program reads its data from and keeps the user's files in. ChooseAppFolder
 * only tests which folders exist, AppFolder feeds it the running program's paths, and
 * ExampleRoundFile and ProgramScenarios build on that result. Nothing is remembered between calls,
 * so each call of AppFolder looks at the disk again.
 */
#include "app/app_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace kartoplan {
namespace {

QString WithTrailingSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool HoldsDataFolder(const QString& folder) {
    const QDir dir(folder);
    for (const char* name : kDataFolders) {
        if (dir.exists(QLatin1String(name)))
            return true;
    }
    return false;
}

}  // namespace

QString ChooseAppFolder(const QString& executableFolder, const QStringList& installedDataFolders) {
    if (!HoldsDataFolder(executableFolder)) {
        for (const QString& folder : installedDataFolders) {
            // An empty entry is skipped because QDir takes an empty path as the current directory,
            // so the folder the program was started from could match.
            if (!folder.isEmpty() && HoldsDataFolder(folder))
                return WithTrailingSlash(folder);
        }
    }
    return WithTrailingSlash(executableFolder);
}

QString AppFolder() {
    const QString executableFolder = QCoreApplication::applicationDirPath();
    return ChooseAppFolder(
        executableFolder,
        {QDir::cleanPath(executableFolder + QStringLiteral("/" KARTOPLAN_DATA_DIR_FROM_BINDIR)),
         QStringLiteral(KARTOPLAN_INSTALLED_DATA_DIR)});
}

QString ExampleRoundFile() {
    // AppFolder ends in "/", so the name follows directly; the user folders have no final "/" and
    // need one in the appended part.
    return AppFolder() + QStringLiteral("Plans/de_dust_beispielrunde.kplan");
}

QString UserDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/kartoplan");
}

QString UserScenarioFolder() {
    return UserDataFolder() + QStringLiteral("/Szenarios");
}

QString UserPictureCacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/kartoplan/pictures");
}

ScenarioPool ProgramScenarios() {
    const auto path = [](const QString& folder) {
        // encodeName gives the bytes of the file system's own encoding, so umlauts in a folder
        // name survive.
        return std::filesystem::path(QFile::encodeName(folder).toStdString());
    };
    return ScenarioPool(path(UserScenarioFolder()), path(AppFolder() + QStringLiteral("Szenarios")),
                        path(UserPictureCacheFolder()));
}

}  // namespace kartoplan
