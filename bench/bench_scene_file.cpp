// Writing kartoplan-host's scene file: what one write of a 20,000-line scene costs the host's
// event loop, beside the disk's own share (the same bytes written atomically). Run by hand:
// build/bench/bench_scene_file [--folder=DIR]   (default: a folder beside the benchmark)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/ratio_reporter.h"
#include "files/atomic_file.h"
#include "map/plan_file.h"
#include "protocol/clock.h"
#include "session/host_scene_plan.h"
#include "session/scene_file_keeper.h"

namespace {

using namespace kartoplan;

std::filesystem::path gFolder;

// Lines as a board holds them: spread over the map, of every kind.
HostScene LinesScene() {
    HostScene scene;
    scene.SetScenario("de_dust");
    for (int i = 0; i < static_cast<int>(HostScene::kMaxLines); ++i) {
        scene.AddLine(std::to_string(100 + i % 700) + "&" + std::to_string(100 + i / 700 % 500) +
                      "&" + std::to_string(120 + i % 650) + "&" + std::to_string(130 + i % 480) +
                      "&" + std::to_string(1 + i % 6) + "&");
    }
    scene.SetPointer("400", "300");
    return scene;
}

// Everything at its bounds: 16 positions, 20,000 lines and 2,000 text markers of 256 bytes.
HostScene FullScene() {
    HostScene scene = LinesScene();
    for (int i = 0; i < static_cast<int>(HostScene::kMaxPositions); ++i)
        scene.AddPosition(i, "450&330&" + std::string(64, 'p') + "&CT&");
    for (int i = 0; i < static_cast<int>(HostScene::kMaxTexts); ++i)
        scene.AddText(std::string(256, 't') + "&500&100&560&120&6&");
    return scene;
}

const HostScene& Scene(int64_t which) {
    static const HostScene lines = LinesScene();
    static const HostScene full = FullScene();
    return which == 0 ? lines : full;
}

void SetSceneLabel(benchmark::State& state) {
    const std::string bytes = FormatPlan(PlanOfHostScene(Scene(state.range(0))));
    state.SetLabel(std::to_string(bytes.size() / 1024) + " KiB");
}

void PlanOfTheScene(benchmark::State& state) {
    const HostScene& scene = Scene(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanOfHostScene(scene));
    SetSceneLabel(state);
}
BENCHMARK(PlanOfTheScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void FormatThePlan(benchmark::State& state) {
    const Plan plan = PlanOfHostScene(Scene(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatPlan(plan));
    SetSceneLabel(state);
}
BENCHMARK(FormatThePlan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: the file's bytes, ready, written beside and renamed over the old file, each
// flushed to the disk.
void WriteTheBytes(benchmark::State& state) {
    const std::string bytes = FormatPlan(PlanOfHostScene(Scene(state.range(0))));
    const std::string path = (gFolder / "bytes.kplan").string();
    for (auto _ : state) {
        if (!WriteFileAtomically(path, bytes).Ok())
            state.SkipWithError("cannot write");
    }
    SetSceneLabel(state);
}
BENCHMARK(WriteTheBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the host's event loop spends on one write: the keeper's plan, format and atomic write.
void KeeperWrite(benchmark::State& state) {
    HostScene scene = Scene(state.range(0));
    const HostRound round;
    SystemClock clock;
    SceneFileKeeper keeper((gFolder / "scene.kplan").string(), scene, round, clock,
                           [&](std::string_view line) { state.SkipWithError(line.data()); });
    int x = 0;
    for (auto _ : state) {
        scene.SetPointer(std::to_string(++x % 896), "300");
        keeper.Flush();
    }
    SetSceneLabel(state);
}
BENCHMARK(KeeperWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::filesystem::path folder;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--folder=")) {
            folder = std::string(argument.substr(9));
        } else {
            std::fprintf(stderr, "usage: %s [benchmark options] [--folder=DIR]\n", argv[0]);
            return 2;
        }
    }
    if (folder.empty())
        folder = std::filesystem::path(argv[0]).parent_path();
    gFolder = folder / ("scene-file-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(gFolder);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("keeper write / the same bytes written (20,000 lines)",
                        "KeeperWrite/0/real_time", "WriteTheBytes/0/real_time");
    reporter.PrintRatio("keeper write / the same bytes written (full scene)",
                        "KeeperWrite/1/real_time", "WriteTheBytes/1/real_time");
    benchmark::Shutdown();
    std::filesystem::remove_all(gFolder);
    return 0;
}
