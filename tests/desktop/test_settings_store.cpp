// The settings layer through a real INI file: types, unreadable stores, failed writes, and what
// the program reads from it at start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/app_settings.h"
#include "platform/settings/qsettings_store.h"

namespace kartoplan {
namespace {

// Each test has its own temporary folder, deleted with the fixture. Path() depends on the file
// number, so it has to be asked for after WriteRaw, not before.
class SettingsFile : public ::testing::Test {
  protected:
    // QSettings caches a file by its time and size, so every case of a table gets its own file.
    QString Path() const {
        return dir_.filePath(QStringLiteral("%1/Kartoplan/Kartoplan.conf").arg(fileNumber_));
    }

    // Moves on to a new number before writing, so a store opened earlier keeps its old file. The
    // QFile closes at the end of the function, which puts the contents on disk before a store
    // reads them.
    void WriteRaw(const QByteArray& contents) {
        ++fileNumber_;
        QDir(dir_.path()).mkpath(QStringLiteral("%1/Kartoplan").arg(fileNumber_));
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // A file that cannot be opened reads as empty, so a contains check on it fails instead of
    // passing by accident.
    QByteArray ReadRaw() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    int fileNumber_ = 0;
};

TEST_F(SettingsFile, EachTypeSurvivesARoundTripThroughTheFile) {
    // The length is given because the data starts with a zero byte, which would otherwise end it
    // at once. The other bytes include "=" and a newline, which have a meaning in an INI file.
    const QByteArray binary("\x00\x01\xff&=\n", 6);
    {
        QSettingsStore store(Path());
        EXPECT_TRUE(store.WriteString(QStringLiteral("Session"), QStringLiteral("Grüße @ &1")));
        EXPECT_TRUE(store.WriteInteger(QStringLiteral("Port"), 4199));
        // The lowest 32-bit integer, written as a subtraction because 2147483648 does not fit an
        // int literal.
        EXPECT_TRUE(store.WriteInteger(QStringLiteral("Low"), -2147483647 - 1));
        EXPECT_TRUE(store.WriteBinary(QStringLiteral("Pwd"), binary));
    }
    QSettingsStore reopened(Path());
    EXPECT_TRUE(reopened.Readable());
    EXPECT_EQ(reopened.ReadString(QStringLiteral("Session")), QStringLiteral("Grüße @ &1"));
    EXPECT_EQ(reopened.ReadInteger(QStringLiteral("Port")), 4199);
    EXPECT_EQ(reopened.ReadInteger(QStringLiteral("Low")), -2147483647 - 1);
    EXPECT_EQ(reopened.ReadBinary(QStringLiteral("Pwd")), binary);
    EXPECT_TRUE(reopened.Contains(QStringLiteral("Pwd")));
    EXPECT_FALSE(reopened.Contains(QStringLiteral("IP")));
    // A missing key answers nullopt, which keeps it apart from a stored empty string.
    EXPECT_EQ(reopened.ReadString(QStringLiteral("IP")), std::nullopt);
}

TEST_F(SettingsFile, ValuesOfAnotherTypeReadAsNothing) {
    // 4294967296 is 2 to the 32nd and would become 0 if cut to 32 bits, so it has to read as
    // nothing. QSettings takes the unquoted comma in List as a list of strings, not as one string.
    WriteRaw(
        "[General]\n"
        "Word=beta4\n"
        "Huge=4294967296\n"
        "Blob=@ByteArray(abc)\n"
        "List=a, b\n");
    QSettingsStore store(Path());
    EXPECT_EQ(store.ReadInteger(QStringLiteral("Word")), std::nullopt);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("Huge")), std::nullopt);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("Blob")), std::nullopt);
    EXPECT_EQ(store.ReadString(QStringLiteral("Blob")), std::nullopt);
    EXPECT_EQ(store.ReadString(QStringLiteral("List")), std::nullopt);
    EXPECT_EQ(store.ReadBinary(QStringLiteral("Word")), std::nullopt);
    EXPECT_EQ(store.ReadBinary(QStringLiteral("Blob")), QByteArray("abc"));
}

TEST_F(SettingsFile, AStoreThatCannotBeReadAnswersNothingAndRefusesWrites) {
    // A folder where the file should be cannot be read, not even by root.
    QDir().mkpath(Path());
    QSettingsStore store(Path());
    EXPECT_FALSE(store.Readable());
    EXPECT_FALSE(store.Contains(QStringLiteral("Version")));
    EXPECT_EQ(store.ReadString(QStringLiteral("Version")), std::nullopt);
    EXPECT_FALSE(store.WriteInteger(QStringLiteral("ChatSnd"), 1));
}

TEST_F(SettingsFile, AWriteThatFailsIsReported) {
    // The store's folder cannot be created beneath a plain file.
    QDir(dir_.path()).mkpath(QStringLiteral("0"));
    // No file has been written, so the number is still 0 and Path() is
    // "0/Kartoplan/Kartoplan.conf". The blocker sits exactly where that folder would have to be.
    QFile blocker(dir_.filePath(QStringLiteral("0/Kartoplan")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettingsStore store(Path());
    EXPECT_FALSE(store.WriteInteger(QStringLiteral("ChatSnd"), 0));
}

TEST_F(SettingsFile, FirstStartStoresTheVersionAndStartsWithEveryToggleOn) {
    QSettingsStore store(Path());
    AppSettings settings(store);
    EXPECT_TRUE(settings.TakeVersionChanged());
    for (const char* name : {"ChatSnd", "MapSnd", "ShowPos", "ShowLines", "ShowText", "AutoPlay"}) {
        EXPECT_TRUE(settings.ReadToggle(QString::fromLatin1(name))) << name;
    }
    // A second store reads the version back, so it must have left the first one's memory.
    EXPECT_EQ(QSettingsStore(Path()).ReadString(QStringLiteral("Version")),
              QStringLiteral("beta4"));
}

TEST_F(SettingsFile, OnlyTheSameVersionTextCountsAsNoChange) {
    struct Case {
        const char* stored;
        bool changed;
    };
    // The comparison is exact: another case, an empty text and even the right letters stored as
    // bytes all count as a change.
    const Case cases[] = {
        {"[General]\nVersion=beta4\n", false},
        {"[General]\nVersion=beta3\n", true},
        {"[General]\nVersion=Beta4\n", true},
        {"[General]\nVersion=\n", true},
        {"[General]\nVersion=@ByteArray(beta4)\n", true},
    };
    for (const Case& c : cases) {
        WriteRaw(c.stored);
        QSettingsStore store(Path());
        AppSettings settings(store);
        EXPECT_EQ(settings.TakeVersionChanged(), c.changed) << c.stored;
        // Checked in every case: whatever was stored before, the current version is there
        // afterwards.
        EXPECT_EQ(QSettingsStore(Path()).ReadString(QStringLiteral("Version")),
                  QStringLiteral("beta4"));
    }
}

TEST_F(SettingsFile, ASecondStartSeesNoNewVersion) {
    {
        QSettingsStore store(Path());
        EXPECT_TRUE(AppSettings(store).TakeVersionChanged());
    }
    QSettingsStore store(Path());
    EXPECT_FALSE(AppSettings(store).TakeVersionChanged());
}

TEST_F(SettingsFile, StoredTogglesReadAsOnExceptZero) {
    // Any number but 0 means on, negative ones included.
    WriteRaw(
        "[General]\n"
        "MapSnd=0\n"
        "ChatSnd=5\n"
        "ShowPos=-1\n"
        "ShowText=off\n");
    QSettingsStore store(Path());
    const AppSettings settings(store);
    EXPECT_FALSE(settings.ReadToggle(QStringLiteral("MapSnd")));
    EXPECT_TRUE(settings.ReadToggle(QStringLiteral("ChatSnd")));
    EXPECT_TRUE(settings.ReadToggle(QStringLiteral("ShowPos")));
    EXPECT_TRUE(settings.ReadToggle(QStringLiteral("ShowText")));  // another type: start state
    EXPECT_TRUE(settings.ReadToggle(QStringLiteral("AutoPlay")));  // missing: start state
}

TEST_F(SettingsFile, AnUnreadableStoreLeavesEverySettingAtItsStartState) {
    QDir().mkpath(Path());
    QSettingsStore store(Path());
    AppSettings settings(store);
    // The version cannot be stored here, yet the start goes on as if the version were new.
    EXPECT_TRUE(settings.TakeVersionChanged());
    EXPECT_TRUE(settings.ReadToggle(QStringLiteral("MapSnd")));
    EXPECT_FALSE(settings.WriteToggle(QStringLiteral("MapSnd"), false));
}

TEST_F(SettingsFile, TogglesAreWrittenAsIntegers) {
    QSettingsStore store(Path());
    AppSettings settings(store);
    ASSERT_TRUE(settings.WriteToggle(QStringLiteral("AutoPlay"), false));
    // Reads the file while the store is still open, so the value has to be on disk when
    // WriteToggle returns.
    EXPECT_TRUE(ReadRaw().contains("AutoPlay=0"));
    ASSERT_TRUE(settings.WriteToggle(QStringLiteral("AutoPlay"), true));
    EXPECT_TRUE(ReadRaw().contains("AutoPlay=1"));
}

}  // namespace
}  // namespace kartoplan
