/*
 * Checks that short secrets survive a round trip through ProtectedStore, which turns them into
 * blobs with a key file in its folder, and that a damaged blob, another key or an unusable folder
 * gives nothing. The second half puts WritePassword and ReadPassword on top, with the blobs kept
 * in a settings store in memory. Both fixtures share one temporary home, and the key appears there
 * only with the first Protect. A second ProtectedStore on the same folder stands for a later run,
 * one on another folder for a foreign key.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/settings/password_setting.h"
#include "platform/settings/protected_store.h"
#include "support/memory_settings_store.h"
#include "support/qt_printers.h"

namespace kartoplan {
namespace {

// The permission bits alone, without the file type. If stat fails, the failure is recorded and the
// zeroed struct gives 0.
mode_t ModeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 0777;
}

class ProtectedStoreTest : public ::testing::Test {
  protected:
    // Members are initialised in the order they are declared, and each path builds on the one
    // before, so this order must stay.
    QTemporaryDir home_;
    QString folder_ = home_.path() + "/config/Kartoplan";
    QString keyFile_ = folder_ + "/password.key";
    ProtectedStore store_{folder_};
};

TEST_F(ProtectedStoreTest, RoundTripWithAPrivateKeyMadeAtFirstUse) {
    EXPECT_FALSE(store_.Unprotect(QByteArray(64, 'x')));
    EXPECT_FALSE(QFile::exists(keyFile_)) << "reading made a key";

    // Text, nothing at all, and 300 bytes outside ASCII.
    for (const QByteArray& plain : {QByteArray("geheim"), QByteArray(), QByteArray(300, '\xe4')}) {
        const auto blob = store_.Protect(plain);
        ASSERT_TRUE(blob);
        // Every byte array contains the empty one, so the empty text is left out of this check.
        EXPECT_FALSE(plain.size() > 2 && blob->contains(plain));
        EXPECT_EQ(store_.Unprotect(*blob), plain);
    }
    EXPECT_EQ(ModeOf(folder_), 0700u);
    EXPECT_EQ(ModeOf(keyFile_), 0600u);

    // A later program run reads the same key.
    const auto blob = store_.Protect("geheim");
    ProtectedStore later(folder_);
    EXPECT_EQ(later.Unprotect(*blob), QByteArray("geheim"));
}

// Two failed calls would give equal empty results, so this also fails when nothing is protected.
TEST_F(ProtectedStoreTest, SameTextGivesDifferentBlobs) {
    EXPECT_NE(store_.Protect("geheim"), store_.Protect("geheim"));
}

TEST_F(ProtectedStoreTest, BlobsOfAnotherKeyChangedOrCutGiveNothing) {
    const QByteArray blob = *store_.Protect("geheim");
    QTemporaryDir otherHome;
    ProtectedStore other(otherHome.path());
    // Gives the other store a key of its own; without one, the next line would hold merely because
    // there is no key.
    ASSERT_TRUE(other.Protect("x"));
    EXPECT_FALSE(other.Unprotect(blob));

    // Flips the lowest bit of each byte in turn, so no part of the blob may go unchecked.
    for (qsizetype i = 0; i < blob.size(); ++i) {
        QByteArray changed = blob;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        EXPECT_FALSE(store_.Unprotect(changed)) << "byte " << i;
    }
    // Every shorter length from 0 up; the full length is left out because it is valid.
    for (qsizetype size = 0; size < blob.size(); ++size)
        EXPECT_FALSE(store_.Unprotect(blob.left(size))) << "size " << size;
}

TEST_F(ProtectedStoreTest, KeyFileOthersCanReadIsNotTrusted) {
    const QByteArray blob = *store_.Protect("geheim");
    ASSERT_EQ(chmod(QFile::encodeName(keyFile_).constData(), 0644), 0);
    // store_ has already used the key, so a new store is needed that meets the file with its
    // changed mode.
    ProtectedStore later(folder_);
    EXPECT_FALSE(later.Unprotect(blob));
    EXPECT_FALSE(later.Protect("geheim"));
}

TEST_F(ProtectedStoreTest, UnusableFolderProtectsNothing) {
    QFile blocker(home_.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path leads through a regular file, so the folder cannot be created, whatever rights the
    // test runs with.
    ProtectedStore store(blocker.fileName() + "/Kartoplan");
    EXPECT_FALSE(store.Protect("geheim"));
}

class PasswordSettingTest : public ProtectedStoreTest {
  protected:
    test::MemorySettingsStore settings_;
};

TEST_F(PasswordSettingTest, WrittenProtectedAndReadBack) {
    const QString password = QString::fromUtf16(u"Pässwört €");
    ASSERT_TRUE(WritePassword(settings_, store_, "Pwd", password));
    const auto stored = settings_.ReadBinary("Pwd");
    ASSERT_TRUE(stored);
    // The \xe4 is the ä as a single byte, as in Windows-1252.
    EXPECT_FALSE(stored->contains("P\xe4ssw"));
    EXPECT_FALSE(settings_.ReadString("Pwd"));
    EXPECT_EQ(ReadPassword(settings_, store_, "Pwd"), password);
}

TEST_F(PasswordSettingTest, LegacyPlainValueIsReadAndReplacedOnTheNextWrite) {
    settings_.Set("SessionPwd", QString("alt&bekannt"));
    EXPECT_EQ(ReadPassword(settings_, store_, "SessionPwd"), "alt&bekannt");
    ASSERT_TRUE(WritePassword(settings_, store_, "SessionPwd", "alt&bekannt"));
    EXPECT_TRUE(settings_.ReadBinary("SessionPwd"));
    EXPECT_EQ(ReadPassword(settings_, store_, "SessionPwd"), "alt&bekannt");
}

TEST_F(PasswordSettingTest, ValuesThatCannotBeUnprotectedReadEmpty) {
    // Bytes that are no blob, a value of another type and a missing name all read as an empty
    // password, and so does an intact blob made with another key.
    settings_.Set("Pwd", QByteArray("not a blob"));
    EXPECT_EQ(ReadPassword(settings_, store_, "Pwd"), "");
    settings_.Set("Pwd", int32_t{7});
    EXPECT_EQ(ReadPassword(settings_, store_, "Pwd"), "");
    EXPECT_EQ(ReadPassword(settings_, store_, "Missing"), "");

    QTemporaryDir otherHome;
    ProtectedStore other(otherHome.path());
    ASSERT_TRUE(WritePassword(settings_, other, "Pwd", "geheim"));
    EXPECT_EQ(ReadPassword(settings_, store_, "Pwd"), "");
}

TEST_F(PasswordSettingTest, WithoutProtectionNoPlainValueStaysBehind) {
    settings_.Set("Pwd", QString("alt"));
    QFile blocker(home_.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProtectedStore unusable(blocker.fileName() + "/Kartoplan");
    EXPECT_FALSE(WritePassword(settings_, unusable, "Pwd", "neu"));
    // The failed write still replaces the old plain value with an empty binary one, so neither
    // "alt" nor "neu" remains.
    EXPECT_EQ(settings_.ReadBinary("Pwd"), QByteArray());
    EXPECT_EQ(ReadPassword(settings_, store_, "Pwd"), "");
}

}  // namespace
}  // namespace kartoplan
