#pragma once
// Opening a file that the user or a peer names for reading: only a regular file is opened, so
// that a named pipe or a device never blocks the caller (a pipe without a writer would block
// the open itself).

#include <cstdio>
#include <string>

namespace kartoplan {

struct OpenedFile {
    std::FILE* file = nullptr;  // the caller closes it
    int errorCode = 0;          // errno of the failed call
    bool notRegular = false;    // there, but a directory, pipe, device or socket
};

OpenedFile OpenRegularFile(const std::string& path);

}  // namespace kartoplan
