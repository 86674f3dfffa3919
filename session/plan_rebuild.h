#pragma once
// A plan opened into a live session: the board rebuilt for everyone through the ordinary
// requests (set_scene when asked, remove_all, add_object, drawline, drawtext, set_pointer), so
// that every participant, an older copy included, sees it. One request at a time: each goes out
// once the host's relay of the one before has come back, so that a host reading one message per
// read and the older clients behind it lose none. Towards a host that is not known to be ours,
// positions are also spaced a second apart: such a host gives positions added within one second
// the same id.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/plan.h"

namespace kartoplan {

class PlanRebuild {
  public:
    static constexpr int64_t kPositionSpacingMs = 1000;
    // Without the relay of a request by then, the host refused it or went silent.
    static constexpr int64_t kRelayTimeoutMs = 10000;

    struct Options {
        bool setScenario = false;     // the plan's scenario differs from the one shown
        bool spacePositions = false;  // the host is not known to be ours
    };

    PlanRebuild(const Plan& plan, Options options);

    // Entries of the plan the host would not store as they are (beyond its bounds, or a field
    // longer than it keeps): left out, not sent.
    std::size_t LeftOut() const { return leftOut_; }
    std::size_t RequestCount() const { return requests_.size(); }

    // The request due now, if any; the caller sends it at once.
    std::optional<std::string> Next(int64_t nowMs);
    // A message of the host; the relay of the request sent last lets the next one go.
    void Received(std::string_view message);
    // Every request was sent and relayed.
    bool Done() const { return relayed_ == requests_.size(); }
    // The relay of the request sent last has not come within kRelayTimeoutMs.
    bool TimedOut(int64_t nowMs) const;
    // When Next or TimedOut may change without a message: the end of a position's spacing or
    // of the relay's wait. -1 when only a message can move it on.
    int64_t WakeAtMs() const;

  private:
    void Add(std::string request, bool isPosition);

    struct Request {
        std::string text;
        bool isPosition = false;
    };
    std::vector<Request> requests_;
    std::size_t leftOut_ = 0;
    bool spacePositions_ = false;
    std::size_t sent_ = 0;     // requests sent so far
    std::size_t relayed_ = 0;  // of those, relayed
    int64_t sentAtMs_ = 0;     // of the one sent last
    std::optional<int64_t> lastPositionAtMs_;
};

}  // namespace kartoplan
