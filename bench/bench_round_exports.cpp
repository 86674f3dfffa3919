// The exports of a 10-phase round on de_dust, side by side with one RedrawMap of a phase's
// board: the GIF (each phase held, the glides between them) and the PDF, per phase, against
// that RedrawMap (goal: at most 20 x each), and the web page's size against its bound (3 x the
// JPEG's size plus 64 KiB a phase). Args: the lines of each phase (1,000: 10,000 lines in the
// round; 10,000: the round's 100,000 at most), and how many lines and text markers of each
// phase replace as many of the one before; each phase has 100 text markers and positions and a
// pointer that move. A tenth replaced (100 or 1,000 lines, 10 markers) is the hard case, every
// change spread over the whole map; a few dozen lines and 3 markers is a round as a team draws
// it. Prints the ratios after the runs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <array>
#include <random>

#include "app/app_folder.h"
#include "app/gif_export.h"
#include "app/html_export.h"
#include "app/pdf_export.h"
#include "app/round_export.h"
#include "bench/ratio_reporter.h"
#include "bench/window_copy.h"
#include "map/ui/kind_colors.h"
#include "map/ui/map_canvas.h"
#include "platform/text/qt_text.h"
#include "platform/ui/ui_fonts.h"

namespace kartoplan {
namespace {

constexpr int kPhases = 10;
constexpr int kTextsPerPhase = 100;

// Each phase a copy of the one before, as the strip makes them, with some of its lines and
// text markers replaced and its positions moved.
Round TenPhases(const benchmark::State& state) {
    const auto linesPerPhase = static_cast<int>(state.range(0));
    const auto replacedLines = static_cast<int>(state.range(1));
    const auto replacedTexts = static_cast<int>(state.range(2));
    std::mt19937 random(42);
    std::uniform_int_distribution<int> x(0, kMapWidth - 1), y(0, kMapHeight - 1), kind(1, 6);
    const auto line = [&] {
        return LineEntry{x(random), y(random), x(random), y(random), std::to_string(kind(random))};
    };
    int texts = 0;
    const auto text = [&] {
        return TextEntry{
            "Smoke " + std::to_string(texts++), x(random), y(random), x(random), y(random),
            std::to_string(kind(random))};
    };
    Round round;
    round.scenario = "de_dust";
    Plan board;
    board.scenario = round.scenario;
    for (int i = 0; i < 5; ++i)
        board.positions.push_back({0, 0, 0, "P" + std::to_string(i), i % 2 ? "TT" : "CT"});
    for (int p = 0; p < kPhases; ++p) {
        const int replaced = p == 0 ? linesPerPhase : replacedLines;
        board.lines.erase(
            board.lines.begin(),
            board.lines.begin() + std::min<std::ptrdiff_t>(replaced, board.lines.size()));
        for (int i = 0; i < replaced; ++i)
            board.lines.push_back(line());
        const int newTexts = p == 0 ? kTextsPerPhase : replacedTexts;
        board.texts.erase(
            board.texts.begin(),
            board.texts.begin() + std::min<std::ptrdiff_t>(newTexts, board.texts.size()));
        for (int i = 0; i < newTexts; ++i)
            board.texts.push_back(text());
        for (PositionEntry& position : board.positions) {
            position.x = x(random);
            position.y = y(random);
        }
        board.pointer = PointerPoint{x(random), y(random)};
        round.phases.push_back({"Phase " + std::to_string(p + 1), 115 - 10 * p,
                                "Alle halten.\nAlpha geht vor.", board});
    }
    return round;
}

// Lines a phase, lines and text markers replaced a phase: the hard cases, then the usual.
constexpr std::array<std::array<int, 3>, 4> kCases = {
    {{1000, 100, 10}, {10000, 1000, 10}, {1000, 36, 3}, {10000, 36, 3}}};

void RoundCases(benchmark::internal::Benchmark* benchmark) {
    for (const auto& [lines, replacedLines, replacedTexts] : kCases)
        benchmark->Args({lines, replacedLines, replacedTexts});
}

const ExportScenario& Dust() {
    static const ExportScenario scenario = [] {
        const bench::ScenarioFolder folder;
        auto loaded = LoadExportScenario(ProgramScenarios(), "de_dust");
        if (!loaded.Ok())
            std::abort();
        return std::move(loaded).value();
    }();
    return scenario;
}

// The yardstick: one RedrawMap of each phase's board, the items as the window has them.
void RedrawMapOfEachPhase(benchmark::State& state) {
    const Round round = TenPhases(state);
    std::vector<std::vector<MapLine>> lines(kPhases);
    std::vector<std::vector<MapText>> texts(kPhases);
    for (int p = 0; p < kPhases; ++p) {
        const Plan& board = round.phases[static_cast<std::size_t>(p)].board;
        for (const LineEntry& e : board.lines)
            lines[p].push_back({QPoint(e.x1, e.y1), QPoint(e.x2, e.y2), KindColor(e.kind)});
        for (const TextEntry& e : board.texts)
            texts[p].push_back(
                {FromWire(e.text), QPoint(e.x1, e.y1), QPoint(e.x2, e.y2), KindColor(e.kind)});
    }
    MapCanvas canvas;
    canvas.LoadBackdrop(Dust().picture);
    for (auto _ : state) {
        for (int p = 0; p < kPhases; ++p) {
            canvas.Redraw(lines[p], texts[p]);
            benchmark::DoNotOptimize(canvas.Picture().constBits());
        }
    }
}
BENCHMARK(RedrawMapOfEachPhase)->Apply(RoundCases)->Unit(benchmark::kMillisecond);

// The whole round, against RedrawMapOfEachPhase: the ratio is per phase.
template <typename Export>
void WholeRound(benchmark::State& state, Export make) {
    const Round round = TenPhases(state);
    const RoundPictures pictures(round, Dust().picture);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const auto made = make(round, pictures);
        bytes = made ? made->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["bound_bytes"] = 3.0 * static_cast<double>(Dust().jpeg.size()) * kPhases;
}

void GifOfRound(benchmark::State& state) {
    WholeRound(state, [](const Round& round, const RoundPictures& pictures) {
        return RoundGif(round, pictures, GifBoundBytes(Dust().jpeg.size(), kPhases));
    });
}
BENCHMARK(GifOfRound)->Apply(RoundCases)->Unit(benchmark::kMillisecond);

void PdfOfRound(benchmark::State& state) {
    WholeRound(state, [](const Round& round, const RoundPictures& pictures) {
        return RoundPdf(round, pictures);
    });
}
BENCHMARK(PdfOfRound)->Apply(RoundCases)->Unit(benchmark::kMillisecond);

void HtmlOfRound(benchmark::State& state) {
    const Round round = TenPhases(state);
    qsizetype bytes = 0;
    for (auto _ : state) {
        bytes = RoundHtml(round, Dust().jpeg).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["bound_bytes"] =
        3.0 * static_cast<double>(Dust().jpeg.size()) + 64.0 * 1024 * kPhases;
}
BENCHMARK(HtmlOfRound)->Apply(RoundCases)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kartoplan

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kartoplan::InstallUiFonts();
    benchmark::Initialize(&argc, argv);
    kartoplan::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [lines, replacedLines, replacedTexts] : kartoplan::kCases) {
        const std::string arg = "/" + std::to_string(lines) + "/" + std::to_string(replacedLines) +
                                "/" + std::to_string(replacedTexts);
        std::printf("%d lines a phase, %d lines and %d text markers replaced a phase:\n", lines,
                    replacedLines, replacedTexts);
        reporter.PrintRatio("  GIF of the round / one RedrawMap of each phase (goal <= 20)",
                            "GifOfRound" + arg, "RedrawMapOfEachPhase" + arg);
        reporter.PrintRatio("  PDF of the round / one RedrawMap of each phase (goal <= 20)",
                            "PdfOfRound" + arg, "RedrawMapOfEachPhase" + arg);
    }
    benchmark::Shutdown();
    return 0;
}
