#include "files/regular_file.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace kartoplan {

Result<std::FILE*, OpenFailure> OpenRegularFile(const std::string& path) {
    // Without O_NONBLOCK the open of a pipe waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Failed{OpenFailure{errno, false}};
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return Failed{OpenFailure{error, false}};
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return Failed{OpenFailure{0, true}};
    }
    // A regular file reads the same with the flag; clear it for plain blocking reads.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        return Failed{OpenFailure{error, false}};
    }
    return file;
}

namespace {

// Closes the descriptor it holds when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

int OpenBeneath(int folder, const char* entry) {
    // Without O_NONBLOCK the open of a pipe waits for a writer; reading a regular file it
    // changes nothing.
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    open_how how{};
    how.flags = kFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, folder, entry, &how, sizeof how);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
        return static_cast<int>(fd);
    // A kernel before 5.6, or a filter that does not know the call: no link is followed.
    return ::openat(folder, entry, kFlags | O_NOFOLLOW);
}

Failed<BeneathFailure> Refused(BeneathProblem problem, int errorCode = 0) {
    return Failed{BeneathFailure{problem, errorCode}};
}

Failed<BeneathFailure> OpenRefusal(int errorCode) {
    switch (errorCode) {
        case ENOENT:
        case ENOTDIR:
            return Refused(BeneathProblem::Missing);
        case EXDEV:
            return Refused(BeneathProblem::Outside);
        case ELOOP:
            return Refused(BeneathProblem::Link);
        default:
            return Refused(BeneathProblem::Unreadable, errorCode);
    }
}

}  // namespace

Result<FileBeneath, BeneathFailure> ReadFileBeneath(const std::filesystem::path& folder,
                                                    const std::filesystem::path& entry,
                                                    std::size_t maxBytes) {
    const Descriptor directory(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() < 0)
        return OpenRefusal(errno);
    const Descriptor opened(OpenBeneath(directory.Get(), entry.c_str()));
    if (opened.Get() < 0)
        return OpenRefusal(errno);
    struct stat status {};
    if (fstat(opened.Get(), &status) != 0)
        return Refused(BeneathProblem::Unreadable, errno);
    if (S_ISDIR(status.st_mode))
        return Refused(BeneathProblem::Folder);
    // Files of /proc and /sys are regular files of size 0 whatever they hold.
    if (!S_ISREG(status.st_mode))
        return Refused(BeneathProblem::NotRegular);
    if (status.st_size <= 0)
        return Refused(BeneathProblem::Empty);
    if (static_cast<uint64_t>(status.st_size) > maxBytes)
        return Refused(BeneathProblem::TooLarge);

    FileBeneath file;
    file.version = {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
                    static_cast<int64_t>(status.st_size),
                    int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec};
    file.bytes.resize(maxBytes + 1);
    std::size_t length = 0;
    while (length < file.bytes.size()) {
        const ssize_t got =
            ::read(opened.Get(), file.bytes.data() + length, file.bytes.size() - length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Refused(BeneathProblem::Unreadable, errno);
        if (got == 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    if (length == 0)
        return Refused(BeneathProblem::Empty);
    if (length > maxBytes)
        return Refused(BeneathProblem::TooLarge);
    file.bytes.resize(length);
    return file;
}

}  // namespace kartoplan
