#pragma once
// The built kartoplan-host as a black box: started on 127.0.0.1 with a port of the system's
// choosing, for the host-process tests.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <utility>

#include "support/wait.h"

namespace kartoplan::test {

inline QString HostProgram() {
    return qEnvironmentVariable("KARTOPLAN_BUILD_DIR") + "/kartoplan-host";
}

// Starts the host with the arguments and returns the port it listens on, or 0 when it does not
// tell one. Unless the arguments name a discovery port, it answers no discovery queries, so
// that test hosts stay off the port the machine's real hosts share; unless they name a port,
// the system chooses one.
inline quint16 StartHost(QProcess& process, QStringList arguments) {
    if (!arguments.contains(QStringLiteral("--discovery-port")))
        arguments << QStringLiteral("--no-discovery");
    if (!arguments.contains(QStringLiteral("--port")))
        arguments << QStringLiteral("--port") << QStringLiteral("0");
    arguments << QStringLiteral("--bind") << QStringLiteral("127.0.0.1");
    process.start(HostProgram(), arguments);
    if (!WaitFor([&] { return process.canReadLine(); }))
        return 0;
    const QByteArray line = process.readLine().trimmed();
    if (!line.startsWith("listening on port "))
        return 0;
    return static_cast<quint16>(line.mid(18).toUInt());
}

// A kartoplan-host for one test case: it runs without the session password of the test's own
// environment, and is killed when the case ends. The rest of QProcess is the test's to use.
class HostProcess : public QProcess {
  public:
    HostProcess() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("KARTOPLAN_SESSION_PASSWORD"));
        setProcessEnvironment(environment);
    }
    ~HostProcess() override { Stop(); }
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // As StartHost: the port it listens on, or 0.
    quint16 Start(QStringList arguments = {}) { return StartHost(*this, std::move(arguments)); }
    // Kills it, if it runs, and waits for its end: a host started again may take its port.
    void Stop() {
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished(5000);
        }
    }
};

// What a host process writes on standard error (its log), gathered as it comes.
class HostErrorLog {
  public:
    explicit HostErrorLog(QProcess& process) : process_(process) {}

    // Everything written so far.
    const QByteArray& Text() {
        text_ += process_.readAllStandardError();
        return text_;
    }
    // Waits for text in it; what was read stays in Text().
    bool Shows(const QByteArray& text, int timeoutMs = 5000) {
        return WaitFor([&] { return Text().contains(text); }, timeoutMs);
    }
    void Clear() { text_.clear(); }

  private:
    QProcess& process_;
    QByteArray text_;
};

}  // namespace kartoplan::test
