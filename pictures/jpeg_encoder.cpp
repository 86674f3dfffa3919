#include "pictures/jpeg_encoder.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "language/local_text.h"

namespace kartoplan {
namespace {

// As in decoding: libjpeg's fatal errors jump back instead of calling exit().
struct EncoderErrors {
    jpeg_error_mgr base;  // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
    char reason[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnErrorExit(j_common_ptr info) {
    auto* errors = reinterpret_cast<EncoderErrors*>(info->err);
    info->err->format_message(info, errors->reason);
    std::longjmp(errors->jump, 1);
}

void Quiet(j_common_ptr, int) {}

// More than any JPEG of the picture can take (libjpeg-turbo's own bound for unsubsampled
// colour, which is larger than ours). Given a buffer this large, libjpeg never replaces it
// with one of its own, which it would leak on an error.
std::size_t MostBytes(int width, int height) {
    const auto padded = [](int side) { return (static_cast<std::size_t>(side) + 15) / 16 * 16; };
    return padded(width) * padded(height) * 6 + 2048;
}

// Kept apart from EncodeJpeg so that nothing with a destructor lives in the frame that
// longjmp returns to.
bool Encode(jpeg_compress_struct& encoder, EncoderErrors& errors, const DecodedPicture& picture,
            int quality, bool fullChroma, unsigned char** buffer, unsigned long* size) {
    if (setjmp(errors.jump) != 0)
        return false;
    jpeg_create_compress(&encoder);
    jpeg_mem_dest(&encoder, buffer, size);
    encoder.image_width = static_cast<JDIMENSION>(picture.width);
    encoder.image_height = static_cast<JDIMENSION>(picture.height);
    // The 0xFFRRGGBB words are the bytes B, G, R, A on a little-endian machine.
    static_assert(std::endian::native == std::endian::little);
    encoder.input_components = 4;
    encoder.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, quality, TRUE);
    if (fullChroma) {
        for (int i = 0; i < encoder.num_components; ++i)
            encoder.comp_info[i].h_samp_factor = encoder.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&encoder, TRUE);
    const auto width = static_cast<std::size_t>(picture.width);
    while (encoder.next_scanline < encoder.image_height) {
        // libjpeg only reads the rows it is given.
        JSAMPROW rows[1] = {const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(
            picture.pixels.data() + encoder.next_scanline * width))};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    return true;
}

}  // namespace

EncodedJpeg EncodeJpeg(const DecodedPicture& picture, int quality, bool fullChroma) {
    if (picture.width <= 0 || picture.height <= 0 || picture.width > JPEG_MAX_DIMENSION ||
        picture.height > JPEG_MAX_DIMENSION ||
        picture.pixels.size() !=
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
        return Failed{LocalText("JpegEncoder", "ungültige Bildgröße")};

    jpeg_compress_struct encoder{};
    EncoderErrors errors{};
    encoder.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnErrorExit;
    errors.base.emit_message = Quiet;
    std::vector<unsigned char> bytes(MostBytes(picture.width, picture.height));
    unsigned char* buffer = bytes.data();
    auto size = static_cast<unsigned long>(bytes.size());
    const bool encoded = Encode(encoder, errors, picture, quality, fullChroma, &buffer, &size);
    jpeg_destroy_compress(&encoder);
    if (!encoded)
        return Failed{FillText(LocalText("JpegEncoder", "JPEG-Kodierung fehlgeschlagen (%1)"),
                               {errors.reason})};
    if (buffer != bytes.data()) {
        // Should the bound ever be short, libjpeg moved the output into memory of its own.
        std::vector<unsigned char> grown(buffer, buffer + size);
        std::free(buffer);
        bytes = std::move(grown);
    } else {
        bytes.resize(size);
    }
    return bytes;
}

}  // namespace kartoplan
