// The player's seek to the last step of a recording of 10,000 lines and 1,000 chapters, on a
// real window: the board, user list and chat emptied, the recording applied quietly from its
// start up to the last chapter, the board painted. Against applying a 10,000-line snapshot in
// the same run. Prints the ratio after the runs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "bench/ten_thousand_lines.h"
#include "bench/window_bench_main.h"
#include "bench/window_copy.h"
#include "logtrace/chapter_index.h"
#include "logtrace/log_trace.h"
#include "logtrace/offline_board.h"
#include "logtrace/trace_position.h"
#include "logtrace/trace_reader.h"

namespace kartoplan {
namespace {

constexpr int kTraceLines = 10'000;
constexpr int kGroupLines = 20;  // a run of chat, a drawn line and pointer moves

// A session's recording: in every 20 lines six chat lines, one drawn line and thirteen pointer
// moves, so each group makes two chapters (after the chat, after the line); the first line
// loads de_dust instead of a pointer move.
std::string WriteRecording(const QTemporaryDir& folder) {
    const std::vector<std::string> entries = bench::LineEntries();
    std::string bytes = "set_scene&de_dust\r\n";
    for (int line = 1; line < kTraceLines; ++line) {
        const int group = line / kGroupLines;
        const int inGroup = line % kGroupLines;
        if (inGroup < 6) {
            bytes += "chat&[20.12.2026 20:" + std::to_string(10 + group % 50) +
                     ":00]&Anna&Rauch auf " + std::to_string(line) + "&\r\n";
        } else if (inGroup == 6) {
            bytes += "drawline&" + entries[static_cast<std::size_t>(group)] + "\r\n";
        } else {
            bytes += "set_pointer&" + std::to_string(line % 896) + "&" +
                     std::to_string(line % 672) + "&\r\n";
        }
    }
    const std::string path = folder.filePath(QStringLiteral("sitzung.ltr")).toStdString();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return path;
}

// The index the player builds when the recording opens; not part of the seek.
std::vector<Chapter> IndexOf(const std::string& path, ScenarioSource* pictures) {
    TraceReader reader;
    if (!reader.Open(path).Ok())
        std::exit(1);
    OfflineBoard board(pictures);
    ChapterIndexer indexer(reader, SplitJoinedMessages,
                           [&board](std::string_view message) { return board.Apply(message); });
    while (indexer.Advance(LogTrace::kIndexSliceLines) == ChapterIndexer::Status::Working) {
    }
    return indexer.TakeChapters();
}

void SeekToLastStep(benchmark::State& state) {
    const QTemporaryDir folder;
    const std::string path = WriteRecording(folder);
    bench::Copy copy;
    const std::vector<Chapter> chapters = IndexOf(path, copy.session.PictureSource());
    TraceReader reader;
    if (!reader.Open(path).Ok())
        std::exit(1);
    const TracePosition last = chapters.back().resume;
    for (auto _ : state) {
        if (!ApplyUpTo(reader, last, SplitJoinedMessages, copy.session.BeginRebuild()).Ok())
            state.SkipWithError("the rebuild failed");
        bench::PaintNow(copy);
    }
    state.counters["chapters"] = static_cast<double>(chapters.size());
    state.counters["board_lines"] = static_cast<double>(copy.session.State().scene.Lines().size());
}
BENCHMARK(SeekToLastStep)->Unit(benchmark::kMillisecond);

BENCHMARK(bench::ApplyLinesSnapshot)->Name("ApplyLinesSnapshot")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kartoplan

int main(int argc, char** argv) {
    return kartoplan::bench::RunWindowBenchmarks(
        argc, argv, [](const kartoplan::RatioReporter& reporter) {
            reporter.PrintRatio(
                "Seeking to the last of 1,000 chapters / a 10,000-line snapshot (goal <= 5)",
                "SeekToLastStep", "ApplyLinesSnapshot");
        });
}
