/*
 * Loads a plan file into a SessionHost at the start and afterwards writes the host's changes back.
 * LoadSceneFile has to run before a SceneFileWriter is built, because the writer's keeper is given
 * the host's scene and round in the constructor. From then on a scene change tells the keeper and
 * arms the timer; the timer asks the keeper to write what is due and arms itself again.
 */
#include "host/scene_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "files/atomic_file.h"
#include "files/write_target.h"
#include "map/plan_file.h"
#include "protocol/windows1252.h"
#include "session/host_scene_plan.h"

namespace kartoplan {
namespace {

// A reason from the file goes to a terminal: its control characters are shown as "?".
QString Printable(std::string_view detail) {
    // Decoded before the test, so that control characters are judged as Unicode characters and not
    // as raw bytes.
    QString text = QString::fromStdU16String(DecodeWindows1252(detail));
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return text;
}

// One pass of arg() for all the parts: a "%2" in the file's name stays as it is.
QString ProblemText(const QString& path, const PlanProblem& problem) {
    const QString line = QString::number(problem.line);
    switch (problem.kind) {
        case PlanProblem::Kind::OpenFailed:
        case PlanProblem::Kind::ReadFailed:
        case PlanProblem::Kind::WriteFailed:  // not from a read
            return QStringLiteral("cannot read scene file %1: %2")
                .arg(path, qt_error_string(problem.errorCode));
        case PlanProblem::Kind::NotAFile:
            return QStringLiteral("cannot read scene file %1: %2")
                .arg(path, QFileInfo(path).isDir() ? QStringLiteral("it is a folder")
                                                   : QStringLiteral("not a regular file"));
        case PlanProblem::Kind::TooLarge:
            return QStringLiteral("scene file %1 is larger than %2 MiB")
                .arg(path, QString::number(kMaxPlanFileBytes >> 20));
        case PlanProblem::Kind::NotAPlan:
            return QStringLiteral("scene file %1, line %2: not a Kartoplan plan").arg(path, line);
        case PlanProblem::Kind::NewerVersion:
            return QStringLiteral(
                       "scene file %1, line %2: plan version %3, newer than this "
                       "program reads (%4)")
                .arg(path, line, Printable(problem.detail), QString::number(kPlanVersion));
        case PlanProblem::Kind::BadLine:
            return QStringLiteral("scene file %1, line %2: %3")
                .arg(path, line, Printable(problem.detail));
    }
    return QStringLiteral("cannot read scene file %1").arg(path);
}

}  // namespace

Result<void, QString> LoadSceneFile(const QString& path, SessionHost& host, const Clock& clock) {
    const std::string file = QFile::encodeName(path).toStdString();
    RemoveStaleTemporaries(file);
    const QFileInfo info(path);
    // Stays empty when the file does not exist, and the host's round is then not replaced.
    std::optional<Round> round;
    if (!info.exists()) {
        if (!info.absoluteDir().exists()) {
            return Failed{QStringLiteral("cannot keep scene file %1: there is no folder %2")
                              .arg(path, info.absolutePath())};
        }
    } else {
        RoundRead read = ReadRoundFile(file);
        if (!read.Ok())
            return Failed{ProblemText(path, read.problem())};
        round = std::move(read).value();
    }
    // Found now rather than at the first change, which would be lost.
    if (const auto target = ChooseWriteTarget(file); !target.Ok()) {
        return Failed{
            QStringLiteral("cannot keep scene file %1: %2")
                .arg(path, QString::fromStdString(WriteFailureInEnglish(target.problem())))};
    }
    // The host is changed only after the checks above have passed, so a failure returned there
    // leaves its scene and round as they were.
    if (round) {
        HostRoundOfPlan kept = HostRoundOf(*round, clock.Now());
        host.RestoreRound(std::move(kept.round), std::move(kept.scene));
    }
    return {};
}

SceneFileWriter::SceneFileWriter(const QString& path, SessionHost& host, const Clock& clock)
    : host_(host),
      clock_(clock),
      keeper_(QFile::encodeName(path).toStdString(), host.Scene(), host.Round(), clock,
              [](std::string_view line) {
                  // A string_view need not end in a null byte, so its length is passed, as the int
                  // that "%.*s" expects.
                  std::fprintf(stderr, "kartoplan-host: %.*s\n", static_cast<int>(line.size()),
                               line.data());
              }) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        keeper_.WriteIfDue();
        // A single-shot timer is no longer active when its slot runs, so Arm() can start it again
        // for whatever the keeper still has due.
        Arm();
    });
    host_.SetSceneChangedHandler([this] {
        keeper_.SceneChanged();
        Arm();
    });
}

SceneFileWriter::~SceneFileWriter() {
    // The handler captures this, so it must be gone before the members it uses are destroyed.
    host_.SetSceneChangedHandler({});
}

void SceneFileWriter::Arm() {
    const int64_t due = keeper_.DueMs();
    // A negative due time means there is nothing to wait for. A running timer is left alone, so
    // further changes do not push the write back; Arm() asks for the due time again once it has
    // fired.
    if (due < 0 || timer_.isActive())
        return;
    // Due at 5000 with the clock at 3200 waits 1800 ms; due at 3000 is already past, and the 0
    // lets the timer fire as soon as the event loop gets to it.
    timer_.start(static_cast<int>(std::max<int64_t>(0, due - clock_.MonotonicMs())));
}

}  // namespace kartoplan
