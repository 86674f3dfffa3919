#pragma once
// Writes a LogTrace recording: every received message as one line, byte for byte, followed by
// CR LF. A line end inside a message (only a raw peer sends one) is written as a blank, so
// the message stays one line. Each line goes to the file at once, so a failing disk shows at
// the message that hit it and other programs can follow the file while it grows; a write that
// fails part-way is cut off again, so the file always ends with a whole line.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "logtrace/trace_problem.h"

namespace kartoplan {

class TraceRecorder {
  public:
    TraceRecorder() = default;
    ~TraceRecorder();  // closes an open file
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    // Creates the file anew, by the rule of write_target.h: an existing one is emptied and
    // written in place, so it keeps its mode and group. On failure nothing is open.
    Result<void, TraceProblem> Create(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    // Appends text and CR LF. On failure the file is cut back to its last whole line, closed,
    // and the problem returned.
    Result<void, TraceProblem> WriteLine(std::string_view text);

    // Closes; a problem means the file may be incomplete. Closed after either way.
    Result<void, TraceProblem> Close();

  private:
    int fd_ = -1;
    std::string path_;
    int64_t wholeLines_ = 0;  // the file's size up to the end of its last whole line
};

}  // namespace kartoplan
