#include "logtrace/trace_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kartoplan {

namespace {

TraceProblem ProblemOf(TraceProblem::Kind kind, const std::string& path, int errorCode) {
    TraceProblem problem;
    problem.kind = kind;
    problem.path = path;
    problem.errorCode = errorCode;
    return problem;
}

// Writes every byte of both pieces, resuming after short writes; false with errno set when
// the file takes no more.
bool WriteAll(int fd, std::string_view first, std::string_view second) {
    iovec pieces[2] = {{const_cast<char*>(first.data()), first.size()},
                       {const_cast<char*>(second.data()), second.size()}};
    iovec* next = pieces;
    int count = 2;
    while (count > 0) {
        const ssize_t written = ::writev(fd, next, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        auto left = static_cast<std::size_t>(written);
        // Drops the pieces that are fully written, empty ones included, then moves into the one
        // cut short. For "abc" and CR LF with 4 bytes written, the text goes, left is 1, and only
        // the LF is sent next.
        while (count > 0 && left >= next->iov_len) {
            left -= next->iov_len;
            ++next;
            --count;
        }
        if (count > 0) {
            next->iov_base = static_cast<char*>(next->iov_base) + left;
            next->iov_len -= left;
        }
    }
    return true;
}

}  // namespace

TraceRecorder::~TraceRecorder() {
    // Going without a word: whoever wants to hear of a failed close closes first.
    static_cast<void>(Close());
}

Result<void, TraceProblem> TraceRecorder::Create(const std::string& path) {
    static_cast<void>(Close());  // what was open before is no concern of the new file
    const auto target = ChooseWriteTarget(path);
    std::optional<WriteFailure> failure;
    int fd = -1;
    if (!target.Ok()) {
        failure = target.problem();
    } else {
        // A pipe put there after the look would block the open but for O_NONBLOCK, which a
        // regular file ignores; what was opened is looked at once more.
        fd = ::open(target.value().path.c_str(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        struct stat status {};
        if (fd < 0 || ::fstat(fd, &status) != 0)
            failure = WriteFailure{WriteFailure::Kind::Failed, errno};
        else if (const auto fileType = RefusalOfFileType(status.st_mode); !fileType.Ok())
            failure = fileType.problem();
    }
    if (failure) {
        if (fd >= 0)
            ::close(fd);
        TraceProblem problem = ProblemOf(TraceProblem::Kind::CreateFailed, path, 0);
        problem.write = *failure;
        return Failed{std::move(problem)};
    }
    fd_ = fd;
    path_ = path;
    wholeLines_ = 0;
    return {};
}

Result<void, TraceProblem> TraceRecorder::WriteLine(std::string_view text) {
    if (fd_ < 0)
        return {};
    std::string oneLine;
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        oneLine.assign(text);
        std::replace_if(
            oneLine.begin(), oneLine.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        text = oneLine;
    }
    errno = 0;
    if (WriteAll(fd_, text, "\r\n")) {
        wholeLines_ += static_cast<int64_t>(text.size() + 2);
        return {};
    }
    const int errorCode = errno;
    // The part of the line that made it would be replayed as a message of its own.
    [[maybe_unused]] const int cut = ::ftruncate(fd_, wholeLines_);
    ::close(fd_);
    fd_ = -1;
    return Failed{ProblemOf(TraceProblem::Kind::WriteFailed, path_, errorCode)};
}

Result<void, TraceProblem> TraceRecorder::Close() {
    if (fd_ < 0)
        return {};
    errno = 0;
    const bool closed = ::close(fd_) == 0;
    const int closeError = errno;
    fd_ = -1;
    if (closed)
        return {};
    return Failed{ProblemOf(TraceProblem::Kind::CloseFailed, path_, closeError)};
}

}  // namespace kartoplan
