#pragma once
// Writing a file so that it is either the old one or the new one whole, never a part: the bytes
// go to a temporary file beside it, are flushed to the disk, and the temporary file is renamed
// over the old one. A crash or a full disk at any moment leaves the old file as it was.

#include <string>
#include <string_view>

namespace kartoplan {

// errno of the call that failed, 0 on success. The temporary file is gone either way.
int WriteFileAtomically(const std::string& path, std::string_view bytes);

// Removes the temporary files that writes of `path` left behind when their process died in
// the middle (killed, or the machine went down). Those of a process still running are kept:
// it may be writing.
void RemoveStaleTemporaries(const std::string& path);

}  // namespace kartoplan
