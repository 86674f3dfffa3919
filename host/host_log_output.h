#pragma once
// Where kartoplan-host's log goes: each line to standard error as "kartoplan-host: TEXT"
// (UTF-8, for journald), the count of left-out lines written by a timer when its interval ends.

#include <QTimer>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/clock.h"
#include "session/host_event.h"
#include "session/host_log.h"

namespace kartoplan {

class HostLogOutput {
  public:
    HostLogOutput(const Clock& clock, bool quiet);
    HostLogOutput(const HostLogOutput&) = delete;
    HostLogOutput& operator=(const HostLogOutput&) = delete;

    void Record(const HostEvent& event);
    // A line of the host itself, not caused by a peer.
    void Say(bool problem, std::string text) {
        Record({.problem = problem, .perConnection = false, .text = std::move(text)});
    }

  private:
    void Arm();

    const Clock& clock_;
    HostLog log_;
    QTimer timer_;
};

}  // namespace kartoplan
