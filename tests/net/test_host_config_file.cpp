// kartoplan-host --config FILE: the built program reading its options from a file, and every
// file it refuses naming the line at fault.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>

#include "support/host_process.h"
#include "support/raw_peer.h"
#include "support/reserved_port.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::WaitFor;

// Runs the built host as a child process with --config and checks what a file sets and which files
// are refused. Write puts a test's files into a temporary folder, GoodFile supplies a complete
// configuration, and Start launches the host and returns the port from its first output line, so
// raw peers can log in and see the options at work. The refusal test uses a QProcess of its own
// for each file, run to its end, because it needs the exit code and standard error.
class HostConfigFileTest : public ::testing::Test {
  protected:
    QString PathOf(const QString& name) const { return folder_.filePath(name); }
    // The QFile closes when it goes out of scope, which flushes it, so a host started afterwards
    // reads the whole content.
    QString Write(const QString& name, const QByteArray& content) const {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    // Starts the host with the arguments alone and returns the port it tells, or 0.
    quint16 Start(const QStringList& arguments) {
        process_.start(test::HostProgram(), arguments);
        if (!WaitFor([&] { return process_.canReadLine(); }))
            return 0;
        const QByteArray line = process_.readLine().trimmed();
        // The prefix is 18 characters long, so "listening on port 4300" leaves "4300". Text that
        // is no number also becomes 0, the value for failure.
        return line.startsWith("listening on port ") ? static_cast<quint16>(line.mid(18).toUInt())
                                                     : 0;
    }

    // Also writes the password file that the text names. Comment, blank line, inner space, CRLF
    // and padded lines are mixed, so a start shows that the host accepts all of these forms.
    QByteArray GoodFile(quint16 port) const {
        const QString password = Write(QStringLiteral("password"), "geheim\n");
        return "# the Tuesday session\n"
               "session = Abend Runde\n"
               "\n"
               "password-file = " +
               password.toUtf8() +
               "\r\n"
               "  bind=127.0.0.1  \n"
               "port = " +
               QByteArray::number(port) +
               "\n"
               "no-discovery = true\n"
               "quiet = false\n"
               "max-connections = 8\n";
    }

    QTemporaryDir folder_;
    test::ReservedPort filePort_{test::ReservedPort::Protocol::Tcp};  // the port the file names
    test::HostProcess process_;
};

TEST_F(HostConfigFileTest, TheFileGivesTheOptions) {
    const quint16 port = filePort_.Port();
    const QString config = Write(QStringLiteral("abend.conf"), GoodFile(port));
    ASSERT_EQ(Start({QStringLiteral("--config"), config}), port);

    // The refusal shows that password-file took effect; the session line further down shows that
    // the value kept its inner space.
    test::RawPeer wrong(port);
    ASSERT_TRUE(wrong.SendLogin("Anna", "falsch"));
    EXPECT_TRUE(wrong.Receives("error&["));
    EXPECT_TRUE(wrong.IsClosed());
    test::RawPeer anna(port);
    ASSERT_TRUE(anna.Join("Anna", "geheim"));
    EXPECT_TRUE(anna.Received().contains("session&Abend Runde&"));
}

TEST_F(HostConfigFileTest, TheCommandLineOverridesTheFile) {
    const QString config = Write(QStringLiteral("abend.conf"), GoodFile(filePort_.Port()));
    const quint16 port =
        Start({QStringLiteral("--config"), config, QStringLiteral("--session"),
               QStringLiteral("Nacht"), QStringLiteral("--port"), QStringLiteral("0")});
    // With --port 0 the system picks the port, so only success can be checked. The password still
    // comes from the file: options not given on the command line keep the file's value.
    ASSERT_NE(port, 0);
    test::RawPeer anna(port);
    ASSERT_TRUE(anna.Join("Anna", "geheim"));
    EXPECT_TRUE(anna.Received().contains("session&Nacht&"));
}

TEST_F(HostConfigFileTest, RefusedFilesStopTheStartWithOneLine) {
    ASSERT_TRUE(QDir().mkdir(PathOf(QStringLiteral("folder"))));
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here; a host
    // that hung on it would fail the five-second wait below.
    ASSERT_EQ(mkfifo(QFile::encodeName(PathOf(QStringLiteral("pipe"))).constData(), 0600), 0);
    struct Case {
        const char* what;
        QString name;
        std::optional<QByteArray> content;  // none: not written here
        QByteArray expected;
    };
    const Case cases[] = {
        {"an unknown key", "unknown", "port = 0\nprot = 4300\n", "line 2: unknown key \"prot\""},
        {"a bad value", "bad", "session = Abend\n# the port\nport = 70000\n",
         "line 3: bad port 70000"},
        {"a bad switch", "switch", "bind = 127.0.0.1\nquiet = yes\n",
         "line 2: quiet takes true or false, not \"yes\""},
        {"a bad folder", "folder.conf", "scenarios = /nonexistent/scenarios\n",
         "line 1: cannot read scenario folder"},
        {"no key and value", "nokey", "port 4300\n", "line 1: expected key = value"},
        {"a key given twice", "twice", "port = 0\nsession = A\nport = 0\n",
         "line 3: port is given again (first on line 1)"},
        {"a control character", "control", "session = A\x01\n", "line 1: a control character"},
        {"a password", "password", "port = 0\npassword = geheim\n",
         "line 2: a password never goes into the configuration file"},
        {"more than 64 KiB", "large", QByteArray(64 * 1024, '#') + "\nport = 0\n",
         "is larger than 64 KiB"},
        {"no UTF-8", "latin1",
         "session = Gr\xfc\xdf"
         "e\n",
         "is no UTF-8 text"},
        {"a folder", "folder", std::nullopt, "is no regular file"},
        {"a pipe", "pipe", std::nullopt, "is no regular file"},
        {"a file not there", "missing", std::nullopt, "it is not there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.content ? Write(c.name, *c.content) : PathOf(c.name);
        QProcess host;
        host.start(test::HostProgram(),
                   {QStringLiteral("--config"), path, QStringLiteral("--no-discovery")});
        // A host that accepted the file would go on serving and fail here.
        ASSERT_TRUE(host.waitForFinished(5000));
        EXPECT_EQ(host.exitCode(), 2);
        const QByteArray error = host.readAllStandardError();
        EXPECT_EQ(error.count('\n'), 1) << error.constData();
        EXPECT_TRUE(error.contains(c.expected)) << error.constData();
        // The password row has this word in its file; the message must name the fault without
        // quoting the value.
        EXPECT_FALSE(error.contains("geheim")) << error.constData();
    }
}

// Exactly 64 KiB is still read.
TEST_F(HostConfigFileTest, AFileOfTheLimitIsRead) {
    const QByteArray tail = "bind = 127.0.0.1\nport = 0\nno-discovery = true\n";
    // The tail has 46 bytes, so 65489 filler bytes, one line end and the tail make exactly 65536.
    const QByteArray filler(64 * 1024 - tail.size() - 1, '#');
    const QString config = Write(QStringLiteral("full.conf"), filler + '\n' + tail);
    EXPECT_NE(Start({QStringLiteral("--config"), config}), 0);
}

}  // namespace
}  // namespace kartoplan
