/*
 * Cuts a file into lines through one 64 KiB buffer. Open and SeekTo reset the window begin_..end_,
 * its place in the file and the count of unread bytes; Next scans that window for a break and
 * calls Fill when it runs dry. A failure is kept in problem_, which stops further reads from the
 * file until Open or SeekTo clears it.
 */
#include "logtrace/trace_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "files/regular_file.h"

namespace kartoplan {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

TraceReader::TraceReader(std::size_t maxLineBytes)
    : maxLineBytes_(maxLineBytes), buffer_(kChunkBytes) {}

TraceReader::~TraceReader() {
    if (file_ != nullptr)
        std::fclose(file_);
}

Result<void, TraceProblem> TraceReader::Open(const std::string& path) {
    if (file_ != nullptr)
        std::fclose(file_);
    begin_ = end_ = 0;
    bufferOffset_ = 0;
    problem_.reset();
    path_ = path;
    const auto opened = OpenRegularFile(path);
    if (!opened.Ok()) {
        // The old stream is closed already; a pointer left here would be closed again by the
        // destructor.
        file_ = nullptr;
        Fail(opened.problem().notRegular ? TraceProblem::Kind::NotAFile
                                         : TraceProblem::Kind::OpenFailed,
             opened.problem().errorCode);
        return Failed{*problem_};
    }
    file_ = opened.value();
    struct stat status {};
    if (fstat(fileno(file_), &status) != 0) {
        Fail(TraceProblem::Kind::OpenFailed, errno);
        return Failed{*problem_};
    }
    size_ = unread_ = static_cast<uint64_t>(status.st_size);
    return {};
}

void TraceReader::SeekTo(uint64_t offset) {
    if (file_ == nullptr)
        return;
    // Without this limit an offset past the end would make size_ - offset wrap round to a huge
    // unread count.
    offset = std::min(offset, size_);
    problem_.reset();
    begin_ = end_ = 0;
    bufferOffset_ = offset;
    unread_ = size_ - offset;
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0)
        Fail(TraceProblem::Kind::ReadFailed, errno);
}

bool TraceReader::Fill() {
    if (begin_ < end_)
        return true;
    if (file_ == nullptr || problem_)
        return false;
    errno = 0;
    // end_ still counts the previous chunk: after a first one of 65536 bytes the offset goes from
    // 0 to 65536.
    bufferOffset_ += end_;
    end_ = std::fread(buffer_.data(), 1, std::min<uint64_t>(buffer_.size(), unread_), file_);
    unread_ -= end_;
    begin_ = 0;
    if (end_ > 0)
        return true;
    if (std::ferror(file_))
        Fail(TraceProblem::Kind::ReadFailed, errno);
    return false;
}

ReadStatus TraceReader::Fail(TraceProblem::Kind kind, int errorCode) {
    TraceProblem problem;
    problem.kind = kind;
    problem.path = path_;
    problem.errorCode = errorCode;
    problem_ = problem;
    return ReadStatus::Failed;
}

ReadStatus TraceReader::Next(std::string& line) {
    line.clear();
    if (!Fill())
        return problem_ ? ReadStatus::Failed : ReadStatus::End;
    for (;;) {
        const auto first = buffer_.begin() + static_cast<std::ptrdiff_t>(begin_);
        const auto last = buffer_.begin() + static_cast<std::ptrdiff_t>(end_);
        const auto lineBreak = std::find_if(first, last, IsBreak);
        const auto taken = static_cast<std::size_t>(lineBreak - first);
        // Checked before appending, so `line` stays within the cap; a line of exactly
        // maxLineBytes_ passes, since its break is not counted.
        if (line.size() + taken > maxLineBytes_) {
            return Fail(TraceProblem::Kind::LineTooLong, 0);
        }
        line.append(first, lineBreak);
        begin_ += taken;
        if (lineBreak != last) {
            // Remembered before Fill, which may overwrite the byte lineBreak points to.
            const bool carriageReturn = *lineBreak == '\r';
            ++begin_;
            // CR LF may straddle two reads.
            if (carriageReturn && Fill() && buffer_[begin_] == '\n')
                ++begin_;
            return problem_ ? ReadStatus::Failed : ReadStatus::Line;
        }
        // No break before the end: the bytes gathered so far are the last line.
        if (!Fill())
            return problem_ ? ReadStatus::Failed : ReadStatus::Line;
    }
}

}  // namespace kartoplan
