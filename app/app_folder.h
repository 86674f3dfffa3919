#pragma once
// AppFolder: where the scenario pictures, sound cues and help pages are found, with a trailing
// "/". In the build folder (and a portable copy) that is the executable's folder; an installed
// program finds its data in the installed data folder instead.

#include <QString>
#include <QStringList>

#include "map/scenario_pool.h"

namespace kartoplan {

// The folders that stand beside the program.
inline constexpr const char* kDataFolders[] = {"Szenarios", "sfx", "help"};

// The executable's folder when any data folder lies beside it, otherwise the first installed
// data folder that holds one, otherwise the executable's folder after all.
QString ChooseAppFolder(const QString& executableFolder, const QStringList& installedDataFolders);

// ChooseAppFolder for the running program (needs the application object). An installed
// program looks in the data folder next to its bin folder first, so a tree installed under
// another prefix still works, then in the data folder of the configured prefix.
QString AppFolder();

// The example round that ships with the program, in AppFolder's "Plans".
QString ExampleRoundFile();

// The user's data folder of this program: "kartoplan" in $XDG_DATA_HOME (~/.local/share when
// unset), without a trailing "/". Not made here.
QString UserDataFolder();

// The user's own scenario pool: "kartoplan/Szenarios" in the user's data folder
// ($XDG_DATA_HOME, ~/.local/share when unset), without a trailing "/". Not made here.
QString UserScenarioFolder();

// Where the pictures received from hosts are kept: "kartoplan/pictures" in the user's cache
// folder ($XDG_CACHE_HOME, ~/.cache when unset), without a trailing "/". Not made here.
QString UserPictureCacheFolder();

// Where the running program finds scenario pictures: the user's pool before the "Szenarios"
// of AppFolder, the picture cache last.
ScenarioPool ProgramScenarios();

}  // namespace kartoplan
