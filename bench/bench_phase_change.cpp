// A phase change on a real window, offscreen, with de_dust and the same 10,000 lines as the other
// window benchmarks, against one RedrawMap of those lines: the first frame (the other phase put
// on the scene, its board painted, the strip brought up to date and the glide's first frame on
// the screen) and each frame of the glide after it (the two pictures crossed, the positions and
// the pointer placed). The second phase is a copy of the first with its positions and pointer
// moved and 100 lines fewer, as a step of a plan looks. Prints the ratios.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "app/phase_actions.h"
#include "bench/loopback_bench.h"
#include "bench/ratio_reporter.h"
#include "bench/ten_thousand_lines.h"
#include "bench/window_bench_main.h"
#include "bench/window_copy.h"
#include "map/plan_file.h"
#include "map/ui/glide_overlay.h"

namespace kartoplan {
namespace {

using bench::Copy;

constexpr int kPositions = 10;

Plan FirstPhase() {
    Plan plan = bench::LinesPlan();
    for (int i = 0; i < kPositions; ++i)
        plan.positions.push_back(
            {0, 80 + 70 * i, 100 + 40 * i, "P" + std::to_string(i), i % 2 ? "CT" : "TT"});
    plan.pointer = PointerPoint{450, 300};
    return plan;
}

// A window without a session showing a round of two phases, the first current.
Copy& Showing() {
    static QTemporaryDir folder;
    static Copy* copy = [] {
        const std::string path = folder.filePath(QStringLiteral("runde.kplan")).toStdString();
        if (!WritePlanFile(path, FirstPhase()).Ok())
            bench::Fail("cannot write " + path);
        auto* c = new Copy;
        c->session.OpenFile(QString::fromStdString(path));
        c->session.Phases().Add();
        auto& scene = const_cast<ClientScene&>(c->session.State().scene);
        for (std::size_t i = 0; i < kPositions; ++i)
            scene.MovePosition(i, 600 - 40 * static_cast<int>(i), 500 - 30 * static_cast<int>(i));
        scene.SetPointer({200, 550});
        for (int i = 0; i < 100; ++i)
            scene.RemoveLastLine();
        c->session.Phases().Show(0);
        QCoreApplication::processEvents();
        if (!c->window.IsChecked(CommandId::AnimatePhases))
            bench::Fail("phases are not animated");
        return c;
    }();
    return *copy;
}

// Another phase, until its first frame is on the screen.
void PhaseChangeFirstFrame(benchmark::State& state) {
    Copy& copy = Showing();
    std::size_t next = 1;
    int glides = 0;
    for (auto _ : state) {
        copy.session.Phases().Show(next);
        QCoreApplication::processEvents();
        copy.session.Map().repaint();
        glides += copy.session.Map().Gliding() ? 1 : 0;
        next = 1 - next;
    }
    // Every change glides (1 per change).
    state.counters["glides"] = benchmark::Counter(glides, benchmark::Counter::kAvgIterations);
    bench::Await([&] { return !copy.session.Map().Gliding(); });
}
BENCHMARK(PhaseChangeFirstFrame)->Unit(benchmark::kMillisecond);

// One frame of the glide, the whole map.
void GlideFrame(benchmark::State& state) {
    Copy& copy = Showing();
    MapView& map = copy.session.Map();
    copy.session.Phases().Show(1 - copy.session.State().round.Current());
    // Halfway, where both pictures and every position are drawn; the glide stands still while
    // no event is handled.
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < GlideOverlay::kDurationMs / 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    auto* overlay = map.findChild<QWidget*>(QStringLiteral("phaseGlide"));
    const bool gliding = map.Gliding();
    // Rendered whole into a picture of its own, so the frame is painted however much of the map
    // the window shows.
    QImage frame(overlay->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        overlay->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    if (!gliding)
        state.SkipWithError("no glide");
    bench::Await([&] { return !map.Gliding(); });
}
BENCHMARK(GlideFrame)->Unit(benchmark::kMillisecond);

BENCHMARK(bench::RedrawMapLines)->Name("RedrawMapLines")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kartoplan

int main(int argc, char** argv) {
    return kartoplan::bench::RunWindowBenchmarks(
        argc, argv, [](const kartoplan::RatioReporter& reporter) {
            reporter.PrintRatio("First frame of a phase change / RedrawMap (goal <= 2)",
                                "PhaseChangeFirstFrame", "RedrawMapLines");
            reporter.PrintRatio("Each frame of the glide / RedrawMap (goal <= 1)", "GlideFrame",
                                "RedrawMapLines");
        });
}
