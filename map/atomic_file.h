#pragma once
// Writing a file so that it is either the old one or the new one whole, never a part: the bytes
// go to a temporary file beside it, are flushed to the disk, and the temporary file is renamed
// over the old one. A crash or a full disk at any moment leaves the old file as it was. Which
// file that is, and whether it may be written at all, follows the rule of write_target.h: the
// temporary file lies beside the file a link leads to, and a replaced file keeps its mode and
// group.

#include <optional>
#include <string>
#include <string_view>

#include "map/write_target.h"

namespace kartoplan {

// Nothing on success. The temporary file is gone either way; a refused target is untouched.
std::optional<WriteFailure> WriteFileAtomically(const std::string& path, std::string_view bytes);

// Removes the temporary files that writes of `path` left behind when their process died in
// the middle (killed, or the machine went down). Those of a process still running are kept:
// it may be writing.
void RemoveStaleTemporaries(const std::string& path);

}  // namespace kartoplan
