/*
 * Checks where SavedPasswords keeps passwords: in a keyring that answers, otherwise as protected
 * blobs in the settings with a key file in the data folder. A fake keyring plays the answering,
 * refusing and hanging cases, while the settings and key files are real ones under a temporary
 * home. Each object from Make stands for one program run, so making a second one on the same
 * settings shows what the next run finds. After the runs, the tests search the files under that
 * home for the password in readable form. The last test asks the real QtKeyring without a session
 * bus.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>
#include <vector>

#include "platform/settings/password_setting.h"
#include "platform/settings/protected_store.h"
#include "platform/settings/qsettings_store.h"
#include "platform/settings/qt_keyring.h"
#include "platform/settings/saved_passwords.h"
#include "protocol/windows1252.h"
#include "support/memory_settings_store.h"
#include "support/qt_printers.h"

namespace kartoplan {
namespace {

using namespace std::chrono_literals;

// A keyring in memory that answers on the next turn of the event loop, as the real one does,
// refuses every job, or keeps its replies and never answers.
class FakeKeyring : public Keyring {
  public:
    // Applies to every job of the keyring and is fixed when it is made.
    enum class Mode { Answers, Refuses, Hangs };
    explicit FakeKeyring(Mode mode) : mode_(mode) {}

    // Looks the name up in whatever mode; Give then decides whether the caller ever sees the
    // result.
    void Read(const QString& name, Reply reply) override {
        const auto found = entries.find(name);
        Answer answer{found == entries.end() ? Outcome::NotFound : Outcome::Done, {}, {}};
        if (found != entries.end())
            answer.password = found->second;
        Give(std::move(reply), answer);
    }
    void Write(const QString& name, const QString& password, Reply reply) override {
        // Only an answering keyring stores the value, so `entries` shows what really arrived.
        if (mode_ == Mode::Answers)
            entries[name] = password;
        Give(std::move(reply), Answer{Outcome::Done, {}, {}});
    }

    // Open to the tests: they read the stored passwords, count the jobs, and call the held replies
    // late.
    std::map<QString, QString> entries;
    int jobs = 0;
    std::vector<Reply> held;

  private:
    // The common end of Read and Write. It counts the job first, so refused and unanswered ones
    // count too.
    void Give(Reply reply, Answer answer) {
        ++jobs;
        if (mode_ == Mode::Hangs) {
            held.push_back(std::move(reply));
            return;
        }
        // Replaces the prepared answer, so reads and writes are refused alike, with a reason that
        // the notice is expected to repeat.
        if (mode_ == Mode::Refuses)
            answer = {Outcome::Refused, {}, QStringLiteral("gesperrt")};
        // The reply runs from the event loop, never inside Read or Write, so the caller has to
        // wait for it. The lambda owns the reply and a copy of the answer because both outlive
        // this call.
        QTimer::singleShot(0, [reply = std::move(reply), answer] { reply(answer); });
    }

    Mode mode_;
};

mode_t ModeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 0777;
}

class SavedPasswordsTest : public ::testing::Test {
  protected:
    // Builds one program run on the shared settings. A null keyring means there is none, and
    // `wait` limits how long a silent one may hold up the caller. The notice writes into the
    // fixture, so the result must not outlive it.
    std::unique_ptr<SavedPasswords> Make(Keyring* keyring, std::chrono::milliseconds wait = 3s) {
        auto passwords = std::make_unique<SavedPasswords>(
            settings_,
            SavedPasswordsSetup{keyring, keyFolder_, earlierFolder_, {"SessionPwd", "Pwd"}, wait});
        passwords->SetFileStoreNotice([this](const QString& line) { notices_ << line; });
        return passwords;
    }
    // Any file under the temporary home holding `text` as Windows-1252 or UTF-8 bytes.
    QStringList FilesHolding(const QString& text) const {
        // Both encodings are searched because they differ outside ASCII: ä is one byte in
        // Windows-1252 and two in UTF-8.
        const std::string wire = EncodeWindows1252(text.toStdU16String());
        QStringList holding;
        QDirIterator files(home_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            const QByteArray bytes = file.readAll();
            if (bytes.contains(QByteArray::fromStdString(wire)) || bytes.contains(text.toUtf8()))
                holding << file.fileName();
        }
        return holding;
    }

    QTemporaryDir home_;
    // The key now lives apart from the settings file, which stays in the earlier folder. The later
    // members are built from these paths, so the order of declaration matters.
    QString keyFolder_ = home_.path() + "/data/kartoplan";
    QString earlierFolder_ = home_.path() + "/config/Kartoplan";
    QString keyFile_ = keyFolder_ + "/password.key";
    QString earlierKeyFile_ = earlierFolder_ + "/password.key";
    QSettingsStore settings_{earlierFolder_ + "/Kartoplan.conf"};
    QStringList notices_;
};

TEST_F(SavedPasswordsTest, AKeyringThatAnswersKeepsThemAndTheFileStoreStaysUntouched) {
    FakeKeyring keyring(FakeKeyring::Mode::Answers);
    auto passwords = Make(&keyring);
    const QString password = QString::fromUtf16(u"Pässwört €");
    // A name the keyring does not know reads as an empty password, without a switch to the file
    // store.
    EXPECT_EQ(passwords->Read("Pwd"), "");
    ASSERT_TRUE(passwords->Write("Pwd", password));
    EXPECT_EQ(passwords->Read("Pwd"), password);
    EXPECT_EQ(keyring.entries["Pwd"], password);

    // Neither a settings entry nor a key file may appear as long as the keyring does its work.
    EXPECT_FALSE(settings_.Contains("Pwd"));
    EXPECT_FALSE(QFile::exists(keyFile_));
    EXPECT_TRUE(notices_.isEmpty());
    EXPECT_EQ(FilesHolding(password), QStringList());
}

// The keyring is asked once; after that the run keeps to the file store without waiting.
TEST_F(SavedPasswordsTest, AKeyringThatRefusesOrHangsGivesTheFileStoreSaidOnce) {
    struct Case {
        FakeKeyring::Mode mode;
        const char* said;
    };
    const Case cases[] = {
        {FakeKeyring::Mode::Refuses, "lehnt ab (gesperrt)"},
        {FakeKeyring::Mode::Hangs, "antwortet nicht"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        // The settings are shared by both rounds, so the notices and the key file of the first are
        // cleared. The key whose mode is checked below is then one made in this round.
        notices_.clear();
        QFile::remove(keyFile_);
        FakeKeyring keyring(c.mode);
        // A short wait, so that the hanging keyring costs the test 50 ms and not the default 3 s.
        auto passwords = Make(&keyring, 50ms);
        QElapsedTimer waited;
        waited.start();
        ASSERT_TRUE(passwords->Write("SessionPwd", "host-geheim"));
        // Far above the 50 ms to allow for a slow machine, yet below the default, so a wait
        // setting that is ignored shows up.
        EXPECT_LT(waited.elapsed(), 2000);
        ASSERT_TRUE(passwords->Write("Pwd", "join-geheim"));
        EXPECT_EQ(passwords->Read("SessionPwd"), "host-geheim");
        EXPECT_EQ(passwords->Read("Pwd"), "join-geheim");
        // Two writes and two reads have run, but only the first write reached the keyring.
        EXPECT_EQ(keyring.jobs, 1);
        ASSERT_EQ(notices_.size(), 1);
        // The notice must carry the cause: the keyring's own reason after a refusal, or that no
        // answer came.
        EXPECT_TRUE(notices_[0].contains(c.said)) << notices_[0].toStdString();
        EXPECT_TRUE(notices_[0].startsWith("***"));

        EXPECT_EQ(ModeOf(keyFile_), 0600u);
        EXPECT_TRUE(settings_.ReadBinary("Pwd"));
        EXPECT_EQ(FilesHolding("host-geheim"), QStringList());
        EXPECT_EQ(FilesHolding("join-geheim"), QStringList());

        // A keyring that answers after the wait is over changes nothing.
        for (auto& reply : keyring.held)
            reply({Keyring::Outcome::Done, QStringLiteral("zu sp\u00e4t"), {}});
        // Only the hanging keyring has held replies; they must still be callable now that the
        // write that waited for them has returned. After a refusal the list is empty and this is a
        // plain second read.
        EXPECT_EQ(passwords->Read("Pwd"), "join-geheim");
    }
}

TEST_F(SavedPasswordsTest, WithoutAKeyringTheFileStoreIsUsedSilently) {
    auto passwords = Make(nullptr);
    ASSERT_TRUE(passwords->Write("Pwd", "geheim"));
    EXPECT_EQ(passwords->Read("Pwd"), "geheim");
    // A new object has to find the blob in the settings and read the key from its file.
    EXPECT_EQ(Make(nullptr)->Read("Pwd"), "geheim");  // the next run
    EXPECT_TRUE(notices_.isEmpty());
    EXPECT_EQ(ModeOf(keyFile_), 0600u);
    // New keys are made in the data folder only, not beside the settings.
    EXPECT_FALSE(QFile::exists(earlierKeyFile_));
    EXPECT_EQ(FilesHolding("geheim"), QStringList());
}

// Earlier versions kept the key beside the settings, and the original program the password in
// the clear: both move once, to the keyring or to the file store with its key in the data folder.
TEST_F(SavedPasswordsTest, PasswordsOfEarlierVersionsMoveOverOnce) {
    // The same old state is built in each round and must move to a different place.
    for (const bool keyringAnswers : {true, false}) {
        SCOPED_TRACE(keyringAnswers ? "to the keyring" : "to the file store");
        QFile::remove(keyFile_);
        {
            // Builds the state of an earlier version: a blob in the settings and its key beside
            // them. The block ends this store before the move begins.
            ProtectedStore earlier(earlierFolder_);
            ASSERT_TRUE(WritePassword(settings_, earlier, "Pwd", "join-alt"));
        }
        // The password in the clear, stored as a string and not as binary data.
        ASSERT_TRUE(settings_.WriteString("SessionPwd", "host-alt"));
        ASSERT_TRUE(QFile::exists(earlierKeyFile_));

        FakeKeyring keyring(keyringAnswers ? FakeKeyring::Mode::Answers
                                           : FakeKeyring::Mode::Refuses);
        auto passwords = Make(&keyring);
        EXPECT_EQ(passwords->Read("Pwd"), "join-alt");
        EXPECT_EQ(passwords->Read("SessionPwd"), "host-alt");
        // The old key goes once the passwords have moved, and the plain string goes with it.
        EXPECT_FALSE(QFile::exists(earlierKeyFile_));
        EXPECT_FALSE(settings_.ReadString("SessionPwd"));
        if (keyringAnswers) {
            // Compares the whole map, so a stray entry would fail as well.
            EXPECT_EQ(keyring.entries, (std::map<QString, QString>{{"Pwd", "join-alt"},
                                                                   {"SessionPwd", "host-alt"}}));
            // The moved blob leaves an empty value behind, not a missing one.
            EXPECT_EQ(settings_.ReadBinary("Pwd"), QByteArray());
            EXPECT_FALSE(QFile::exists(keyFile_));
        } else {
            EXPECT_EQ(ModeOf(keyFile_), 0600u);
            EXPECT_EQ(ModeOf(keyFolder_), 0700u);
        }
        EXPECT_EQ(FilesHolding("host-alt"), QStringList());
        EXPECT_EQ(FilesHolding("join-alt"), QStringList());

        // The next run finds them where they went and moves nothing again.
        const int jobs = keyring.jobs;
        auto next = Make(&keyring);
        EXPECT_EQ(next->Read("Pwd"), "join-alt");
        // One more job in both rounds: the answering keyring is asked for the one password, and
        // the refusing one is tried once by the new run before it turns to the file store. Moving
        // again would take further jobs.
        EXPECT_EQ(keyring.jobs, jobs + 1);
    }
}

// A run without a keyring leaves a blob in the settings; the next run has one, and a single read
// is enough to move the password there and empty the old value.
TEST_F(SavedPasswordsTest, FileStorePasswordsMoveToAKeyringThatAnswersLater) {
    ASSERT_TRUE(Make(nullptr)->Write("Pwd", "geheim"));
    FakeKeyring keyring(FakeKeyring::Mode::Answers);
    EXPECT_EQ(Make(&keyring)->Read("Pwd"), "geheim");
    EXPECT_EQ(keyring.entries["Pwd"], "geheim");
    EXPECT_EQ(settings_.ReadBinary("Pwd"), QByteArray());
}

// The test processes have no session bus: the program's own keyring must then refuse at once,
// so no dialog waits and no nested event loop runs.
TEST(QtKeyringTest, WithoutASessionBusItRefuses) {
    QtKeyring keyring(QStringLiteral("Kartoplan-Test"));
    // Reading and writing must both refuse.
    for (const bool write : {false, true}) {
        std::optional<Keyring::Answer> answer;
        // Writes into a local of this round, which works because the reply is expected before the
        // call returns.
        const auto reply = [&answer](const Keyring::Answer& given) { answer = given; };
        if (write)
            keyring.Write(QStringLiteral("Pwd"), QStringLiteral("geheim"), reply);
        else
            keyring.Read(QStringLiteral("Pwd"), reply);
        // No event loop has turned since the call, so a reply that was merely queued would leave
        // this empty.
        ASSERT_TRUE(answer.has_value()) << "not told at once";
        EXPECT_EQ(answer->outcome, Keyring::Outcome::Refused);
    }
}

}  // namespace
}  // namespace kartoplan
