// One main for every test executable: a QApplication (offscreen in ctest) so that tests of
// the socket layer and of widgets run on a real event loop. The user's data folder is an
// empty folder of the test process, handed to the programs it starts as well: no test reads
// or writes the scenario pool of the machine's user. Finding sessions asks 127.0.0.1 in every
// test process and whatever it starts, before anything can send a datagram: never a broadcast.
// So is the cache folder, where received pictures go.
// The config folder is the test's own too, and the session bus one that is not there, so no
// test reaches the user's settings or keyring: the program's keyring refuses at once.
// The language is German, whatever the machine's locale, here and in every program started;
// a test of another language installs it itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    qputenv("KARTOPLAN_DISCOVERY_ADDRESS", "127.0.0.1");
    qputenv("LANGUAGE", "de");
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir dataHome;
    if (!dataHome.isValid())
        return 1;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dataHome.path() + "/config"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dataHome.path() + "/cache"));
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + QFile::encodeName(dataHome.path()) + "/no-bus");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    return RUN_ALL_TESTS();
}
