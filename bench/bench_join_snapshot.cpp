// Joining a host whose scene holds 10,000 lines and a pointer, through a real window over
// loopback: from the join to the whole scene painted, once from a dedicated kartoplan-host
// process and once from a hosting window in this process (whose own window then works in
// the same thread as the guest's). And applying a 10,000-line snapshot in the window, from the
// message's last byte to the picture painted, against one RedrawMap of the same scene. Prints
// the ratios after the runs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "bench/loopback_bench.h"
#include "bench/ratio_reporter.h"
#include "bench/ten_thousand_lines.h"
#include "bench/window_copy.h"
#include "map/ui/map_view.h"
#include "platform/ui/ui_fonts.h"
#include "protocol/message_codec.h"

namespace kartoplan {
namespace {

using bench::Await;
using bench::Copy;
using bench::kLines;
using bench::LineEntries;
using bench::LinesSnapshot;
using bench::Offline;
using bench::PaintNow;

// A kartoplan-host process showing de_dust with 10,000 lines and a pointer, set by an operator
// that stays connected over a plain socket. Gives the port.
quint16 DedicatedHost() {
    static const quint16 port = [] {
        const std::string binary =
            (QCoreApplication::applicationDirPath() + QStringLiteral("/../kartoplan-host"))
                .toStdString();
        static bench::Child host({binary, "--port", "0", "--bind", "127.0.0.1"}, true);
        const std::string line = host.ReadLine();
        if (line.rfind("listening on port ", 0) != 0)
            bench::Fail(binary + " said: " + line);
        const int hostPort = std::stoi(line.substr(18));
        const int op = bench::JoinParticipants(hostPort, 1).front();
        bench::SendAll(op, "set_scene&de_dust");
        bench::DrainQuietly({op}, 100);
        std::string batch;
        for (const std::string& entry : LineEntries())
            batch += "drawline&" + entry;
        bench::SendAll(op, batch);
        bench::ReceiveBytes(op, batch.size(), bench::Clock::now());  // every line echoed
        const std::string pointer = "set_pointer&400&300&";
        bench::SendAll(op, pointer);
        bench::ReceiveBytes(op, pointer.size(), bench::Clock::now());
        return static_cast<quint16>(hostPort);
    }();
    return port;
}

// A hosting window with de_dust and 10,000 lines drawn by its own operator. Gives the port.
quint16 WindowHost() {
    static Copy* host = [] {
        auto* copy = new Copy;
        copy->session.HostOnPort({QStringLiteral("Bench"), {}, QStringLiteral("Host"), {}}, 0);
        Await([&] { return copy->session.State().IsOperator(); });
        copy->session.LoadSceneFile(AppFolder() + QStringLiteral("Szenarios/de_dust.jpg"));
        Await([&] { return copy->session.State().scene.PictureShown(); });
        for (const std::string& entry : LineEntries())
            copy->session.Session().Send("drawline&" + entry);
        copy->session.Session().Send("set_pointer&400&300&");
        Await([&] {
            return copy->session.State().scene.Lines().size() == kLines &&
                   copy->session.State().scene.Pointer();
        });
        return copy;
    }();
    return host->session.Session().Port();
}

bool WholeSceneIn(Copy& copy) {
    const ClientScene& scene = copy.session.State().scene;
    return scene.PictureShown() && scene.Lines().size() == kLines && scene.Pointer();
}

// From "Session beitreten" to the scene painted on the (offscreen) screen.
void JoinSnapshot(benchmark::State& state, quint16 (*host)()) {
    const quint16 port = host();
    for (auto _ : state) {
        state.PauseTiming();
        auto guest = std::make_unique<Copy>();
        // The new window's first paint and the host's handling of the last guest's leave are
        // no part of the join.
        guest->window.repaint();
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        state.ResumeTiming();
        guest->session.JoinWith(
            {QStringLiteral("localhost"), QString::number(port), {}, QStringLiteral("Gast")});
        Await([&] { return WholeSceneIn(*guest); });
        PaintNow(*guest);
        state.PauseTiming();
        guest->window.mnQuitSessionClick();
        Await([&] { return !guest->session.ClientActive(); });
        guest.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(JoinSnapshot, DedicatedHost, DedicatedHost)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(JoinSnapshot, WindowHost, WindowHost)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// From the snapshot's last byte (the whole message in hand) to the picture painted.
void ApplyLinesSnapshot(benchmark::State& state) {
    Copy& copy = Offline();
    const std::string snapshot = LinesSnapshot();
    ServerMessageDispatcher& dispatcher = copy.session.Session().Dispatcher();
    for (auto _ : state) {
        dispatcher.HandleServerMessage(snapshot);
        PaintNow(copy);
        state.PauseTiming();
        if (copy.session.State().scene.Lines().size() != kLines)
            state.SkipWithError("snapshot not shown");
        dispatcher.HandleServerMessage("remove_lines&");
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(ApplyLinesSnapshot)->Unit(benchmark::kMillisecond);

BENCHMARK(bench::RedrawMapLines)->Name("RedrawMapLines")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kartoplan

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kartoplan::InstallUiFonts();
    const kartoplan::bench::ScenarioFolder scenarios;
    benchmark::Initialize(&argc, argv);
    kartoplan::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Applying a 10,000-line snapshot / RedrawMap (goal <= 2)",
                        "ApplyLinesSnapshot", "RedrawMapLines");
    reporter.PrintRatio("Joining a dedicated host with 10,000 lines / RedrawMap (goal <= 3)",
                        "JoinSnapshot/DedicatedHost/iterations:20", "RedrawMapLines");
    reporter.PrintRatio("Joining a hosting window in this process / RedrawMap",
                        "JoinSnapshot/WindowHost/iterations:20", "RedrawMapLines");
    benchmark::Shutdown();
    return 0;
}
