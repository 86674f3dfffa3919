#pragma once
// Keeps a host's scene, every phase of its round, in a plan file (kartoplan-host --scene-file):
// version 1 while the round is a single board, else version 2. Told of each change, it has the file
// written atomically through a WriteCoalescer of kWriteIntervalMs: a host killed at any moment
// leaves the file of a state it had, at most one interval and one write behind. A failed write is
// reported once per streak of failures and tried again at the next change; the file written last
// stays as it was.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "protocol/clock.h"
#include "session/host_round.h"
#include "session/host_scene.h"
#include "session/write_coalescer.h"

namespace kartoplan {

class SceneFileKeeper {
  public:
    // A 20,000-line scene takes a few milliseconds to write (bench/README.md), so a flood of
    // changes keeps the event loop busy for about one hundredth of its time.
    static constexpr int64_t kWriteIntervalMs = 250;

    // path: in the file system's encoding. scene and round: as the file holds them now (loaded
    // from it, or empty while the file is not there yet). report: English lines, the path as
    // given.
    SceneFileKeeper(std::string path, const HostScene& scene, const HostRound& round,
                    const Clock& clock, std::function<void(std::string_view line)> report);

    void SceneChanged() { coalescer_.Changed(clock_.MonotonicMs()); }
    // When WriteIfDue will write (the clock's monotonic ms), or -1 while nothing waits.
    int64_t DueMs() const { return coalescer_.DueMs(); }
    void WriteIfDue();
    // Writes the scene unless the file holds it already: the host is stopping.
    void Flush();

  private:
    void Write();

    std::string path_;
    // Both grow with every change: their sum tells what the file holds.
    uint64_t Revision() const { return scene_.Revision() + round_.Revision(); }

    const HostScene& scene_;
    const HostRound& round_;
    const Clock& clock_;
    std::function<void(std::string_view)> report_;
    WriteCoalescer coalescer_{kWriteIntervalMs};
    uint64_t writtenRevision_;  // of the scene and round the file holds
    bool failing_ = false;      // the last write failed
};

}  // namespace kartoplan
