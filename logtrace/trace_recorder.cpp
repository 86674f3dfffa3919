#include "logtrace/trace_recorder.h"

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

}  // namespace

TraceRecorder::~TraceRecorder() {
    Close();
}

std::optional<TraceProblem> TraceRecorder::Create(const std::string& path) {
    Close();
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return ProblemOf(TraceProblem::Kind::CreateFailed, path, errno);
    file_ = file;
    path_ = path;
    return std::nullopt;
}

std::optional<TraceProblem> TraceRecorder::WriteLine(std::string_view text) {
    if (file_ == nullptr)
        return std::nullopt;
    std::string oneLine;
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        oneLine.assign(text);
        std::replace_if(oneLine.begin(), oneLine.end(), [](char c) { return c == '\r' || c == '\n'; },
                        ' ');
        text = oneLine;
    }
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), file_) == text.size() &&
                         std::fwrite("\r\n", 1, 2, file_) == 2 && std::fflush(file_) == 0;
    if (written)
        return std::nullopt;
    const int errorCode = errno;
    std::fclose(file_);
    file_ = nullptr;
    return ProblemOf(TraceProblem::Kind::WriteFailed, path_, errorCode);
}

std::optional<TraceProblem> TraceRecorder::Close() {
    if (file_ == nullptr)
        return std::nullopt;
    errno = 0;
    const bool clean = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(file_) == 0;
    const int closeError = errno;
    file_ = nullptr;
    if (clean && closed)
        return std::nullopt;
    return ProblemOf(TraceProblem::Kind::CloseFailed, path_, clean ? closeError : flushError);
}

}  // namespace kartoplan
