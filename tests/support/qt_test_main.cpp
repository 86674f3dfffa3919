// One main for every test executable: a QApplication (offscreen in ctest) so that tests of
// the socket layer and of widgets run on a real event loop. ctest runs each test case in a
// process of its own, side by side with others; whatever a program keeps for its user lives in
// a fresh folder of that process, removed when it ends, and is handed to the programs it starts
// as well: the data folder (the scenario pool), the cache (received pictures), the config and
// state folders, the runtime folder and the temporary folder (local sockets, such as the one a
// copy of the program listens on for links). No case reads or writes what the machine's user
// or another case keeps. The session bus is one that is not there, so no test reaches the
// user's keyring: the program's keyring refuses at once.
// Finding sessions asks 127.0.0.1 in every test process and whatever it starts, before anything
// can send a datagram: never a broadcast.
// The language is German, whatever the machine's locale, here and in every program started;
// a test of another language installs it itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {

QByteArray Below(const QTemporaryDir& home, const QString& name) {
    return QFile::encodeName(home.filePath(name));
}

// The runtime and temporary folders are used as they are, so they are there already, private
// as a runtime folder must be.
QByteArray MadeBelow(const QTemporaryDir& home, const QString& name) {
    QDir(home.path()).mkdir(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return Below(home, name);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // ctest lists the cases before it runs them, with no window system and nothing to keep.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    qputenv("KARTOPLAN_DISCOVERY_ADDRESS", "127.0.0.1");
    qputenv("LANGUAGE", "de");
    const QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kartoplan-test-XXXXXX"));
    if (!home.isValid())
        return 1;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", Below(home, QStringLiteral("config")));
    qputenv("XDG_CACHE_HOME", Below(home, QStringLiteral("cache")));
    qputenv("XDG_STATE_HOME", Below(home, QStringLiteral("state")));
    qputenv("XDG_RUNTIME_DIR", MadeBelow(home, QStringLiteral("runtime")));
    qputenv("TMPDIR", MadeBelow(home, QStringLiteral("tmp")));
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(home.path()) + "/no-bus");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    return RUN_ALL_TESTS();
}
