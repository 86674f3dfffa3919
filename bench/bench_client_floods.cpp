// What a hostile host (or a recording) may send in bulk, through the real window over
// loopback: a position list of 100,000 entries in the join, and 60 chat lines of 60,000 bytes.
// Each is measured beside its harmless counterpart (16 positions; 60 lines of 2,048 bytes) and
// reports how long the window then takes to answer an event posted right after ("answer_ms").

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <memory>

#include "bench/ratio_reporter.h"
#include "bench/window_bench_main.h"
#include "bench/window_copy.h"
#include "map/ui/map_view.h"
#include "support/raw_host.h"

namespace kartoplan {
namespace {

using bench::Await;
using bench::Copy;

QByteArray PositionList(int count) {
    QByteArray list = "send_objectlist&";
    for (int i = 0; i < count; ++i)
        list += QByteArray::number(i) + "&" + QByteArray::number(i % 896) + "&40&P&CT&";
    return list;
}

// Milliseconds until the window handles an event posted now.
double AnswerMs() {
    QElapsedTimer timer;
    timer.start();
    bool answered = false;
    QTimer::singleShot(0, [&] { answered = true; });
    Await([&] { return answered; });
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

bool ChainDone(const test::RawHost& host) {
    return !host.requests.empty() && host.requests.back() == "get_pointer&";
}

// From "Session beitreten" to the end of the join chain, the positions shown.
void JoinWithPositions(benchmark::State& state) {
    const QByteArray list = PositionList(static_cast<int>(state.range(0)));
    double answer = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::RawHost host;
        host.AnswerJoin("Gast", "@Gast&");
        host.replies["get_objectlist"] = list;
        auto guest = std::make_unique<Copy>();
        state.ResumeTiming();
        guest->session.JoinWith({QStringLiteral("localhost"),
                                 QString::number(host.Port()),
                                 {},
                                 QStringLiteral("Gast")});
        Await([&] { return ChainDone(host); });
        state.PauseTiming();
        answer = AnswerMs();
        if (guest->session.Map().Markers().size() != std::min<std::size_t>(state.range(0), 16))
            state.SkipWithError("positions not shown");
        guest.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["answer_ms"] = answer;
}
BENCHMARK(JoinWithPositions)->Arg(16)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);

// From the first chat byte written to the 60th line in the log.
void SixtyChats(benchmark::State& state) {
    test::RawHost host;
    host.AnswerJoin("Gast", "+Gast&", "");
    Copy guest;
    guest.session.JoinWith(
        {QStringLiteral("localhost"), QString::number(host.Port()), {}, QStringLiteral("Gast")});
    Await([&] { return guest.session.State().CanSpeak(); });
    const QByteArray chat =
        "chat&[01.01.2027 20:00:00]&Anna&" + QByteArray(state.range(0), 'x') + "&";
    QTextDocument& chatLog = *guest.window.findChild<QTextEdit*>("mem_chat")->document();
    double answer = 0;
    for (auto _ : state) {
        const int before = chatLog.blockCount();
        for (int i = 0; i < 60; ++i)
            host.Write(chat);
        Await([&] { return chatLog.blockCount() >= before + 60; });
        state.PauseTiming();
        answer = AnswerMs();
        state.ResumeTiming();
    }
    state.counters["answer_ms"] = answer;
}
BENCHMARK(SixtyChats)->Arg(2048)->Arg(60'000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace kartoplan

int main(int argc, char** argv) {
    return kartoplan::bench::RunWindowBenchmarks(
        argc, argv, [](const kartoplan::RatioReporter& reporter) {
            reporter.PrintRatio("Joining with 100,000 positions / with 16",
                                "JoinWithPositions/100000/iterations:5",
                                "JoinWithPositions/16/iterations:5");
            reporter.PrintRatio("60 chat lines of 60,000 bytes / of 2,048 bytes",
                                "SixtyChats/60000/iterations:5", "SixtyChats/2048/iterations:5");
        });
}
