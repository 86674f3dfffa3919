#pragma once
// Builds small JPEG files in memory for the tests, through the same libjpeg-turbo the program
// decodes with, so no picture files need to be kept in the repository.

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace kartoplan::test {

struct JpegOptions {
    bool grayscale = false;
    bool progressive = false;
    int quality = 95;
};

// `pixel(x, y)` gives 0xRRGGBB.
inline std::vector<unsigned char> EncodeJpeg(int width, int height,
                                             const std::function<uint32_t(int, int)>& pixel,
                                             const JpegOptions& options = {}) {
    jpeg_compress_struct encoder{};
    jpeg_error_mgr errors{};
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&encoder, &buffer, &size);
    encoder.image_width = static_cast<JDIMENSION>(width);
    encoder.image_height = static_cast<JDIMENSION>(height);
    encoder.input_components = options.grayscale ? 1 : 3;
    encoder.in_color_space = options.grayscale ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, options.quality, TRUE);
    if (options.progressive)
        jpeg_simple_progression(&encoder);
    jpeg_start_compress(&encoder, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    while (encoder.next_scanline < encoder.image_height) {
        const int y = static_cast<int>(encoder.next_scanline);
        for (int x = 0; x < width; ++x) {
            const uint32_t rgb = pixel(x, y);
            const auto at = static_cast<std::size_t>(x);
            if (options.grayscale) {
                row[at] = static_cast<unsigned char>(rgb & 0xFF);
            } else {
                row[at * 3] = static_cast<unsigned char>(rgb >> 16);
                row[at * 3 + 1] = static_cast<unsigned char>(rgb >> 8);
                row[at * 3 + 2] = static_cast<unsigned char>(rgb);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    std::vector<unsigned char> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// Each colour channel of the 0x..RRGGBB pixels within JPEG's losses.
inline bool NearPixel(uint32_t actual, uint32_t expected) {
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 12)
            return false;
    }
    return true;
}

}  // namespace kartoplan::test
