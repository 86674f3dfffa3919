// Joining a host whose scene holds 10,000 lines, through real windows over loopback: from the
// join to the whole scene painted. And applying a 10,000-line snapshot in the window, from the
// message's last byte to the picture painted, against one RedrawMap of the same scene. Prints
// the ratios after the runs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <random>
#include <string>

#include "app/ui_fonts.h"
#include "bench/ratio_reporter.h"
#include "bench/window_copy.h"
#include "map/ui/map_view.h"
#include "session/message_codec.h"

namespace kartoplan {
namespace {

constexpr int kLines = 10'000;

using bench::Await;
using bench::Copy;

// The entries as drawline carries them, one each.
std::vector<std::string> LineEntries() {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> x(0, kMapWidth - 1), y(0, kMapHeight - 1), kind(1, 6);
    std::vector<std::string> entries;
    for (int i = 0; i < kLines; ++i) {
        std::string entry;
        for (const int value : {x(random), y(random), x(random), y(random), kind(random)})
            AppendField(entry, FormatNumber(value));
        entries.push_back(entry);
    }
    return entries;
}

// A hosting copy with de_dust and 10,000 lines drawn by its own operator.
Copy& Host() {
    static Copy* host = [] {
        auto* copy = new Copy;
        copy->session.HostOnPort({QStringLiteral("Bench"), {}, QStringLiteral("Host"), {}}, 0);
        Await([&] { return copy->session.State().IsOperator(); });
        copy->session.LoadSceneFile(AppFolder() + QStringLiteral("Szenarios/de_dust.jpg"));
        Await([&] { return copy->session.State().scene.PictureShown(); });
        for (const std::string& entry : LineEntries())
            copy->session.Session().Send("drawline&" + entry);
        Await([&] { return copy->session.State().scene.Lines().size() == kLines; });
        return copy;
    }();
    return *host;
}

bool WholeSceneIn(Copy& copy) {
    const ClientScene& scene = copy.session.State().scene;
    return scene.PictureShown() && scene.Lines().size() == kLines;
}

// What the scene presenter has gathered is painted, and the map repainted on the screen.
void PaintNow(Copy& copy) {
    QCoreApplication::sendPostedEvents();
    copy.session.Map().repaint();
}

// From "Session beitreten" to the scene painted on the (offscreen) screen.
void JoinSnapshot(benchmark::State& state) {
    const quint16 port = Host().session.Session().Port();
    for (auto _ : state) {
        state.PauseTiming();
        auto guest = std::make_unique<Copy>();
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
BENCHMARK(JoinSnapshot)->Unit(benchmark::kMillisecond)->Iterations(20);

// A copy without a connection showing de_dust, fed by the dispatcher directly.
Copy& Offline() {
    static Copy* copy = [] {
        auto* c = new Copy;
        c->session.Session().Dispatcher().HandleServerMessage("set_scene&de_dust");
        QCoreApplication::processEvents();
        return c;
    }();
    return *copy;
}

std::string LinesSnapshot() {
    std::string text = "send_lineslist&";
    for (const std::string& entry : LineEntries())
        text += entry;
    return text;
}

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

// The same 10,000 lines repainted from Backdrop.
void RedrawMapLines(benchmark::State& state) {
    Copy& copy = Offline();
    copy.session.Session().Dispatcher().HandleServerMessage(LinesSnapshot());
    QCoreApplication::processEvents();
    for (auto _ : state) {
        emit copy.window.ShowSettingsChanged();  // redraws from Backdrop
        copy.session.Map().repaint();
    }
    copy.session.Session().Dispatcher().HandleServerMessage("remove_lines&");
    QCoreApplication::processEvents();
}
BENCHMARK(RedrawMapLines)->Unit(benchmark::kMillisecond);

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
    reporter.PrintRatio("Joining a host with 10,000 lines / RedrawMap",
                        "JoinSnapshot/iterations:20", "RedrawMapLines");
    benchmark::Shutdown();
    return 0;
}
