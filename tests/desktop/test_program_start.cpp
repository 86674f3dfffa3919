// The program answers --help and --version on the command line, with no window system at all.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct ProgramRun {
    int exitCode;
    QString output;
};

ProgramRun Kartoplan(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("KARTOPLAN_BUILD_DIR") + QStringLiteral("/kartoplan"),
                  arguments);
    EXPECT_TRUE(process.waitForFinished(10000));
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput())};
}

TEST(ProgramStart, HelpAndVersionAnswerWithoutAWindow) {
    const ProgramRun version = Kartoplan({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.trimmed(), QStringLiteral("kartoplan " KARTOPLAN_VERSION));

    const ProgramRun help = Kartoplan({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.contains(QStringLiteral("--version"))) << help.output.toStdString();
}

}  // namespace
