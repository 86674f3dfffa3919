/*
 * Compares the revision last written with the current one to know whether the file is behind.
 * SceneChanged starts the coalescer's wait, WriteIfDue writes once that time has come, and Flush
 * writes at the end without waiting.
 */
#include "session/scene_file_keeper.h"

#include <utility>

#include "map/plan_file.h"
#include "session/host_scene_plan.h"

namespace kartoplan {

SceneFileKeeper::SceneFileKeeper(std::string path, const HostScene& scene, const HostRound& round,
                                 const Clock& clock,
                                 std::function<void(std::string_view line)> report)
    : path_(std::move(path)),
      scene_(scene),
      round_(round),
      clock_(clock),
      report_(std::move(report)),
      writtenRevision_(Revision()) {}

void SceneFileKeeper::WriteIfDue() {
    const int64_t due = coalescer_.DueMs();
    if (due >= 0 && clock_.MonotonicMs() >= due)
        Write();
}

void SceneFileKeeper::Flush() {
    if (Revision() != writtenRevision_)
        Write();
}

void SceneFileKeeper::Write() {
    // Taken before the write, so writtenRevision_ names the state that was handed to the file.
    const uint64_t revision = Revision();
    const auto written = WriteRoundFile(path_, RoundOfHost(round_, scene_));
    // Counted from the write's end, so that a slow disk cannot take more of the event loop.
    coalescer_.Wrote(clock_.MonotonicMs());
    if (!written.Ok()) {
        if (!failing_) {
            report_("cannot write scene file " + path_ + ": " +
                    WriteFailureInEnglish(written.problem().write) +
                    "; it keeps the scene it had, the next change tries again");
        }
        failing_ = true;
        // writtenRevision_ keeps its old value here, so Flush still sees a difference and tries
        // again.
        return;
    }
    writtenRevision_ = revision;
    if (failing_)
        report_("scene file " + path_ + " written again");
    failing_ = false;
}

}  // namespace kartoplan
