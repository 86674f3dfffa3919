#pragma once
// What went wrong with a LogTrace file, kept apart from its wording: the window turns it into
// a message box text in the user's language (file names are UTF-8, system reasons come from errno).

#include <cstdint>
#include <string>

#include "files/write_target.h"

namespace kartoplan {

struct TraceProblem {
    enum class Kind : uint8_t {
        CreateFailed,     // the recording file could not be created: write says why
        WriteFailed,      // a line could not be written; the recording has stopped
        CloseFailed,      // buffered lines could not be written when the file was closed
        OpenFailed,       // the replay file could not be opened
        NotAFile,         // the replay file is a directory, pipe, device or socket
        ReadFailed,       // reading the replay file failed part way
        LineTooLong,      // a replay line is longer than the reader holds
        MessageFailed,    // the message handler failed on a replayed message
        TooLargeForPlan,  // the file is larger than a plan is read from
    };

    Kind kind = Kind::CreateFailed;
    std::string path;    // the file as chosen, UTF-8
    int errorCode = 0;   // errno of the failed call, 0 when there is none
    std::string detail;  // MessageFailed: the handler's error text, Windows-1252
    WriteFailure write;  // CreateFailed
};

}  // namespace kartoplan
