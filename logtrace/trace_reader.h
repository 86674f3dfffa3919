#pragma once
// Reads a LogTrace file line by line without holding the whole file: lines end at CR LF, at a
// lone CR or at a lone LF; a break at the very end makes no empty last line, an empty line
// inside is a line. Bytes pass unchanged (NUL and any other byte included). One line is held
// whole up to a cap, beyond which the reader reports the file instead of growing without end.
// Only the bytes the file held when it was opened are read: a recording still being written,
// even by the replay itself, ends where it stood.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "logtrace/trace_problem.h"

namespace kartoplan {

enum class ReadStatus : uint8_t { Line, End, Failed };

// Where the replay takes its lines from.
class LineSource {
  public:
    virtual ~LineSource() = default;
    // Line: `line` holds the next line. End: no more lines. Failed: see Problem().
    virtual ReadStatus Next(std::string& line) = 0;
    virtual std::optional<TraceProblem> Problem() const = 0;
    // Where the next line starts, and going back there (a player's seek); a source that was
    // not opened from a file counts lines instead of bytes.
    virtual uint64_t Offset() const = 0;
    virtual void SeekTo(uint64_t offset) = 0;
};

class TraceReader final : public LineSource {
  public:
    static constexpr std::size_t kDefaultMaxLineBytes = std::size_t{64} << 20;

    explicit TraceReader(std::size_t maxLineBytes = kDefaultMaxLineBytes);
    ~TraceReader() override;
    TraceReader(const TraceReader&) = delete;
    TraceReader& operator=(const TraceReader&) = delete;

    Result<void, TraceProblem> Open(const std::string& path);

    ReadStatus Next(std::string& line) override;
    std::optional<TraceProblem> Problem() const override { return problem_; }
    uint64_t Offset() const override { return bufferOffset_ + begin_; }
    // Within the bytes the file held when opened.
    void SeekTo(uint64_t offset) override;
    uint64_t Size() const { return size_; }
    std::size_t MaxLineBytes() const { return maxLineBytes_; }

  private:
    // Makes at least one unread byte available; false at the end of the file or on failure.
    bool Fill();
    ReadStatus Fail(TraceProblem::Kind kind, int errorCode);

    std::size_t maxLineBytes_;
    std::FILE* file_ = nullptr;
    std::string path_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    uint64_t size_ = 0;          // the bytes the file held when opened
    uint64_t unread_ = 0;        // of those
    uint64_t bufferOffset_ = 0;  // where buffer_[0] stands in the file
    std::optional<TraceProblem> problem_;
};

}  // namespace kartoplan
