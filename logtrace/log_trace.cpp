#include "logtrace/log_trace.h"

#include <algorithm>
#include <utility>

#include "language/local_text.h"
#include "logtrace/offline_board.h"
#include "logtrace/trace_reader.h"

namespace kartoplan {

std::string TraceStartedLine() {
    return LocalText("LogTrace", "** LogTrace gestartet");
}

std::string TraceStoppedLine() {
    //: A recording was stopped; "*** LogTrace beendet" is a replay that ended.
    return LocalText("LogTrace", "** LogTrace beendet");
}

std::string ReplayEndedLine() {
    //: A replay came to its end; "** LogTrace beendet" is a recording that was stopped.
    return LocalText("LogTrace", "*** LogTrace beendet");
}

LogTrace::LogTrace(LogTraceWindow& window, ReplayState& replay, const Clock& clock,
                   MessageSplitter split)
    : window_(window), clock_(clock), split_(std::move(split)), flags_(replay) {}

void LogTrace::StartRecording(const std::string& path) {
    if (Recording())
        return;
    if (const auto created = recorder_.Create(path); !created.Ok()) {
        window_.ShowProblem(created.problem());
        return;
    }
    window_.AddChatLine(TraceStartedLine());
    window_.TraceStateChanged();
    // With no scenario shown the host's answer is applied as new, so the whole scene is
    // requested again and lands in the file.
    window_.ClearClientScene();
    window_.SendToHost("get_scene&");
}

void LogTrace::Record(std::string_view message) {
    if (!Recording())
        return;
    if (const auto written = recorder_.WriteLine(message); !written.Ok())
        StopRecording(written.problem());
}

void LogTrace::StopClick() {
    if (flags_.replaying) {
        flags_.replaying = false;
        window_.HidePlayer();
        window_.UpdateCommandState();
        return;
    }
    if (Recording())
        StopRecording(std::nullopt);
}

void LogTrace::StopRecording(const std::optional<TraceProblem>& writeProblem) {
    auto problem = writeProblem;
    if (const auto closed = recorder_.Close(); !closed.Ok() && !problem)
        problem = closed.problem();
    window_.AddChatLine(TraceStoppedLine());
    // A failed write can stop the recording during a replay, which still needs its stop.
    window_.TraceStateChanged();
    if (problem)
        window_.ShowProblem(*problem);
}

void LogTrace::Replay(const std::string& path) {
    if (flags_.replaying)
        return;
    flags_ = {.replaying = true};
    window_.TraceStateChanged();

    // A file that cannot be read, or a message that fails, leaves the replay state in place
    // until the user stops it, with no end line.
    TraceReader reader;
    if (const auto opened = reader.Open(path); !opened.Ok()) {
        window_.ShowProblem(opened.problem());
        return;
    }
    replayRunning_ = true;
    std::vector<Chapter> chapters;
    ReplayResult result{ReplayEnd::Stopped, std::nullopt};
    if (IndexChapters(reader, chapters)) {
        player_.hold = false;
        player_.seekStep.reset();
        player_.keepAtEnd = window_.KeepBoardAtEnd();
        window_.ShowPlayer(chapters);
        ReplayLoop loop(window_, flags_, clock_, split_);
        loop.AttachPlayer(player_, chapters);
        result = loop.Run(reader);
    } else if (flags_.replaying) {
        replayRunning_ = false;
        return;
    }
    replayRunning_ = false;
    if (result.end == ReplayEnd::Failed) {
        if (result.problem) {
            result.problem->path = path;
            window_.ShowProblem(*result.problem);
        }
        return;
    }
    window_.AddChatLine(ReplayEndedLine());
    StopClick();
}

bool LogTrace::IndexChapters(TraceReader& reader, std::vector<Chapter>& chapters) {
    OfflineBoard board(window_.PictureSource());
    ChapterIndexer indexer(reader, split_,
                           [&board](std::string_view message) { return board.Apply(message); });
    for (;;) {
        const ChapterIndexer::Status status = indexer.Advance(kIndexSliceLines);
        if (status == ChapterIndexer::Status::Failed) {
            window_.ShowProblem(*indexer.Problem());
            return false;
        }
        if (status == ChapterIndexer::Status::Done)
            break;
        const uint64_t size = std::max<uint64_t>(reader.Size(), 1);
        window_.ShowIndexProgress(static_cast<int>(reader.Offset() * 100 / size));
        window_.HandleWindowEvents(0);
        if (!flags_.replaying)
            return false;
    }
    if (indexer.Full())
        window_.ShowIndexFull(indexer.Chapters().size());
    chapters = indexer.TakeChapters();
    reader.SeekTo(0);
    return true;
}

void LogTrace::WindowClosing() {
    CloseRequested();
    // The window goes: a failed close has no one left to be shown to.
    if (!replayRunning_)
        static_cast<void>(recorder_.Close());
}

}  // namespace kartoplan
