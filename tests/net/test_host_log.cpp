// kartoplan-host's log on standard error, through the built program: one line per event,
// never a password or a chat text; SIGHUP reads the password file again.

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "pictures/picture_transfer.h"
#include "support/host_process.h"
#include "support/raw_peer.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::WaitFor;
using Peer = test::RawPeer;

// Starts the built host with a password file, drives it with raw peers and signals, and compares
// what it writes to standard error. SetUp only fixes the path of the password file; WritePassword
// has to fill it before Start, which appends --password-file to the arguments. Logs waits for a
// text while Log gives what has been read so far, so a check that something is absent belongs
// after a wait for a later event. The test of broken password files runs its own processes, since
// those hosts are expected to exit.
class HostLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        passwordFile_ = folder_.filePath(QStringLiteral("password"));
    }

    // Truncating keeps no rest of a longer earlier password, and the close at the end of scope
    // flushes the file before a following Hangup.
    void WritePassword(const QByteArray& contents) {
        QFile file(passwordFile_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }
    quint16 Start(QStringList arguments) {
        arguments << QStringLiteral("--password-file") << passwordFile_;
        return process_.Start(arguments);
    }
    // Waits for a log line holding text; the lines read so far stay in Log().
    bool Logs(const QByteArray& text, int timeoutMs = 5000) { return log_.Shows(text, timeoutMs); }
    const QByteArray& Log() { return log_.Text(); }
    // Needs a running host: processId() is 0 otherwise, and kill with 0 signals the caller's own
    // process group.
    void Hangup() { ::kill(static_cast<pid_t>(process_.processId()), SIGHUP); }

    QTemporaryDir folder_;
    QString passwordFile_;
    test::HostProcess process_;
    // Must stay declared after process_, from which it is built, as members are initialised in the
    // order of their declaration.
    test::HostErrorLog log_{process_};
};

TEST_F(HostLogTest, EachEventGivesOneLine) {
    WritePassword("geheim\n");
    // A login time of a second: the last row waits for it.
    const quint16 port = Start({QStringLiteral("--max-connections"), QStringLiteral("3"),
                                QStringLiteral("--login-timeout"), QStringLiteral("1")});
    ASSERT_NE(port, 0);
    ASSERT_TRUE(Logs("kartoplan-host: listening on 127.0.0.1 port " + QByteArray::number(port)));

    // Holding the peers here keeps their connections open. The unique_ptr keeps each Peer at its
    // address while the vector grows, so op and the returned references stay valid.
    std::vector<std::unique_ptr<Peer>> peers;
    const auto connect = [&]() -> Peer& {
        return *peers.emplace_back(std::make_unique<Peer>(port));
    };
    // Set by the first row, whose lambda captures it by reference; the later rows and the checks
    // after the loop depend on it.
    Peer* op = nullptr;
    // The rows build on each other and their order matters, because the log numbers the
    // connections: Op is #1, Eve #2, Bär #3, Flut #4 and the first silent peer #5. A row added or
    // moved shifts the numbers expected after it.
    const struct {
        const char* event;
        std::function<void()> act;
        QByteArray line;
    } rows[] = {
        {"accepted and logged in",
         [&] {
             op = &connect();
             ASSERT_TRUE(op->Join("Op", "geheim"));
         },
         "kartoplan-host: #1 Op logged in as operator"},
        {"wrong password",
         [&] {
             Peer& eve = connect();
             ASSERT_TRUE(eve.SendLogin("Eve", "falsch123"));
             ASSERT_TRUE(eve.IsClosed());
         },
         "kartoplan-host: #2 from 127.0.0.1: wrong password (as Eve)"},
        {"Role change",
         [&] {
             // Peers send the name in Latin-1, with E4 for the umlaut, while the log is expected
             // in UTF-8, with C3 A4.
             ASSERT_TRUE(connect().Join("B\xE4r", "geheim"));
             op->Write("set_mode&B\xE4r&editor&");
         },
         "kartoplan-host: Op made B\xC3\xA4r editor"},
        {"kick", [&] { op->Write("kick&B\xE4r"); }, "kartoplan-host: Op kicked #3 B\xC3\xA4r"},
        {"chat is not logged", [&] { op->Write("chat&Op&streng geheimer Plan&"); }, {}},
        {"input limit",
         [&] {
             Peer& flooder = connect();
             ASSERT_TRUE(flooder.Join("Flut", "geheim"));
             flooder.Write("chat&Flut&" + QByteArray(1 << 20, 'x'));
             ASSERT_TRUE(flooder.IsClosed());
         },
         "kartoplan-host: #4 cut off: a message over the input limit of 65536 bytes"},
        {"connection limit",
         [&] {
             // Eve, Bär and Flut are gone by now, so Op and these two silent peers fill the three
             // places and the next connection is closed. Waiting for each greeting makes sure that
             // the place is taken first.
             ASSERT_TRUE(connect().Receives("auth_beta4&"));
             ASSERT_TRUE(connect().Receives("auth_beta4&"));
             EXPECT_TRUE(connect().IsClosed());
         },
         "connection from 127.0.0.1 refused: the connection limit of 3 is reached"},
        // Three of three places taken: the busy time never lengthens the login time.
        {"login timeout", [] {}, "kartoplan-host: #5 from 127.0.0.1: no login within 1 s, closed"},
    };
    for (const auto& row : rows) {
        row.act();
        // The chat row has no line to wait for; the search for secrets after the loop covers it.
        if (!row.line.isEmpty()) {
            EXPECT_TRUE(Logs(row.line, 10000)) << row.event << "\n" << Log().toStdString();
        }
    }
    // Messages on one connection are handled in order, so this answer shows that the host is done
    // with Op's chat before the log is searched for it.
    op->Write("get_userlist&");
    ASSERT_TRUE(op->Receives("send_userlist&@Op&"));
    for (const QByteArray secret : {"geheim&", "falsch123", "geheimer Plan"})
        EXPECT_FALSE(Log().contains(secret)) << secret.toStdString();
    // Op, Bär and Flut logged in; Eve was refused and the silent peers never tried.
    EXPECT_EQ(Log().count("logged in"), 3);
    EXPECT_TRUE(Log().contains("#3 B\xC3\xA4r left"));
}

// A picture in --scenarios that is there but cannot be served is a problem the log names; the
// participant who asked hears that there is no picture.
TEST_F(HostLogTest, APictureFileTheHostCannotServeIsLogged) {
    WritePassword("geheim\n");
    const QString pictures = folder_.filePath(QStringLiteral("Szenarios"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    QFile big(pictures + QStringLiteral("/de_gross.jpg"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size refused. Resizing gives the file its length
    // without writing any picture data.
    ASSERT_TRUE(big.resize(static_cast<qint64>(kMaxPictureBytes) + 1));
    big.close();
    const quint16 port = Start({QStringLiteral("--scenarios"), pictures});
    ASSERT_NE(port, 0);
    Peer op(port);
    ASSERT_TRUE(op.Join("Op", "geheim"));
    op.Write("get_picture&de_gross&");
    // The answer repeats the name and leaves the fields after it empty.
    EXPECT_TRUE(op.Receives("send_picture&de_gross&&&"));
    EXPECT_TRUE(Logs("kartoplan-host: scenario picture " + QFile::encodeName(big.fileName()) +
                     " is larger than the picture limit of " +
                     QByteArray::number(static_cast<qulonglong>(kMaxPictureBytes)) + " bytes"))
        << Log().toStdString();
}

TEST_F(HostLogTest, QuietKeepsOnlyProblems) {
    WritePassword("geheim\n");
    const quint16 port = Start({QStringLiteral("--quiet")});
    ASSERT_NE(port, 0);
    Peer op(port), eve(port);
    ASSERT_TRUE(op.Join("Op", "geheim"));
    ASSERT_TRUE(eve.SendLogin("Eve", "falsch"));
    ASSERT_TRUE(Logs("wrong password (as Eve)"));
    // Eve's refusal comes after Op has joined, so a line for the start or for Op's login would
    // already stand before it and raise the count.
    EXPECT_EQ(Log().count('\n'), 1) << Log().toStdString();
}

// A file that cannot be the password keeps the one in use, said in one line; a good one
// takes the place of the old password for the logins after it.
TEST_F(HostLogTest, SighupReadsThePasswordFileAgain) {
    WritePassword("alt\n");
    const quint16 port = Start({});
    ASSERT_NE(port, 0);
    // Each row starts from the password the row before left in use: alt becomes neu, the next four
    // leave neu in place, and the last changes it to Dr3i-Pass, without the CR of its line end.
    const struct {
        QByteArray contents;  // empty: the file is removed
        QByteArray line;
        QByteArray works, fails;
    } rows[] = {
        {"neu\n", "password file " + passwordFile_.toUtf8() + " read again: the password changed",
         "neu", "alt"},
        {"neu\n", "read again: the password is unchanged", "neu", ""},
        {"\n", "has an empty first line; the password stays as it was", "neu", ""},
        {"", "is not there; the password stays as it was", "neu", ""},
        {QByteArray(5000, 'p'), "is larger than 4 KiB; the password stays as it was", "neu", ""},
        {"Dr3i-Pass\r\nvier\n",
         "has several lines; the first one is the password; read again: the password changed",
         "Dr3i-Pass", "neu"},
    };
    for (const auto& row : rows) {
        if (row.contents.isEmpty()) {
            ASSERT_TRUE(QFile::remove(passwordFile_));
        } else {
            WritePassword(row.contents);
        }
        // Cleared before the signal, so that the wait cannot be met by a line of an earlier row
        // and the count below covers this reload alone.
        log_.Clear();
        Hangup();
        ASSERT_TRUE(Logs(row.line)) << Log().toStdString();
        // The path appears once, so a reload is told in a single line that names the file.
        EXPECT_EQ(Log().count(passwordFile_.toUtf8()), 1) << Log().toStdString();
        Peer right(port);
        EXPECT_TRUE(right.Join("R", row.works)) << row.line.toStdString();
        if (!row.fails.isEmpty()) {
            Peer wrong(port);
            ASSERT_TRUE(wrong.SendLogin("W", row.fails));
            EXPECT_TRUE(wrong.IsClosed());
        }
    }
    EXPECT_FALSE(Log().contains("Dr3i-Pass"));
}

TEST_F(HostLogTest, ABrokenPasswordFileStopsTheStart) {
    // An empty file, an empty first line with text after it, and 5000 bytes against the limit of 4
    // KiB. At the start there is no earlier password to keep, so the host exits where a SIGHUP
    // would only log the problem.
    const QByteArray broken[] = {"", "\nzweite Zeile\n", QByteArray(5000, 'p')};
    for (const QByteArray& contents : broken) {
        WritePassword(contents);
        QProcess host;
        host.start(test::HostProgram(), {QStringLiteral("--password-file"), passwordFile_});
        ASSERT_TRUE(host.waitForFinished(5000));
        EXPECT_EQ(host.exitCode(), 2) << contents.left(20).toStdString();
        EXPECT_EQ(host.readAllStandardError().count('\n'), 1);
    }
    QProcess host;
    host.start(test::HostProgram(), {QStringLiteral("--password-file"), folder_.path()});
    ASSERT_TRUE(host.waitForFinished(5000));
    EXPECT_EQ(host.exitCode(), 2);
    EXPECT_TRUE(host.readAllStandardError().contains("is no regular file"));
}

}  // namespace
}  // namespace kartoplan
