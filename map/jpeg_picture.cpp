#include "map/jpeg_picture.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <fstream>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "language/local_text.h"

namespace kartoplan {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return; we jump back to
// the decoding function instead of letting it call exit().
struct DecoderErrors {
    jpeg_error_mgr base;  // first, so libjpeg's pointer to it is a pointer to the whole
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    std::string reason;
    std::string damage;  // the first warning that means pixels were lost
    int maxProgressiveScans = 0;
};

DecoderErrors& ErrorsOf(j_common_ptr info) {
    return *reinterpret_cast<DecoderErrors*>(info->err);
}

// Only trivially destructible objects may live in the frames that longjmp skips, so the reason
// is stored before jumping.
[[noreturn]] void JumpBack(j_common_ptr info) {
    std::longjmp(ErrorsOf(info).jump, 1);
}

std::string IncompleteText() {
    return LocalText("JpegPicture", "Datei ist unvollständig");
}

// libjpeg's own (English) message for what it found, in brackets.
std::string DamagedText(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    return FillText(LocalText("JpegPicture", "fehlerhafte JPEG-Daten (%1)"), {text});
}

[[noreturn]] void OnErrorExit(j_common_ptr info) {
    DecoderErrors& errors = ErrorsOf(info);
    const int code = info->err->msg_code;
    if (code == JERR_NO_SOI) {
        errors.reason = LocalText("JpegPicture", "keine JPEG-Datei");
    } else if (code == JERR_INPUT_EMPTY || code == JERR_INPUT_EOF) {
        errors.reason = IncompleteText();
    } else {
        errors.reason = DamagedText(info);
    }
    JumpBack(info);
}

// libjpeg carries on after damaged data, padding what is lost with grey; the first such warning
// makes the picture a failure. Other warnings (stray bytes between markers) are harmless. None
// is printed (the default goes to stderr).
void OnMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return;
    DecoderErrors& errors = ErrorsOf(info);
    const int code = info->err->msg_code;
    if (!errors.damage.empty())
        return;
    if (code == JWRN_JPEG_EOF) {
        errors.damage = IncompleteText();
    } else if (code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE || code == JWRN_MUST_RESYNC ||
               code == JWRN_NOT_SEQUENTIAL || code == JWRN_BOGUS_PROGRESSION) {
        errors.damage = DamagedText(info);
    }
}

void OnProgress(j_common_ptr info) {
    if (!info->is_decompressor)
        return;
    const auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
    if (decoder->progressive_mode &&
        decoder->input_scan_number > ErrorsOf(info).maxProgressiveScans) {
        ErrorsOf(info).reason = LocalText("JpegPicture", "zu viele Bilddurchgänge");
        JumpBack(info);
    }
}

std::string SizeText(JDIMENSION width, JDIMENSION height) {
    return FillText(LocalText("JpegPicture", "Bild zu groß (%1 x %2 Pixel)"),
                    {std::to_string(width), std::to_string(height)});
}

// Kept apart from DecodeJpeg so that nothing with a destructor lives in the frame that
// longjmp returns to; `out` belongs to the caller.
bool Decode(jpeg_decompress_struct& decoder, DecoderErrors& errors,
            std::span<const unsigned char> bytes, const JpegLimits& limits, DecodedPicture& out) {
    if (setjmp(errors.jump) != 0)
        return false;
    jpeg_create_decompress(&decoder);
    decoder.mem->max_memory_to_use = limits.maxDecoderMemory;
    decoder.progress = &errors.progress;
    jpeg_mem_src(&decoder, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&decoder, TRUE);
    if (int64_t{decoder.image_width} * decoder.image_height > limits.maxPixels) {
        errors.reason = SizeText(decoder.image_width, decoder.image_height);
        JumpBack(reinterpret_cast<j_common_ptr>(&decoder));
    }
    // libjpeg-turbo writes 0xFFRRGGBB words itself (bytes B, G, R, A on a little-endian machine).
    static_assert(std::endian::native == std::endian::little);
    decoder.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&decoder);

    const auto width = static_cast<std::size_t>(decoder.output_width);
    out.width = static_cast<int>(decoder.output_width);
    out.height = static_cast<int>(decoder.output_height);
    out.pixels.resize(width * decoder.output_height);
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW rows[1] = {
            reinterpret_cast<JSAMPROW>(out.pixels.data() + decoder.output_scanline * width)};
        jpeg_read_scanlines(&decoder, rows, 1);
    }
    jpeg_finish_decompress(&decoder);
    return true;
}

std::string UnreadableText() {
    return LocalText("JpegPicture", "Datei kann nicht gelesen werden");
}

DecodedPicture Failure(std::string reason) {
    DecodedPicture picture;
    picture.error = std::move(reason);
    return picture;
}

}  // namespace

DecodedPicture DecodeJpeg(std::span<const unsigned char> bytes, const JpegLimits& limits) {
    if (bytes.empty())
        return Failure(LocalText("JpegPicture", "Datei ist leer"));

    jpeg_decompress_struct decoder{};
    DecoderErrors errors{};
    decoder.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnErrorExit;
    errors.base.emit_message = OnMessage;
    errors.progress.progress_monitor = OnProgress;
    errors.maxProgressiveScans = limits.maxProgressiveScans;

    DecodedPicture picture;
    const bool decoded = Decode(decoder, errors, bytes, limits, picture);
    jpeg_destroy_decompress(&decoder);
    // Damage comes first: a truncated file often ends in a structural error as well.
    if (!errors.damage.empty())
        return Failure(errors.damage);
    if (!decoded)
        return Failure(errors.reason);
    return picture;
}

DecodedPicture DecodeJpegFile(const std::filesystem::path& path, const JpegLimits& limits) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return Failure(LocalText("JpegPicture", "Datei kann nicht geöffnet werden"));
    const std::streamoff size = file.tellg();
    if (size < 0)
        return Failure(UnreadableText());
    if (size > limits.maxFileBytes)
        return Failure(LocalText("JpegPicture", "Datei ist zu groß"));
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return Failure(UnreadableText());
    }
    return DecodeJpeg(bytes, limits);
}

}  // namespace kartoplan
