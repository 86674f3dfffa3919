// RedrawMap of 10,000 lines and 1,000 text markers against the floor the toolkit sets (copying
// Backdrop and one batched QPainter::drawLines per colour onto a picture of the same size), and
// applying a 10,000-line snapshot, from its text to the picture on screen, against one RedrawMap
// of the same lines. The map area at 200 % against 100 %: a repaint of the visible part with
// 10,000 lines and 1,000 text markers, scrolling (which keeps the composed picture: the
// "compositions" counter stays 0) and a zoom step (one composition each). Prints the ratios
// after the runs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <map>
#include <random>
#include <string>

#include "bench/ratio_reporter.h"
#include "map/ui/kind_colors.h"
#include "map/ui/map_area.h"
#include "map/ui/map_canvas.h"
#include "map/ui/map_view.h"
#include "protocol/message_codec.h"

namespace kartoplan {
namespace {

constexpr int kLines = 10'000;
constexpr int kTexts = 1'000;

DecodedPicture Scenario() {
    DecodedPicture picture;
    picture.width = kMapWidth;
    picture.height = kMapHeight;
    picture.pixels.resize(static_cast<std::size_t>(kMapWidth) * kMapHeight);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        picture.pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    }
    return picture;
}

// The wire text of the lines, as send_lineslist carries them.
std::string LinesPayload() {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> x(0, kMapWidth - 1), y(0, kMapHeight - 1), kind(1, 6);
    std::string payload;
    for (int i = 0; i < kLines; ++i) {
        for (const int value : {x(random), y(random), x(random), y(random)}) {
            AppendField(payload, FormatNumber(value));
        }
        AppendField(payload, FormatNumber(kind(random)));
    }
    return payload;
}

// What the client does with each entry: cut the fields, convert the numbers, look up the colour.
std::vector<MapLine> ParseLines(std::string_view rest) {
    std::vector<MapLine> lines;
    while (HasField(rest)) {
        int numbers[4] = {};
        for (int& number : numbers)
            number = ParseNumber(NextField(rest)).value_or(0);
        const std::string_view kind = NextField(rest);
        lines.push_back({{numbers[0], numbers[1]}, {numbers[2], numbers[3]}, KindColor(kind)});
    }
    return lines;
}

const std::vector<MapLine>& Lines() {
    static const std::vector<MapLine> lines = ParseLines(LinesPayload());
    return lines;
}

const std::vector<MapText>& Texts() {
    static const std::vector<MapText> texts = [] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> x(0, kMapWidth - 1), y(0, kMapHeight - 1);
        std::uniform_int_distribution<int> kind(1, 6);
        std::vector<MapText> all;
        for (int i = 0; i < kTexts; ++i) {
            const char k = static_cast<char>('0' + kind(random));
            all.push_back({QStringLiteral("Smoke %1").arg(i),
                           {x(random), y(random)},
                           {x(random), y(random)},
                           KindColor({&k, 1})});
        }
        return all;
    }();
    return texts;
}

void Floor(benchmark::State& state) {
    MapCanvas canvas;
    canvas.LoadBackdrop(Scenario());
    std::map<QRgb, std::vector<QLine>> byColour;
    for (const MapLine& line : Lines())
        byColour[line.color].emplace_back(line.from, line.to);
    QImage picture;
    for (auto _ : state) {
        picture = canvas.Backdrop().copy();
        QPainter painter(&picture);
        for (const auto& [color, lines] : byColour) {
            painter.setPen(QPen(QColor::fromRgb(color), 1, Qt::SolidLine, Qt::FlatCap));
            painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        }
        painter.end();
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(Floor)->Unit(benchmark::kMillisecond);

void RedrawMapScene(benchmark::State& state, bool withTexts) {
    MapCanvas canvas;
    canvas.LoadBackdrop(Scenario());
    const std::span<const MapText> texts =
        withTexts ? std::span(Texts()) : std::span<const MapText>();
    for (auto _ : state) {
        canvas.Redraw(Lines(), texts);
        benchmark::DoNotOptimize(canvas.Picture().constBits());
    }
}

void RedrawMapLinesAndTexts(benchmark::State& state) {
    RedrawMapScene(state, true);
}
BENCHMARK(RedrawMapLinesAndTexts)->Unit(benchmark::kMillisecond);

void RedrawMapLines(benchmark::State& state) {
    RedrawMapScene(state, false);
}
BENCHMARK(RedrawMapLines)->Unit(benchmark::kMillisecond);

// From the snapshot's text to the picture painted on the (offscreen) screen.
void ApplyLinesSnapshot(benchmark::State& state) {
    const std::string payload = LinesPayload();
    MapView view;
    view.LoadBackdrop(Scenario());
    view.RedrawItems({}, {});
    view.ShowPicture();
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        view.AddItems(ParseLines(payload), {});
        view.repaint();
        state.PauseTiming();
        view.RedrawItems({}, {});
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(ApplyLinesSnapshot)->Unit(benchmark::kMillisecond);

// An 800 x 600 map area showing the lines and texts; a new composition scale takes them again,
// as the scene presenter does.
struct ZoomedArea {
    ZoomedArea() {
        area.setFrameShape(QFrame::NoFrame);
        area.SetMapWidget(view);
        QObject::connect(view, &MapView::ScaleChanged, view,
                         [this] { view->RescaleItems(Lines(), Texts()); });
        view->LoadBackdrop(Scenario());
        view->RedrawItems(Lines(), Texts());
        view->ShowPicture();
        area.resize(800, 600);
        area.show();
        QApplication::processEvents();
    }
    // Paints what the area shows of the map, now.
    void RepaintVisible() {
        auto* picture = view->findChild<QWidget*>(QStringLiteral("img"));
        picture->repaint(
            QRect(picture->mapFrom(area.viewport(), QPoint(0, 0)), area.viewport()->size()));
    }
    MapArea area;
    MapView* view = new MapView;
};

void RepaintVisibleMap(benchmark::State& state) {
    ZoomedArea zoomed;
    zoomed.area.SetZoomByHand(MapZoom(static_cast<double>(state.range(0)) / 100));
    QApplication::processEvents();
    for (auto _ : state)
        zoomed.RepaintVisible();
}
BENCHMARK(RepaintVisibleMap)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// Scrolling by 40 pixels at a time, there and back; the picture composed for the zoom stays.
void ScrollVisibleMap(benchmark::State& state) {
    ZoomedArea zoomed;
    zoomed.area.SetZoomByHand(MapZoom(static_cast<double>(state.range(0)) / 100));
    QApplication::processEvents();
    QScrollBar* bar = zoomed.area.horizontalScrollBar();
    const qint64 composed = zoomed.view->Canvas().Shown().cacheKey();
    int compositions = 0;
    int step = 40;
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0)
            step = -step;
        bar->setValue(bar->value() + step);
        zoomed.RepaintVisible();
        compositions += zoomed.view->Canvas().Shown().cacheKey() != composed ? 1 : 0;
    }
    state.counters["compositions"] = compositions;
}
BENCHMARK(ScrollVisibleMap)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// 150 % and 200 % in turn: each step composes the picture once.
void ZoomStep(benchmark::State& state) {
    ZoomedArea zoomed;
    int compositions = 0;
    int steps = 0;
    for (auto _ : state) {
        const qint64 before = zoomed.view->Canvas().Shown().cacheKey();
        zoomed.area.SetZoomByHand(MapZoom(steps++ % 2 == 0 ? 2.0 : 1.5));
        zoomed.RepaintVisible();
        compositions += zoomed.view->Canvas().Shown().cacheKey() != before ? 1 : 0;
    }
    state.counters["compositions_per_step"] =
        static_cast<double>(compositions) / std::max(steps, 1);
}
BENCHMARK(ZoomStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kartoplan

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kartoplan::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("RedrawMap (10,000 lines + 1,000 texts) / floor (goal <= 1.5)",
                        "RedrawMapLinesAndTexts", "Floor");
    reporter.PrintRatio("Applying a 10,000-line snapshot / RedrawMap (goal <= 2)",
                        "ApplyLinesSnapshot", "RedrawMapLines");
    reporter.PrintRatio("Repaint of the visible map at 200 % / at 100 % (goal <= 2)",
                        "RepaintVisibleMap/200", "RepaintVisibleMap/100");
    reporter.PrintRatio("Scrolling at 200 % / at 100 %", "ScrollVisibleMap/200",
                        "ScrollVisibleMap/100");
    benchmark::Shutdown();
    return 0;
}
