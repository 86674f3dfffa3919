#pragma once
// The scene of 10,000 lines that the window benchmarks share, and the yardstick they are held
// against: one RedrawMap of those lines on a window (RedrawMapLines), and applying them as one
// snapshot (ApplyLinesSnapshot).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <random>
#include <string>
#include <vector>

#include "bench/window_copy.h"
#include "map/plan.h"
#include "map/scene_entries.h"
#include "map/ui/map_view.h"
#include "protocol/message_codec.h"

namespace kartoplan::bench {

inline constexpr int kLines = 10'000;

// The entries as drawline carries them, one each; the same every run (a shorter scene is the
// start of the longer one).
inline std::vector<std::string> LineEntries(int count = kLines) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> x(0, kMapWidth - 1), y(0, kMapHeight - 1), kind(1, 6);
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i) {
        std::string entry;
        for (const int value : {x(random), y(random), x(random), y(random), kind(random)})
            AppendField(entry, FormatNumber(value));
        entries.push_back(entry);
    }
    return entries;
}

// de_dust with those lines, as a plan, each line as a copy converts it.
inline Plan LinesPlan() {
    ClientScene scene;
    scene.ShowScenario("de_dust", {});
    std::vector<SceneLine> lines;
    for (const std::string& entry : LineEntries()) {
        std::string_view rest = entry;
        auto cut = CutLineEntry(rest);
        lines.push_back({entry, std::move(cut.entry)});
    }
    scene.ReplaceLines(std::move(lines));
    return PlanOf(scene);
}

inline std::string LinesSnapshot(int count = kLines) {
    std::string text = "send_lineslist&";
    for (const std::string& entry : LineEntries(count))
        text += entry;
    return text;
}

// A copy without a connection showing de_dust, fed by the dispatcher directly.
inline Copy& Offline() {
    static Copy* copy = [] {
        auto* c = new Copy;
        c->session.Session().Dispatcher().HandleServerMessage("set_scene&de_dust");
        QCoreApplication::processEvents();
        return c;
    }();
    return *copy;
}

// What the scene presenter has gathered is painted, and the map repainted on the screen.
inline void PaintNow(Copy& copy) {
    QCoreApplication::sendPostedEvents();
    copy.session.Map().repaint();
}

// The first `count` of those lines repainted from Backdrop.
inline void RedrawMapLinesOf(benchmark::State& state, int count) {
    Copy& copy = Offline();
    copy.session.Session().Dispatcher().HandleServerMessage(LinesSnapshot(count));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        emit copy.window.ShowSettingsChanged();  // redraws from Backdrop
        copy.session.Map().repaint();
    }
    copy.session.Session().Dispatcher().HandleServerMessage("remove_lines&");
    QCoreApplication::processEvents();
}

inline void RedrawMapLines(benchmark::State& state) {
    RedrawMapLinesOf(state, kLines);
}

// From the snapshot's last byte (the whole message in hand) to the picture painted.
inline void ApplyLinesSnapshot(benchmark::State& state) {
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

}  // namespace kartoplan::bench
