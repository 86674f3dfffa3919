/*
 * Walks from the asked path along symbolic links, one lstat a step, until it meets a name with
 * nothing there, a regular file or a reason to stop. It only looks and creates nothing. A failed
 * call or too long a chain carries an errno, a refusal carries 0, and WriteFailureInEnglish words
 * either.
 */
#include "files/write_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace kartoplan {
namespace {

// As many as the kernel follows in one path.
constexpr int kMaxLinks = 40;

Failed<WriteFailure> CallFailed(int errorCode) {
    return Failed{WriteFailure{WriteFailure::Kind::Failed, errorCode}};
}

Failed<WriteFailure> Refused(WriteFailure::Kind kind) {
    return Failed{WriteFailure{kind, 0}};
}

}  // namespace

Result<void, WriteFailure> RefusalOfFileType(mode_t mode) {
    using Kind = WriteFailure::Kind;
    if (S_ISREG(mode))
        return {};
    const Kind kind = S_ISDIR(mode)    ? Kind::Folder
                      : S_ISFIFO(mode) ? Kind::Pipe
                      : S_ISSOCK(mode) ? Kind::Socket
                                       : Kind::Device;
    return Refused(kind);
}

Result<WriteTarget, WriteFailure> ChooseWriteTarget(const std::string& path) {
    std::filesystem::path current = path;
    for (int links = 0;; ++links) {
        struct stat status {};
        // lstat describes the link itself, where stat would follow it and hide both the link and
        // its owner.
        if (::lstat(current.c_str(), &status) != 0) {
            // ENOENT also ends a chain whose last link dangles: the write then creates the file
            // that link names.
            if (errno != ENOENT)
                return CallFailed(errno);
            WriteTarget target;
            target.path = current.string();
            return target;
        }
        if (!S_ISLNK(status.st_mode)) {
            if (const auto fileType = RefusalOfFileType(status.st_mode); !fileType.Ok())
                return Failed{fileType.problem()};
            WriteTarget target;
            target.path = current.string();
            // The mask drops the file type but keeps setuid, setgid and sticky: 0100644 becomes
            // 0644.
            target.existing =
                WriteTarget::Existing{status.st_mode & 07777, status.st_uid, status.st_gid};
            return target;
        }
        // Someone else's link in a shared folder would make us write wherever he chose.
        if (status.st_uid != ::geteuid())
            return Refused(WriteFailure::Kind::ForeignLink);
        // links counts those already followed, so 40 are followed and a 41st gives ELOOP; a loop
        // of links ends here too.
        if (links == kMaxLinks)
            return CallFailed(ELOOP);
        std::error_code error;
        const std::filesystem::path leadsTo = std::filesystem::read_symlink(current, error);
        if (error)
            return CallFailed(error.value());
        // A relative link counts from its own folder, not the working directory: /a/b leading to c
        // gives /a/c.
        current = leadsTo.is_absolute() ? leadsTo : current.parent_path() / leadsTo;
    }
}

std::string WriteFailureInEnglish(const WriteFailure& failure) {
    switch (failure.kind) {
        case WriteFailure::Kind::Failed:
            return std::generic_category().message(failure.errorCode);
        case WriteFailure::Kind::Folder:
            return "it is a folder, not a regular file; it is left as it is";
        case WriteFailure::Kind::Pipe:
            return "it is a named pipe, not a regular file; it is left as it is";
        case WriteFailure::Kind::Socket:
            return "it is a socket, not a regular file; it is left as it is";
        case WriteFailure::Kind::Device:
            return "it is a device, not a regular file; it is left as it is";
        case WriteFailure::Kind::ForeignLink:
            return "it is a symbolic link of another user; it is left as it is";
    }
    // Reached only by a kind outside the enumerators.
    return {};
}

}  // namespace kartoplan
