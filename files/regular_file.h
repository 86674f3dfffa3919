#pragma once
// Opening a file that the user or a peer names for reading: only a regular file is opened, so
// that a named pipe or a device never blocks the caller (a pipe without a writer would block
// the open itself).

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/result.h"

namespace kartoplan {

struct OpenFailure {
    int errorCode = 0;        // errno of the failed call
    bool notRegular = false;  // there, but a directory, pipe, device or socket
};

// The file opened for reading; the caller closes it.
Result<std::FILE*, OpenFailure> OpenRegularFile(const std::string& path);

// Which version of a file was read: while none of these changes, its bytes are taken to be
// the same.
struct FileVersion {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;

    auto operator<=>(const FileVersion&) const = default;
};

enum class BeneathProblem {
    Missing,     // neither the folder nor the entry is there
    Folder,      // the entry is a folder
    Outside,     // a symbolic link leading out of the folder, or one of /proc's
    Link,        // a symbolic link, where the system cannot tell where it leads
    NotRegular,  // a pipe, device or socket
    Empty,
    TooLarge,
    Unreadable,
};

struct BeneathFailure {
    BeneathProblem problem = BeneathProblem::Missing;
    int errorCode = 0;  // errno when Unreadable
};

struct FileBeneath {
    FileVersion version;
    std::string bytes;  // the whole file
};

// The regular file `entry` (one name, no path) of `folder`, read whole when it holds 1 to
// maxBytes bytes; never more than one byte beyond is read, however the file grows meanwhile.
// The entry is opened without leaving the folder (openat2 with RESOLVE_BENEATH and
// RESOLVE_NO_MAGICLINKS; where the system has no openat2, no symbolic link is followed at
// all). The folder itself may be a link.
Result<FileBeneath, BeneathFailure> ReadFileBeneath(const std::filesystem::path& folder,
                                                    const std::filesystem::path& entry,
                                                    std::size_t maxBytes);

}  // namespace kartoplan
