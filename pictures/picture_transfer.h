#pragma once
// Scenario pictures between copies (docs/protocol.md, "Pictures"): a JPEG file travels as the
// SHA-256 of its bytes in lower-case hex and the bytes in standard Base64 (both in
// pictures/transfer_encoding.h), whole in send_picture, in parts in picture_part. Both sides check
// what arrives the same way.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"
#include "pictures/jpeg_picture.h"
#include "pictures/transfer_encoding.h"

namespace kartoplan {

// Base64 characters of one picture_part: a multiple of 4, so only the last part has padding,
// and with its message far below the host's limit of one unfinished message.
inline constexpr std::size_t kPicturePartChars = 32768;

// A name that may travel in a picture message: a scenario name that is safe as a file name
// and fits a closed field (no "&").
bool IsPictureName(std::string_view name);

enum class PictureProblem { TooLarge, BadEncoding, HashMismatch, NotAJpeg };

// Why a picture that arrived failed its checks.
struct PictureRefusal {
    PictureProblem problem;
    std::string reason;  // the decoder's, for NotAJpeg (the user's language, Windows-1252)
};

struct CheckedPicture {
    std::string file;        // the JPEG file's bytes
    DecodedPicture picture;  // its pixels
};
using PictureCheck = Result<CheckedPicture, PictureRefusal>;

// The Base64 text of a picture file checked against its hash, its size and the decoder.
PictureCheck CheckPicture(std::string_view sha, std::string_view base64,
                          const JpegLimits& limits = {});
// The same for a file's bytes already decoded from Base64.
PictureCheck CheckPictureFile(std::string_view sha, std::string file,
                              const JpegLimits& limits = {});

// "send_picture&NAME&SHA&DATA&"; with an empty sha and data, the answer for a picture the
// host does not have.
std::string SendPictureMessage(std::string_view name, std::string_view sha,
                               std::string_view base64);

}  // namespace kartoplan
