#pragma once
// Decoding scenario pictures (JPEG, through libjpeg-turbo) into 32-bit pixels. Corrupt,
// truncated and oversized files come back as a failure with its reason; nothing aborts.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace kartoplan {

// Pixels are 0xFFRRGGBB words, row by row from the top: the layout of an RGB32 image in Qt.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// The pixels of a picture, or why it could not be decoded (in the user's language,
// Windows-1252).
using DecodedJpeg = Result<DecodedPicture, std::string>;

// The largest picture file that travels between copies or is served by a host.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{4} * 1024 * 1024;

// What decoding one picture may cost, judged before it is decoded. A map picture is 896 x 672;
// one that travels, is served or is shown may have twice that each way, and pixels times scans
// (the decoder's work: every scan of a progressive picture passes over all of it again) of at
// most 32 scans of that size. Common encoders write about ten scans; a picture beyond is a
// bomb that would hold the host's event loop or a window for seconds.
struct JpegLimits {
    int64_t maxPixels = int64_t{1792} * 1344;
    int64_t maxPixelScans = int64_t{1792} * 1344 * 32;
    int64_t maxFileBytes = kMaxPictureBytes;
    long maxDecoderMemory = 64L * 1024 * 1024;
};

// Fails with why decoding `bytes` would go beyond the limits, from its markers alone; a file
// within them, or no JPEG at all (which the decoder tells), passes. The reason is in the
// user's language, Windows-1252.
Result<void, std::string> CheckJpegWork(std::span<const unsigned char> bytes,
                                        const JpegLimits& limits);

DecodedJpeg DecodeJpeg(std::span<const unsigned char> bytes, const JpegLimits& limits = {});
// Only a regular file is read, and no more of it than the limit allows.
DecodedJpeg DecodeJpegFile(const std::filesystem::path& path, const JpegLimits& limits = {});

}  // namespace kartoplan
