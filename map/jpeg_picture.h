#pragma once
// Decoding scenario pictures (JPEG, through libjpeg-turbo) into 32-bit pixels. Corrupt,
// truncated and oversized files come back as a failure with its reason; nothing aborts.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kartoplan {

// Pixels are 0xFFRRGGBB words, row by row from the top: the layout of an RGB32 image in Qt.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    std::string
        error;  // why decoding failed, in the user's language, Windows-1252; empty on success

    bool Ok() const { return error.empty(); }
};

// Guards against decompression bombs. Map pictures are 896 x 672, so the defaults are generous.
struct JpegLimits {
    int64_t maxPixels = int64_t{4096} * 4096;
    int maxProgressiveScans = 500;
    int64_t maxFileBytes = int64_t{64} * 1024 * 1024;
    long maxDecoderMemory = 256L * 1024 * 1024;
};

DecodedPicture DecodeJpeg(std::span<const unsigned char> bytes, const JpegLimits& limits = {});
DecodedPicture DecodeJpegFile(const std::filesystem::path& path, const JpegLimits& limits = {});

}  // namespace kartoplan
