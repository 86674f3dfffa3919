#include "files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

namespace kartoplan {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The folder must learn of the rename too, or a crash may bring the old name back.
void SyncFolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

constexpr std::string_view kTemporaryMark = ".tmp-";

// A fresh file beside path, named path + ".tmp-PID-N". Until it takes the mode of the file it
// replaces, only we may read it; a new file gets the rights of one (0666 less the umask).
int CreateTemporary(const std::string& path, mode_t mode, std::string& temporary) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" +
                    std::to_string(++counter);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The group stays when we are one of its members (the owner only for root); the mode always.
// Owners first: changing them clears the set-id bits.
bool KeepModeAndOwners(int fd, const WriteTarget::Existing& existing) {
    const uid_t owner = ::geteuid() == 0 ? existing.owner : static_cast<uid_t>(-1);
    [[maybe_unused]] const int owned = ::fchown(fd, owner, existing.group);
    return ::fchmod(fd, existing.mode) == 0;
}

}  // namespace

Result<void, WriteFailure> WriteFileAtomically(const std::string& path, std::string_view bytes,
                                               Durability durability) {
    const bool flushed = durability == Durability::Flushed;
    const auto chosen = ChooseWriteTarget(path);
    if (!chosen.Ok())
        return Failed{chosen.problem()};
    const WriteTarget& target = chosen.value();
    std::string temporary;
    const int fd = CreateTemporary(target.path, target.existing ? 0600 : 0666, temporary);
    if (fd < 0)
        return Failed{WriteFailure{WriteFailure::Kind::Failed, errno}};
    const bool written = (!target.existing || KeepModeAndOwners(fd, *target.existing)) &&
                         WriteAll(fd, bytes) && (!flushed || ::fsync(fd) == 0);
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return Failed{WriteFailure{WriteFailure::Kind::Failed, error}};
    }
    if (flushed)
        SyncFolderOf(target.path);
    return {};
}

void RemoveStaleTemporaries(const std::string& chosen) {
    // They lie beside the file the writes went to; a target the rule refuses had none.
    const auto target = ChooseWriteTarget(chosen);
    if (!target.Ok())
        return;
    const std::string& path = target.value().path;
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string prefix =
        (slash == std::string::npos ? path : path.substr(slash + 1)) + std::string(kTemporaryMark);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix)
            continue;
        const std::string_view rest = name.substr(prefix.size());
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (error != std::errc{} || end == rest.data() || *end != '-' || pid <= 0)
            continue;
        if (::kill(pid, 0) != 0 && errno == ESRCH)
            ::unlink((folder + "/" + std::string(name)).c_str());
    }
    ::closedir(dir);
}

}  // namespace kartoplan
