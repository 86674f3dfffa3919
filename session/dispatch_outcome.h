#pragma once
// What applying one message from the host told its caller: the live connection reports
// failures as chat lines, the LogTrace replay pauses or stops on them.

#include <string>

namespace kartoplan {

struct DispatchOutcome {
    bool failed = false;        // a number field was no number; the message stopped there
    std::string error;          // what failed, for the user, in the user's language
    bool replayPause = false;   // a map change after which a replay pauses (ReplayWait)
    bool pointerMoved = false;  // set_pointer: a replay holds 25 ms after it
};

}  // namespace kartoplan
