#pragma once
// Keeps a host's scene in a plan file (kartoplan-host --scene-file). Told of each change of the
// scene, it has the file written atomically through a WriteCoalescer of kWriteIntervalMs: a host
// killed at any moment leaves the file of a state it had, at most one interval and one write
// behind. A failed write is reported once per streak of failures and tried again at the next
// change; the file written last stays as it was.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "protocol/clock.h"
#include "session/host_scene.h"
#include "session/write_coalescer.h"

namespace kartoplan {

class SceneFileKeeper {
  public:
    // A 20,000-line scene takes a few milliseconds to write (bench/README.md), so a flood of
    // changes keeps the event loop busy for about one hundredth of its time.
    static constexpr int64_t kWriteIntervalMs = 250;

    // path: in the file system's encoding. scene: as the file holds it now (loaded from it, or
    // empty while the file is not there yet). report: English lines, the path as given.
    SceneFileKeeper(std::string path, const HostScene& scene, const Clock& clock,
                    std::function<void(std::string_view line)> report);

    void SceneChanged() { coalescer_.Changed(clock_.MonotonicMs()); }
    // When WriteIfDue will write (the clock's monotonic ms), or -1 while nothing waits.
    int64_t DueMs() const { return coalescer_.DueMs(); }
    void WriteIfDue();
    // Writes the scene unless the file holds it already: the host is stopping.
    void Flush();

  private:
    void Write();

    std::string path_;
    const HostScene& scene_;
    const Clock& clock_;
    std::function<void(std::string_view)> report_;
    WriteCoalescer coalescer_{kWriteIntervalMs};
    uint64_t writtenRevision_;  // of the scene the file holds
    bool failing_ = false;      // the last write failed
};

}  // namespace kartoplan
