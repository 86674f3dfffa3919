#pragma once
// The one rule every writer of this program follows for the file it is told to write (a plan,
// the host's scene file, a map picture, an export, a LogTrace recording, an imported or a
// received picture). What is there decides:
// - nothing: a new file;
// - a regular file: replaced, keeping its mode and group (and, written by root, its owner);
// - a symbolic link of the writing user: the file it leads to, by the same rule; the link
//   stays a link;
// - anything else (a folder, a pipe, a socket, a device, a link of another user): refused and
//   left as it is, so that a save never turns /dev/full or a pipe into a regular file, nor
//   follows a link someone else laid out for us.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"

namespace kartoplan {

struct WriteFailure {
    enum class Kind : uint8_t {
        Failed,       // errorCode: a call failed
        Folder,       // refused: the target is a folder
        Pipe,         // refused: a named pipe
        Socket,       // refused: a socket
        Device,       // refused: a device node, or another kind of file that is no regular one
        ForeignLink,  // refused: a symbolic link that belongs to another user
    };
    Kind kind = Kind::Failed;
    int errorCode = 0;  // errno of the failed call; 0 for a refusal

    bool operator==(const WriteFailure&) const = default;
};

// Refused unless `mode` (st_mode) is that of a regular file.
Result<void, WriteFailure> RefusalOfFileType(mode_t mode);

struct WriteTarget {
    std::string path;  // where the bytes go: the path asked for, or where its links lead
    struct Existing {
        mode_t mode;  // permission bits
        uid_t owner;
        gid_t group;
    };
    std::optional<Existing> existing;  // the regular file there now
};

// Where a write of `path` goes by the rule, or its failure. A missing folder is no failure
// here: the write itself finds it.
Result<WriteTarget, WriteFailure> ChooseWriteTarget(const std::string& path);

// For the headless host, which speaks English whatever the locale; the window has its own
// wording in the user's language (map/ui/write_failure_text.h).
std::string WriteFailureInEnglish(const WriteFailure& failure);

}  // namespace kartoplan
