#include "map/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kartoplan {

OpenedFile OpenRegularFile(const std::string& path) {
    OpenedFile opened;
    // Without O_NONBLOCK the open of a pipe waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        opened.errorCode = errno;
        return opened;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        opened.errorCode = errno;
        ::close(fd);
        return opened;
    }
    if (!S_ISREG(status.st_mode)) {
        opened.notRegular = true;
        ::close(fd);
        return opened;
    }
    // A regular file reads the same with the flag; clear it for plain blocking reads.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    opened.file = fdopen(fd, "rb");
    if (opened.file == nullptr) {
        opened.errorCode = errno;
        ::close(fd);
    }
    return opened;
}

}  // namespace kartoplan
