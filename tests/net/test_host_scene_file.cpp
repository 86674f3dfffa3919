// kartoplan-host --scene-file as a black box: the scene survives a kill and comes back whole to
// a new participant; a damaged file stops the start with one line and stays as it was; a write
// that fails is told on standard error.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <utility>

#include "support/host_process_case.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::WaitFor;
using Peer = test::RawPeer;

// A file that cannot be opened reads as an empty array, so the polling tests treat a file not yet
// made like one without the awaited bytes and try again.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly drops what the file held before. The bytes are flushed when the QFile goes out of
// scope, so a host started afterwards reads them whole. A failed ASSERT leaves this helper alone;
// the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class HostSceneFileTest : public test::HostProcessCase {
  protected:
    // Starts the host on the scene file with one participant, its operator.
    bool StartOnFile(const QByteArray& name) {
        return StartJoined({name}, {QStringLiteral("--scene-file"), path_});
    }
    // The echo of a change does not say that the file is written, so this polls until the whole
    // content matches byte for byte.
    bool FileHolds(const QByteArray& bytes) {
        return WaitFor([&] { return ReadFile(path_) == bytes; });
    }

    QTemporaryDir dir_;
    // Declared after dir_, which its initialiser uses. It is not const because a test may point it
    // elsewhere before StartOnFile reads it.
    QString path_ = dir_.filePath(QStringLiteral("training.kplan"));
};

// The exact bytes expected after the first test's messages. The umlaut is the single Latin-1 byte
// FC, as on the wire, and each row ends in CRLF.
const QByteArray kBoard =
    "KARTOPLAN-PLAN 1\r\n"
    "scenario de_dust\r\n"
    "position 120&340&Alpha&CT&\r\n"
    "line 10&20&300&400&3&\r\n"
    "line 300&400&320&420&4&\r\n"
    "text J\xFCrgen&500&100&560&120&6&\r\n"
    "pointer 400&300&\r\n";

TEST_F(HostSceneFileTest, AKilledHostComesBackWithTheWholeScene) {
    ASSERT_TRUE(StartOnFile("Op"));
    EXPECT_FALSE(QFileInfo::exists(path_)) << "made at the first change";
    {
        Peer& op = Joined(0);
        // set_scene goes out without a closing "&", so text sent right behind it could run into
        // the map name. Waiting for the echo keeps the two apart.
        op.Write("set_scene&de_dust");
        ASSERT_TRUE(op.Receives("set_scene&de_dust"));
        // Several messages in one write. The third line, 1&1&1&1&1, is drawn and taken back by
        // remove_last_line, which is why kBoard has two lines and not three.
        op.Write(
            "add_object&120&340&Alpha&CT&drawline&10&20&300&400&3&drawline&300&400&320&420&4&"
            "drawline&1&1&1&1&1&remove_last_line&drawtext&J\xFCrgen&500&100&560&120&6&"
            "set_pointer&400&300&");
        ASSERT_TRUE(op.Receives("set_pointer&400&300&"));
        // Awaited before the stop, so the scene is known to be on disk while the host still runs
        // and does not depend on a last write at the end.
        ASSERT_TRUE(FileHolds(kBoard));
    }
    process_.Stop();

    ASSERT_TRUE(StartOnFile("Late"));
    Peer& late = Joined(0);
    late.Write("get_scene&get_objectlist&get_lineslist&get_textlist&get_pointer&");
    // The pointer is asked for last, so once its answer is here the lists before it can be checked
    // in what was received.
    ASSERT_TRUE(late.Receives("set_pointer&400&300&"));
    const QByteArray& got = late.Received();
    // The scene's answer has no closing "&" either, so the object list follows the map name
    // directly.
    EXPECT_TRUE(got.contains("set_scene&de_dustsend_objectlist&"));
    EXPECT_TRUE(
        got.contains("&120&340&Alpha&CT&send_lineslist&10&20&300&400&3&300&400&320&420&4&"
                     "send_textlist&J\xFCrgen&500&100&560&120&6&set_pointer&400&300&"));
    EXPECT_EQ(ReadFile(path_), kBoard) << "loading writes nothing";

    // The file goes on following the scene.
    late.Write("remove_lines&");
    ASSERT_TRUE(late.Receives("remove_lines&"));
    // Taking just the two line rows out of kBoard also checks that the position, the text and the
    // pointer stay in the file.
    QByteArray withoutLines = kBoard;
    withoutLines.replace("line 10&20&300&400&3&\r\nline 300&400&320&420&4&\r\n", "");
    EXPECT_TRUE(FileHolds(withoutLines));
}

TEST_F(HostSceneFileTest, EveryPhaseOutlivesTheHost) {
    ASSERT_TRUE(StartOnFile("Op"));
    {
        Peer& op = Joined(0);
        ASSERT_TRUE(op.Send("hello&phases&"));
        ASSERT_TRUE(op.Receives("phase_round&"));
        op.Write("set_scene&de_dust");
        ASSERT_TRUE(op.Receives("set_scene&de_dust"));
        // Phases count from 0, so index 1 is the one phase_add has just made. The position was
        // added before it, yet the file lists it below "phase Execute": the new phase starts with
        // what was on the board. The line drawn afterwards lands there too.
        op.Write(
            "add_object&120&340&Alpha&CT&phase_add&phase_name&1&Execute&phase_time&1&1:25&"
            "drawline&10&20&300&400&3&");
        ASSERT_TRUE(op.Receives("drawline&10&20&300&400&3&"));
        ASSERT_TRUE(WaitFor([&] {
            return ReadFile(path_).endsWith(
                "phase Execute&1:25&\r\nposition 120&340&Alpha&CT&\r\nline 10&20&300&400&3&\r\n");
        })) << ReadFile(path_).toStdString();
        // A scene with a second phase is written as version 2; the tests with a single phase
        // expect version 1.
        EXPECT_TRUE(ReadFile(path_).startsWith("KARTOPLAN-PLAN 2\r\n"));
    }
    process_.Stop();

    // Back with its first phase current, and every phase for a copy that greets.
    ASSERT_TRUE(StartOnFile("Late"));
    Peer& late = Joined(0);
    ASSERT_TRUE(late.Send("hello&phases&"));
    ASSERT_TRUE(late.Receives("1&phase&Execute&1:25&&&&&"));
    EXPECT_TRUE(late.Received().contains("phase_round&0&current&"));
    // The leading 1 is the phase index, so the line has come back in Execute, although phase 0 is
    // the current one.
    EXPECT_TRUE(late.Received().contains("1&line&10&20&300&400&3&&"));
}

TEST_F(HostSceneFileTest, TheStopWritesTheLastState) {
    ASSERT_TRUE(StartOnFile("Op"));
    Peer& op = Joined(0);
    // The second line comes within the interval after the first one's write.
    op.Write("drawline&1&2&3&4&1&");
    op.Write("drawline&5&6&7&8&2&");
    // The echo shows that the host has taken the second line before it is asked to end.
    ASSERT_TRUE(op.Receives("drawline&5&6&7&8&2&"));
    // terminate() sends SIGTERM, which lets the host write and exit with 0.
    process_.terminate();
    ASSERT_TRUE(process_.waitForFinished(5000));
    EXPECT_EQ(process_.exitCode(), 0);
    // One read is enough here, since the process has ended and nothing can write later.
    EXPECT_EQ(ReadFile(path_), "KARTOPLAN-PLAN 1\r\nline 1&2&3&4&1&\r\nline 5&6&7&8&2&\r\n");
}

TEST_F(HostSceneFileTest, AFailedWriteIsToldAndTheNextChangeTriesAgain) {
    // The scene gets a folder of its own that can be renamed away. It must exist at the start,
    // because a missing folder stops the host.
    const QString folder = dir_.filePath(QStringLiteral("board"));
    ASSERT_TRUE(QDir().mkdir(folder));
    path_ = folder + QStringLiteral("/scene.kplan");
    ASSERT_TRUE(StartOnFile("Op"));
    Peer& op = Joined(0);
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral("-gone")));
    op.Write("drawline&1&2&3&4&1&");
    QByteArray errors;
    // Reading standard error empties it, so the text is gathered in errors. That keeps earlier
    // lines for the later searches and for the count at the end.
    const auto told = [&](const QByteArray& text) {
        return WaitFor([&] {
            errors += process_.readAllStandardError();
            return errors.contains(text);
        });
    };
    EXPECT_TRUE(told("kartoplan-host: cannot write scene file " + path_.toLocal8Bit() + ": " +
                     std::strerror(ENOENT)));

    ASSERT_TRUE(QDir().rename(folder + QStringLiteral("-gone"), folder));
    op.Write("drawline&5&6&7&8&2&");
    // The first line was drawn while the write failed, and it is here as well: the next write
    // holds the whole scene, not just the latest change.
    EXPECT_TRUE(FileHolds("KARTOPLAN-PLAN 1\r\nline 1&2&3&4&1&\r\nline 5&6&7&8&2&\r\n"));
    EXPECT_TRUE(told("kartoplan-host: scene file " + path_.toLocal8Bit() + " written again\n"));
    // Counted after "written again" was seen, so a repeated complaint from the time between would
    // show.
    EXPECT_EQ(errors.count("cannot write"), 1);
}

// A file only its owner may read stays so, in its group, when the host writes it again.
TEST_F(HostSceneFileTest, AWrittenFileKeepsItsModeAndGroup) {
    WriteFile(path_, kBoard);
    const QByteArray file = QFile::encodeName(path_);
    ASSERT_EQ(chmod(file.constData(), 0600), 0);
    // Only root can give it a group it is not in.
    const gid_t group = geteuid() == 0 ? 4321 : getegid();
    // A user id of -1 leaves the owner as it is.
    ASSERT_EQ(chown(file.constData(), static_cast<uid_t>(-1), group), 0);
    ASSERT_TRUE(StartOnFile("Op"));
    Peer& op = Joined(0);
    op.Write("remove_lines&");
    ASSERT_TRUE(op.Receives("remove_lines&"));
    // The status is taken after the rows are gone, so it describes the file the host wrote and not
    // the one made above.
    ASSERT_TRUE(WaitFor([&] { return !ReadFile(path_).contains("line "); }));
    struct stat status {};
    ASSERT_EQ(stat(file.constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(status.st_gid, group);
}

// Every client shows a team other than "CT" as the terrorists, and the host relays any word:
// the file keeps it as "TT", and a file holding another word loads.
TEST_F(HostSceneFileTest, ATeamOtherThanCTIsKeptAsTheTerrorists) {
    ASSERT_TRUE(StartOnFile("Op"));
    {
        Peer& op = Joined(0);
        op.Write("add_object&120&340&Alpha&XX&");
        // The relay passes XX on unchanged; the change to TT is made for the file.
        ASSERT_TRUE(op.Receives("&120&340&Alpha&XX&"));
        EXPECT_TRUE(FileHolds("KARTOPLAN-PLAN 1\r\nposition 120&340&Alpha&TT&\r\n"));
    }
    process_.Stop();

    // Written after the stop, so that no running host can replace it.
    WriteFile(path_, "KARTOPLAN-PLAN 1\r\nposition 120&340&Alpha&XX&\r\n");
    ASSERT_TRUE(StartOnFile("Late"));
    Peer& late = Joined(0);
    late.Write("get_objectlist&");
    EXPECT_TRUE(late.Receives("&120&340&Alpha&TT&"));
}

// Started as the tests start it, on loopback; gives the exit code and standard error.
std::pair<int, QByteArray> RunUntilExit(const QString& sceneFile) {
    QProcess host;
    host.start(test::HostProgram(),
               {QStringLiteral("--scene-file"), sceneFile, QStringLiteral("--port"),
                QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    // On a timeout -1 comes back, which no caller expects, so a host that keeps running fails the
    // test.
    if (!host.waitForFinished(5000))
        return {-1, {}};
    // A host that listens prints its port on standard output, so empty output means that it gave
    // up before that.
    EXPECT_TRUE(host.readAllStandardOutput().isEmpty()) << "never listened";
    return {host.exitCode(), host.readAllStandardError()};
}

TEST_F(HostSceneFileTest, ADamagedFileStopsTheStartAndStaysAsItWas) {
    struct Case {
        const char* what;
        QByteArray bytes;  // none: a folder in its place
        const char* told;  // %1: the file
    };
    const Case cases[] = {
        {"not a plan", "<html>\r\n", "scene file %1, line 1: not a Kartoplan plan"},
        {"a newer version", "KARTOPLAN-PLAN 3\r\nwall 1&2&\r\n",
         "scene file %1, line 1: plan version 3, newer than this program reads (2)"},
        {"a bad line", "KARTOPLAN-PLAN 1\r\nscenario de_dust\r\nline 1&2&3&x&1&\r\n",
         "scene file %1, line 3: \"x\" ist keine Zahl"},
        {"too large", "KARTOPLAN-PLAN 1\r\n" + QByteArray(9 << 20, '\n'),
         "scene file %1 is larger than 8 MiB"},
        {"a folder", {}, "cannot read scene file %1: it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        // The "%2" is part of the file name. It must come out unchanged in the message, which
        // would fail if the host filled in the path and then replaced further markers.
        const QString path = folder.filePath(QStringLiteral("plan%2.kplan"));  // named as is
        // The folder case is told by a null array, not by an empty one; its {} initialiser gives a
        // null array.
        if (c.bytes.isNull()) {
            ASSERT_TRUE(QDir().mkdir(path));
        } else {
            WriteFile(path, c.bytes);
        }
        const auto [exitCode, error] = RunUntilExit(path);
        EXPECT_EQ(exitCode, 2);
        EXPECT_EQ(error,
                  "kartoplan-host: " + QString::fromLatin1(c.told).arg(path).toLocal8Bit() + "\n");
        if (c.bytes.isNull()) {
            EXPECT_TRUE(QFileInfo(path).isDir());
        } else {
            EXPECT_EQ(ReadFile(path), c.bytes);
        }
    }
}

// The host could read the file but never write it by the rule every writer follows.
TEST_F(HostSceneFileTest, ALinkOfAnotherUserStopsTheStart) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user";
    const QString target = dir_.filePath(QStringLiteral("elsewhere.kplan"));
    WriteFile(target, kBoard);
    const QByteArray link = QFile::encodeName(path_);
    ASSERT_EQ(symlink(QFile::encodeName(target).constData(), link.constData()), 0);
    // lchown changes the owner of the link itself; chown would follow it and change the target.
    ASSERT_EQ(lchown(link.constData(), 4321, 4321), 0);
    const auto [exitCode, error] = RunUntilExit(path_);
    EXPECT_EQ(exitCode, 2);
    EXPECT_EQ(error, "kartoplan-host: cannot keep scene file " + path_.toLocal8Bit() +
                         ": it is a symbolic link of another user; it is left as it is\n");
    // The link must still point to its target, and the target must hold the same bytes: the
    // refusal touches neither.
    EXPECT_EQ(QFileInfo(path_).symLinkTarget(), target);
    EXPECT_EQ(ReadFile(target), kBoard);
}

TEST_F(HostSceneFileTest, AFileInAFolderThatIsNotThereStopsTheStart) {
    const QString folder = dir_.filePath(QStringLiteral("missing"));
    const auto [exitCode, error] = RunUntilExit(folder + QStringLiteral("/plan.kplan"));
    EXPECT_EQ(exitCode, 2);
    // One arg() call fills both places of %1, the path of the file and the folder named as
    // missing.
    EXPECT_EQ(error, QStringLiteral("kartoplan-host: cannot keep scene file %1/plan.kplan: there "
                                    "is no folder %1\n")
                         .arg(folder)
                         .toLocal8Bit());
}

}  // namespace
}  // namespace kartoplan
