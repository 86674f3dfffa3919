#pragma once
// Writes a LogTrace recording: every received message as one line, byte for byte, followed by
// CR LF. A line end inside a message (only a raw peer sends one) is written as a blank, so
// the message stays one line. Each line is flushed at once, so a failing disk shows at the message that hit it and
// other programs can follow the file while it grows.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "logtrace/trace_problem.h"

namespace kartoplan {

class TraceRecorder {
  public:
    TraceRecorder() = default;
    ~TraceRecorder();  // closes an open file whole
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    // Creates the file anew (an existing one is emptied). On failure nothing is open.
    std::optional<TraceProblem> Create(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }

    // Appends text and CR LF. On failure the file is closed and the problem returned.
    std::optional<TraceProblem> WriteLine(std::string_view text);

    // Writes what is buffered and closes; a problem means the file is incomplete. Closed after
    // either way.
    std::optional<TraceProblem> Close();

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

}  // namespace kartoplan
