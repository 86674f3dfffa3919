// Plans of 10,000 lines on a real window, offscreen: saving the board as a plan file, and opening
// one without a session until it is painted (the file read, the scenario's picture decoded, the
// board shown), each against one RedrawMap of the same lines. And rebuilding such a plan in a live
// session through a kartoplan-host process, per request, against a plain round trip through the
// same host (a participant's set_pointer until its relay is back). Prints the ratios.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <string>

#include "app/plan_commands.h"
#include "bench/loopback_bench.h"
#include "bench/ratio_reporter.h"
#include "bench/ten_thousand_lines.h"
#include "bench/window_bench_main.h"
#include "bench/window_copy.h"
#include "map/plan_file.h"

namespace kartoplan {
namespace {

using bench::Await;
using bench::Copy;
using bench::kLines;

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

std::string PlanPath() {
    static const std::string path = [] {
        const std::string file =
            Folder().filePath(QStringLiteral("zehntausend.kplan")).toStdString();
        if (!WritePlanFile(file, bench::LinesPlan()).Ok())
            bench::Fail("cannot write " + file);
        return file;
    }();
    return path;
}

// A window without a session that shows the plan.
Copy& Showing() {
    static Copy* copy = [] {
        auto* c = new Copy;
        c->session.Plans().OpenFile(QString::fromStdString(PlanPath()));
        bench::PaintNow(*c);
        return c;
    }();
    return *copy;
}

// "Plan speichern...": the board as this copy shows it, written atomically.
void SavePlan(benchmark::State& state) {
    Copy& copy = Showing();
    const QString target = Folder().filePath(QStringLiteral("gespeichert.kplan"));
    const auto none = [](QWidget*, const QString&) { return std::optional<QString>(); };
    copy.session.Plans().SetPathDialogs(
        none, [&](QWidget*, const QString&) { return std::optional(target); }, none);
    for (auto _ : state)
        copy.session.Plans().Save();
    if (!ReadPlanFile(target.toStdString()).Ok())
        state.SkipWithError("not written");
}
BENCHMARK(SavePlan)->Unit(benchmark::kMillisecond);

// "Plan öffnen..." without a session, until the board is painted.
void OpenPlan(benchmark::State& state) {
    Copy& copy = Showing();
    const QString path = QString::fromStdString(PlanPath());
    for (auto _ : state) {
        copy.session.Plans().OpenFile(path);
        bench::PaintNow(copy);
        state.PauseTiming();
        if (copy.session.State().scene.Lines().size() != kLines)
            state.SkipWithError("plan not shown");
        state.ResumeTiming();
    }
}
BENCHMARK(OpenPlan)->Unit(benchmark::kMillisecond);

BENCHMARK(bench::RedrawMapLines)->Name("RedrawMapLines")->Unit(benchmark::kMillisecond);

// A kartoplan-host process and its operator on a plain socket.
struct LiveHost {
    LiveHost() {
        const std::string line = host.ReadLine();
        if (line.rfind("listening on port ", 0) != 0)
            bench::Fail("kartoplan-host said: " + line);
        port = std::stoi(line.substr(18));
        op = bench::JoinParticipants(port, 1).front();
        bench::DrainQuietly({op}, 100);
    }
    bench::Child host{
        {(QCoreApplication::applicationDirPath() + QStringLiteral("/../kartoplan-host"))
             .toStdString(),
         "--port", "0", "--bind", "127.0.0.1"},
        true};
    int port = 0;
    int op = -1;
};

// Stopped at the program's end.
LiveHost& Live() {
    static LiveHost live;
    return live;
}

// One request through the host and its relay back, as the operator sends it.
void RoundTrip(benchmark::State& state) {
    LiveHost& live = Live();
    const std::string request = "set_pointer&1&1&";
    for (auto _ : state) {
        bench::SendAll(live.op, request);
        bench::ReceiveBytes(live.op, request.size(), bench::Clock::now());
    }
}
BENCHMARK(RoundTrip)->Unit(benchmark::kMicrosecond);

// The window, an editor of the live session, opens the plan: every line goes out after the
// relay of the one before. The time given is per request.
void RebuildPerRequest(benchmark::State& state) {
    LiveHost& live = Live();
    Copy copy;
    copy.session.JoinWith(
        {QStringLiteral("127.0.0.1"), QString::number(live.port), {}, QStringLiteral("Gast")});
    Await([&] { return copy.session.ClientActive() && !copy.session.Session().JoinPending(); });
    bench::SendAll(live.op, "set_mode&Gast&editor&");
    bench::SendAll(live.op, "set_scene&de_dust");
    Await([&] {
        return copy.session.State().CanEdit() && copy.session.State().scene.Scenario() == "de_dust";
    });
    const QString path = QString::fromStdString(PlanPath());
    const auto& lines = copy.session.State().scene.Lines();
    // remove_all, then the lines: the plan's scenario is the one shown.
    const std::size_t requests = kLines + 1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        copy.session.Plans().OpenFile(path);
        Await([&] { return lines.size() < kLines; });   // remove_all is back
        Await([&] { return lines.size() == kLines; });  // and the last line
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count() / static_cast<double>(requests));
        bench::DrainQuietly({live.op}, 50);
    }
}
BENCHMARK(RebuildPerRequest)->Unit(benchmark::kMicrosecond)->Iterations(3)->UseManualTime();

}  // namespace
}  // namespace kartoplan

int main(int argc, char** argv) {
    return kartoplan::bench::RunWindowBenchmarks(
        argc, argv, [](const kartoplan::RatioReporter& reporter) {
            reporter.PrintRatio("Saving a 10,000-line plan / RedrawMap (goal <= 2)", "SavePlan",
                                "RedrawMapLines");
            reporter.PrintRatio("Opening a 10,000-line plan / RedrawMap (goal <= 2)", "OpenPlan",
                                "RedrawMapLines");
            reporter.PrintRatio("Rebuilding it in a session, per request / round trip (goal <= 2)",
                                "RebuildPerRequest/iterations:3/manual_time", "RoundTrip");
        });
}
