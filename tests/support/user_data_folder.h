#pragma once
// Points the user's data folder ($XDG_DATA_HOME) at an empty folder of its own while it lives:
// the program copies made after it start with an empty scenario pool of the user and share it,
// and what a test imports stays apart from the other tests.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "app/app_folder.h"

namespace kartoplan::test {

class UserDataFolder {
  public:
    UserDataFolder() : previous_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder_.path()));
    }
    ~UserDataFolder() { qputenv("XDG_DATA_HOME", previous_); }
    UserDataFolder(const UserDataFolder&) = delete;
    UserDataFolder& operator=(const UserDataFolder&) = delete;

    // Where the copies keep their own scenario pictures: UserScenarioFolder, with a "/".
    QString Pool() const { return UserScenarioFolder() + QLatin1Char('/'); }

  private:
    QByteArray previous_;
    QTemporaryDir folder_;
};

}  // namespace kartoplan::test
