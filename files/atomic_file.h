#pragma once
// Writing a file so that it is either the old one or the new one whole, never a part: the bytes
// go to a temporary file beside it, are flushed to the disk, and the temporary file is renamed
// over the old one. A crash or a full disk at any moment leaves the old file as it was. Which
// file that is, and whether it may be written at all, follows the rule of write_target.h: the
// temporary file lies beside the file a link leads to, and a replaced file keeps its mode and
// group.

#include <string>
#include <string_view>

#include "base/result.h"
#include "files/write_target.h"

namespace kartoplan {

// Whether the bytes must be on the disk before the rename: a crash of the machine may otherwise
// leave an empty file under the new name. Only a copy that can be fetched again, and is checked
// before it is used, goes without: the flushes are most of a write's time on a busy disk.
enum class Durability { Flushed, Replaceable };

// The temporary file is gone either way; a refused target is untouched.
Result<void, WriteFailure> WriteFileAtomically(const std::string& path, std::string_view bytes,
                                               Durability durability = Durability::Flushed);

// Removes the temporary files that writes of `path` left behind when their process died in
// the middle (killed, or the machine went down). Those of a process still running are kept:
// it may be writing.
void RemoveStaleTemporaries(const std::string& path);

}  // namespace kartoplan
