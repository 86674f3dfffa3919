#pragma once
// Points the user's data folder ($XDG_DATA_HOME) and cache folder ($XDG_CACHE_HOME) at empty
// folders of their own while it lives: the program copies made after it start with an empty
// scenario pool and picture cache of the user and share them, and what a test imports or
// receives stays apart from the other tests.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "app/app_folder.h"

namespace kartoplan::test {

class UserDataFolder {
  public:
    UserDataFolder()
        : previous_(qgetenv("XDG_DATA_HOME")), previousCache_(qgetenv("XDG_CACHE_HOME")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder_.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder_.path() + QStringLiteral("/cache")));
    }
    ~UserDataFolder() {
        qputenv("XDG_DATA_HOME", previous_);
        qputenv("XDG_CACHE_HOME", previousCache_);
    }
    UserDataFolder(const UserDataFolder&) = delete;
    UserDataFolder& operator=(const UserDataFolder&) = delete;

    // Where the copies keep their own scenario pictures: UserScenarioFolder, with a "/".
    QString Pool() const { return UserScenarioFolder() + QLatin1Char('/'); }
    // Where they keep the pictures received from hosts: UserPictureCacheFolder, with a "/".
    QString Cache() const { return UserPictureCacheFolder() + QLatin1Char('/'); }

  private:
    QByteArray previous_;
    QByteArray previousCache_;
    QTemporaryDir folder_;
};

}  // namespace kartoplan::test
