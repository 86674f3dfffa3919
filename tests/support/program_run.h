#pragma once
// The desktop program started from the build folder without any window system, as a script or
// a terminal without a display starts it, and waited for.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kartoplan::test {

struct ProgramRun {
    int exitCode;
    QString output;
    QString errors;
};

inline ProgramRun Kartoplan(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("KARTOPLAN_BUILD_DIR") + QStringLiteral("/kartoplan"),
                  arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// The lines of standard error that are the program's own, not Qt's.
inline QStringList OwnLines(const QString& errors) {
    QStringList own;
    for (const QString& line : errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("kartoplan: ")))
            own << line;
    }
    return own;
}

}  // namespace kartoplan::test
