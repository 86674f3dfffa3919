/*
 * Finds the places in a recording where a replay can resume, and the time stamp last seen at each.
 * Advance reads a limited number of lines per call, so the work can be spread out; Index splits a
 * line into messages and applies them in order. A chapter starts at the first message after a run
 * of chat, or behind a message that pauses the replay. The end of the lines, a failed message or a
 * full list finishes the index.
 */
#include "logtrace/chapter_index.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kartoplan {

namespace {

// "chat&[20.12.2026 20:15:30]&Anna&..." and announcements whose text begins with a stamp (a
// recorded phase change's heading among them, "msg&[...] ** Phase 2").
std::optional<std::string_view> StampOf(std::string_view message) {
    const auto amp = message.find('&');
    if (amp == std::string_view::npos)
        return std::nullopt;
    const std::string_view word = message.substr(0, amp);
    if (word != "chat" && word != "enter" && word != "leave" && word != "set_mode" && word != "msg")
        return std::nullopt;
    std::string_view rest = message.substr(amp + 1);
    if (!rest.starts_with('['))
        return std::nullopt;
    const auto close = rest.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return rest.substr(1, close - 1);
}

}  // namespace

std::string_view Chapter::Stamp() const {
    // A stamp that fills the array has no null byte; find then returns end() and the whole array
    // is the stamp.
    return {stamp.data(),
            static_cast<std::size_t>(std::find(stamp.begin(), stamp.end(), '\0') - stamp.begin())};
}

ChapterIndexer::ChapterIndexer(LineSource& lines, MessageSplitter split, ApplyMessage apply,
                               std::size_t maxChapters)
    : lines_(lines),
      split_(std::move(split)),
      apply_(std::move(apply)),
      maxChapters_(maxChapters) {}

ChapterIndexer::Status ChapterIndexer::Advance(std::size_t maxLines) {
    for (std::size_t n = 0; n < maxLines && !ended_; ++n) {
        // Taken before Next() moves on, since a chapter inside this line needs the offset where
        // the line begins.
        const uint64_t offset = lines_.Offset();
        switch (lines_.Next(line_)) {
            case ReadStatus::End:
                ended_ = true;
                break;
            case ReadStatus::Failed:
                return Status::Failed;
            case ReadStatus::Line:
                Index(offset, lines_.Offset());
                break;
        }
    }
    return ended_ ? Status::Done : Status::Working;
}

// The same decisions as the replay loop, one line at a time.
void ChapterIndexer::Index(uint64_t offset, uint64_t nextOffset) {
    messages_.clear();
    // All messages are collected first, so that the loop below can tell whether a pause falls on
    // the last one.
    split_(line_, [this](std::string_view message) { messages_.emplace_back(message); });
    for (std::size_t i = 0; i < messages_.size() && !ended_; ++i) {
        const std::string& message = messages_[i];
        if (message.starts_with("chat&")) {
            // The flag outlives the line, so a run of chat spread over several lines still gives
            // one chapter, at the first other message.
            afterChat_ = true;
        } else if (std::exchange(afterChat_, false)) {
            // Added before NoteStamp, so this chapter carries the stamp of an earlier message and
            // not the one of the message it starts with.
            Add({offset, static_cast<uint32_t>(i)});
        }
        NoteStamp(message);
        const DispatchOutcome outcome = apply_(message);
        if (outcome.failed) {
            ended_ = true;
        } else if (outcome.replayPause) {
            const bool lastOfLine = i + 1 == messages_.size();
            // For a line at offset 100 with three messages and the next line at 180, a pause at
            // message 1 resumes at {100, 2}, a pause at message 2 at {180, 0}.
            Add(lastOfLine ? TracePosition{nextOffset, 0}
                           : TracePosition{offset, static_cast<uint32_t>(i + 1)});
        }
    }
}

void ChapterIndexer::Add(TracePosition resume) {
    // Exactly maxChapters chapters still fit; only one more sets full_ and ends the indexing.
    if (chapters_.size() == maxChapters_) {
        full_ = true;
        ended_ = true;
        return;
    }
    chapters_.push_back({resume, stamp_});
}

void ChapterIndexer::NoteStamp(std::string_view message) {
    if (const auto stamp = StampOf(message)) {
        // Cleared first, or a shorter stamp would keep the tail of a longer one before it.
        // Messages without a stamp leave the last one standing.
        stamp_.fill('\0');
        std::memcpy(stamp_.data(), stamp->data(), std::min(stamp->size(), stamp_.size()));
    }
}

}  // namespace kartoplan
