// Any file replayed: read as lines, joined messages cut, paused and resumed, must neither crash
// nor hang. The handler's answers and the keys are derived from the bytes themselves.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "logtrace/joined_messages.h"
#include "logtrace/replay_loop.h"
#include "logtrace/trace_reader.h"

namespace {

using namespace kartoplan;

// Time stands still until the port moves it on, so the waits of a replay cost no real time.
class FuzzClock final : public Clock {
  public:
    LocalDateTime Now() const override { return {}; }
    int64_t MonotonicMs() const override { return now; }
    int64_t now = 0;
};

class FuzzPort final : public ReplayPort {
  public:
    FuzzPort(ReplayState& flags, FuzzClock& clock) : flags_(flags), clock_(clock) {}
    DispatchOutcome HandleReplayedMessage(std::string_view message) override {
        // The last byte of a message decides its outcome; an empty message counts as 0 and
        // therefore pauses.
        const unsigned hash = message.empty() ? 0u : static_cast<unsigned char>(message.back());
        DispatchOutcome outcome;
        // For example 0x64 ends in the bits 00 and pauses, 0x61 has 1 in its low three bits and
        // moves the pointer, and 0xFF fails without pausing.
        outcome.replayPause = (hash & 3u) == 0;
        outcome.pointerMoved = (hash & 7u) == 1;
        outcome.failed = hash == 0xFFu;
        return outcome;
    }
    void PlayCue(std::string_view) override {}
    void HandleWindowEvents(int64_t maxWaitMs) override {
        // The whole wait is taken as passed at once, so a loop waiting for a point in time gets
        // there.
        clock_.now += maxWaitMs;
        // Now and then a key, so manual pauses end too.
        if ((++calls_ & 15u) == 0)
            flags_.replayWait = false;
    }
    // Switches with the count of calls: off for calls 0 to 63, on for 64 to 127, and so on.
    bool AutoPlay() const override { return (calls_ & 64u) != 0; }
    void ShowKeyPicture(bool) override {}
    ApplyMessage BeginRebuild() override {
        // Messages applied in a rebuild get the same answers as in normal replay. The function
        // holds this port, so it must not outlive it.
        return [this](std::string_view message) { return HandleReplayedMessage(message); };
    }
    void EndRebuild() override {}
    void StepShown(std::size_t, bool) override {}

  private:
    ReplayState& flags_;
    FuzzClock& clock_;
    unsigned calls_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An array and not a pointer to a literal, since mkstemp writes the chosen name over the X's.
    char path[] = "/tmp/kartoplan-fuzz-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    // After a short write the file is not the input, so it is not replayed.
    const bool written = write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    if (written) {
        TraceReader reader(4096);
        if (reader.Open(path).Ok()) {
            ReplayState flags;
            flags.replaying = true;
            FuzzClock clock;
            FuzzPort port(flags, clock);
            ReplayLoop loop(port, flags, clock, SplitJoinedMessages);
            loop.Run(reader);
        }
    }
    // Reached whether or not the replay ran, so that many runs do not fill the folder with files.
    unlink(path);
    return 0;
}
