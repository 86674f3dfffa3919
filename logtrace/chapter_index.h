#pragma once
// The chapters of a recording: every place where a replay pauses (after a map change that
// asks for it, before the first message after a run of chat), found by applying the
// recording to an offline board. Built a slice of lines at a time from a stream, so a file of
// any size is indexed with the window still handling its events; the index keeps small fixed
// entries, never a line of the file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logtrace/trace_position.h"

namespace kartoplan {

struct Chapter {
    static constexpr std::size_t kStampBytes = 24;

    TracePosition resume;  // where the replay goes on after this pause
    // The host's time stamp of the last chat line or announcement before the pause, without
    // its brackets; NUL-padded, all NUL when there was none.
    std::array<char, kStampBytes> stamp{};

    std::string_view Stamp() const;
};

class ChapterIndexer {
  public:
    enum class Status : uint8_t { Working, Done, Failed };

    // More chapters are not kept (about 40 MB of entries): the index ends there, and the replay
    // goes on past it as it always did, only without steps to jump to.
    static constexpr std::size_t kMaxChapters = 1000000;

    // apply: the offline board's handler, which tells where the replay would pause.
    ChapterIndexer(LineSource& lines, MessageSplitter split, ApplyMessage apply,
                   std::size_t maxChapters = kMaxChapters);

    // Indexes up to maxLines further lines. A message that fails ends the index there (the
    // replay stops at that step); a file that cannot be read fails it.
    Status Advance(std::size_t maxLines);

    const std::vector<Chapter>& Chapters() const { return chapters_; }
    // The index ended at maxChapters, before the end of the recording.
    bool Full() const { return full_; }
    std::vector<Chapter> TakeChapters() { return std::move(chapters_); }
    std::optional<TraceProblem> Problem() const { return lines_.Problem(); }

  private:
    void Index(uint64_t offset, uint64_t nextOffset);
    void Add(TracePosition resume);
    void NoteStamp(std::string_view message);

    LineSource& lines_;
    MessageSplitter split_;
    ApplyMessage apply_;
    std::size_t maxChapters_;
    std::vector<Chapter> chapters_;
    bool full_ = false;
    std::string line_;
    std::vector<std::string> messages_;  // the framing hands out views of its own buffer
    std::array<char, Chapter::kStampBytes> stamp_{};
    bool afterChat_ = false;
    bool ended_ = false;
};

}  // namespace kartoplan
