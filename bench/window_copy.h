#pragma once
// One program copy for the window benchmarks: the real main window with its session side,
// offscreen, keeping no settings and showing error boxes on standard error. Also the wait for
// a condition and the scenario folder the copies read de_dust from.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/app_folder.h"
#include "app/app_settings.h"
#include "app/main_window.h"
#include "app/session_window.h"
#include "logtrace/ui/window_events.h"

namespace kartoplan::bench {

class NoStore : public SettingsStore {
  public:
    bool Contains(const QString& name) const override { return name == QStringLiteral("Version"); }
    std::optional<QString> ReadString(const QString& name) const override {
        if (name == QStringLiteral("Version"))
            return QString::fromLatin1(kProgramVersion);
        return std::nullopt;
    }
    // The benchmarks' hosting windows answer no discovery query.
    std::optional<int32_t> ReadInteger(const QString& name) const override {
        if (name == QStringLiteral("DiscoveryPort"))
            return 0;
        return std::nullopt;
    }
    std::optional<QByteArray> ReadBinary(const QString&) const override { return std::nullopt; }
    bool WriteString(const QString&, const QString&) override { return true; }
    bool WriteInteger(const QString&, int32_t) override { return true; }
    bool WriteBinary(const QString&, const QByteArray&) override { return true; }
};

class SilentBoxes : public MessageBoxes {
  public:
    Answer AskYesNo(QWidget*, const QString&) override { return Answer::Yes; }
    Answer AskRisky(QWidget*, const QString&) override { return Answer::No; }
    void ShowError(QWidget*, const QString& text) override {
        std::fprintf(stderr, "error box: %s\n", qPrintable(text));
    }
};

struct Copy {
    Copy()
        : window(std::make_unique<NoStore>(), std::make_unique<SilentBoxes>()),
          session(window, clock, events) {
        window.show();
    }
    SystemClock clock;
    ApplicationEvents events;
    TfrmMain window;
    SessionWindow session;
};

// Waits in the event loop as the program does: a turn with nothing to do sleeps until an event
// comes, at the latest the wake-up every 5 ms for a condition no event tells of.
// (QCoreApplication::processEvents with a time drops WaitForMoreEvents: it polled without
// sleeping, and every wait for the host counted as CPU time.)
template <typename Predicate>
void Await(Predicate&& done) {
    QEventLoop loop;
    QTimer wakeUp;
    wakeUp.start(5);
    while (!done())
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// The copies read de_dust from a "Szenarios" folder beside the benchmark, as the program
// does; the build keeps the data one folder up. Removes a folder it made when it goes.
class ScenarioFolder {
  public:
    ScenarioFolder() : path_(AppFolder() + QStringLiteral("Szenarios")) {
        made_ = !QDir(path_).exists();
        QDir().mkpath(path_);
        QFile::copy(
            QCoreApplication::applicationDirPath() + QStringLiteral("/../Szenarios/de_dust.jpg"),
            path_ + QStringLiteral("/de_dust.jpg"));
    }
    ~ScenarioFolder() {
        if (made_)
            QDir(path_).removeRecursively();
    }

  private:
    QString path_;
    bool made_ = false;
};

}  // namespace kartoplan::bench
