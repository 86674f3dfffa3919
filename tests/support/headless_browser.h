#pragma once
// Debian's chromium-headless-shell driven over the DevTools protocol on a pipe
// (--remote-debugging-pipe: commands on fd 3, answers and events on fd 4, each a JSON text
// closed by a NUL byte), so the browser opens no port at all. It runs without network: no
// background or component traffic, and every host name resolves to nothing. Each wait has a
// deadline; the browser and its temporary profile end with the object.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <vector>

namespace kartoplan::test {

class HeadlessBrowser {
  public:
    // Where the browser is; empty when it is not installed.
    static QString Program() {
        const QString onPath =
            QStandardPaths::findExecutable(QStringLiteral("chromium-headless-shell"));
        if (!onPath.isEmpty())
            return onPath;
        const QString packaged = QStringLiteral("/usr/lib/chromium/chromium-headless-shell");
        return QFileInfo(packaged).isExecutable() ? packaged : QString();
    }

    // Opens `url` in a window of the size; false (with the reason in Problem()) when it does
    // not come up.
    bool Open(const QString& url, int width, int height) {
        int toBrowser[2], fromBrowser[2];
        if (pipe(toBrowser) != 0 || pipe(fromBrowser) != 0)
            return Fail("no pipes");
        // Above 4, so that placing them on 3 and 4 in the child never closes one of them.
        const auto high = [](int fd) {
            const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
            close(fd);
            return moved;
        };
        const int commandsRead = high(toBrowser[0]);
        commands_ = high(toBrowser[1]);
        answers_ = high(fromBrowser[0]);
        const int answersWrite = high(fromBrowser[1]);
        process_.setChildProcessModifier([commandsRead, answersWrite] {
            dup2(commandsRead, 3);
            dup2(answersWrite, 4);
        });
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(
            Program(),
            {QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
             QStringLiteral("--disable-background-networking"),
             QStringLiteral("--disable-component-update"), QStringLiteral("--no-first-run"),
             QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND"),
             QStringLiteral("--user-data-dir=") + profile_.path(),
             QStringLiteral("--remote-debugging-pipe"),
             QStringLiteral("--window-size=%1,%2").arg(width).arg(height), url});
        close(commandsRead);
        close(answersWrite);
        if (!process_.waitForStarted(10000))
            return Fail("the browser does not start");
        const auto targets = Call(QStringLiteral("Target.getTargets"), {});
        if (!targets)
            return false;
        for (const QJsonValue target : (*targets)[QStringLiteral("targetInfos")].toArray()) {
            if (target[QStringLiteral("type")].toString() != QStringLiteral("page"))
                continue;
            const auto attached =
                Call(QStringLiteral("Target.attachToTarget"),
                     {{QStringLiteral("targetId"), target[QStringLiteral("targetId")]},
                      {QStringLiteral("flatten"), true}});
            if (!attached)
                return false;
            session_ = (*attached)[QStringLiteral("sessionId")].toString();
            return Call(QStringLiteral("Page.enable"), {}).has_value();
        }
        return Fail("no page");
    }

    ~HeadlessBrowser() {
        if (commands_ >= 0)
            close(commands_);  // the browser ends when its pipe closes
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
        if (answers_ >= 0)
            close(answers_);
    }

    // A command to the page (or, before Open attached, to the browser); its result, or none
    // after an error or 20 s.
    std::optional<QJsonObject> Call(const QString& method, const QJsonObject& params) {
        QJsonObject command{{QStringLiteral("id"), ++lastId_},
                            {QStringLiteral("method"), method},
                            {QStringLiteral("params"), params}};
        if (!session_.isEmpty())
            command.insert(QStringLiteral("sessionId"), session_);
        QByteArray bytes = QJsonDocument(command).toJson(QJsonDocument::Compact);
        bytes.append('\0');
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t n = write(commands_, bytes.constData() + sent,
                                    static_cast<size_t>(bytes.size() - sent));
            if (n <= 0) {
                Fail("the browser's pipe is closed");
                return std::nullopt;
            }
            sent += n;
        }
        const QDeadlineTimer deadline(20000);
        while (const auto message = Next(deadline)) {
            if ((*message)[QStringLiteral("id")].toInt() != lastId_)
                continue;
            if (message->contains(QStringLiteral("error"))) {
                problem_ =
                    method + QStringLiteral(": ") +
                    QString::fromUtf8(QJsonDocument((*message)[QStringLiteral("error")].toObject())
                                          .toJson(QJsonDocument::Compact));
                return std::nullopt;
            }
            return (*message)[QStringLiteral("result")].toObject();
        }
        return std::nullopt;
    }

    // The value of a script run in the page.
    std::optional<QJsonValue> Evaluate(const QString& expression) {
        const auto result = Call(
            QStringLiteral("Runtime.evaluate"),
            {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}});
        if (!result)
            return std::nullopt;
        return (*result)[QStringLiteral("result")].toObject()[QStringLiteral("value")];
    }

    // Waits until the script gives true, at most 20 s.
    bool WaitFor(const QString& expression) {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            const auto value = Evaluate(expression);
            if (!value)
                return false;
            if (value->toBool())
                return true;
            // Leaves the page time to work without sleeping on a clock of ours: the next
            // answer comes when the page has run its frame.
            Call(QStringLiteral("Runtime.evaluate"),
                 {{QStringLiteral("expression"),
                   QStringLiteral("new Promise(r => requestAnimationFrame(() => r(0)))")},
                  {QStringLiteral("awaitPromise"), true}});
        }
        problem_ = QStringLiteral("timed out waiting for ") + expression;
        return false;
    }

    bool PressKey(const QString& key, int code) {
        for (const char* type : {"keyDown", "keyUp"}) {
            if (!Call(QStringLiteral("Input.dispatchKeyEvent"),
                      {{QStringLiteral("type"), QString::fromLatin1(type)},
                       {QStringLiteral("key"), key},
                       {QStringLiteral("code"), key},
                       {QStringLiteral("windowsVirtualKeyCode"), code}}))
                return false;
        }
        return true;
    }

    // The PNG of a rectangle of the page, in CSS pixels at scale 1.
    QByteArray Screenshot(const QJsonObject& clip) {
        QJsonObject scaled = clip;
        scaled.insert(QStringLiteral("scale"), 1);
        const auto shot = Call(
            QStringLiteral("Page.captureScreenshot"),
            {{QStringLiteral("format"), QStringLiteral("png")}, {QStringLiteral("clip"), scaled}});
        if (!shot)
            return {};
        return QByteArray::fromBase64((*shot)[QStringLiteral("data")].toString().toLatin1());
    }

    // The events that came with the answers so far, by method.
    QStringList EventMethods() const { return events_; }
    QString Problem() const { return problem_; }

  private:
    bool Fail(const char* problem) {
        problem_ = QString::fromUtf8(problem);
        return false;
    }

    std::optional<QJsonObject> Next(const QDeadlineTimer& deadline) {
        while (true) {
            const qsizetype end = pending_.indexOf('\0');
            if (end >= 0) {
                const QJsonObject message = QJsonDocument::fromJson(pending_.left(end)).object();
                pending_.remove(0, end + 1);
                if (message.contains(QStringLiteral("method")))
                    events_ << message[QStringLiteral("method")].toString();
                return message;
            }
            pollfd wait{answers_, POLLIN, 0};
            const auto left = deadline.remainingTime();
            if (left == 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) {
                Fail("no answer from the browser in time");
                return std::nullopt;
            }
            char buffer[65536];
            const ssize_t n = read(answers_, buffer, sizeof buffer);
            if (n <= 0) {
                Fail("the browser ended");
                return std::nullopt;
            }
            pending_.append(buffer, n);
        }
    }

    QTemporaryDir profile_;
    QProcess process_;
    int commands_ = -1;
    int answers_ = -1;
    int lastId_ = 0;
    QString session_;
    QByteArray pending_;
    QStringList events_;
    QString problem_;
};

}  // namespace kartoplan::test
