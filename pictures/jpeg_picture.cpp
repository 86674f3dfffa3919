#include "pictures/jpeg_picture.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <memory>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "files/regular_file.h"
#include "language/local_text.h"
#include "pictures/jpeg_outline.h"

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
    int64_t pixels = 0;  // of the frame, once its header is read
    int64_t maxPixelScans = 0;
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

// libjpeg would carry on after damaged data, padding what is lost with grey; the first such
// warning makes the picture a failure, and decoding stops there rather than spend more work on
// it. Other warnings (stray bytes between markers) are harmless. None is printed (the default
// goes to stderr).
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
    if (!errors.damage.empty())
        JumpBack(info);
}

std::string SizeText(int64_t width, int64_t height) {
    return FillText(LocalText("JpegPicture", "Bild zu groß (%1 x %2 Pixel)"),
                    {std::to_string(width), std::to_string(height)});
}

std::string ScansText(int64_t scans, int64_t width, int64_t height) {
    return FillText(LocalText("JpegPicture", "zu viele Bilddurchgänge (%1 bei %2 x %3 Pixeln)"),
                    {std::to_string(scans), std::to_string(width), std::to_string(height)});
}

// A second guard behind CheckJpegWork: the scans as libjpeg meets them.
void OnProgress(j_common_ptr info) {
    if (!info->is_decompressor)
        return;
    const auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
    DecoderErrors& errors = ErrorsOf(info);
    if (errors.pixels * decoder->input_scan_number > errors.maxPixelScans) {
        errors.reason =
            ScansText(decoder->input_scan_number, decoder->image_width, decoder->image_height);
        JumpBack(info);
    }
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
    errors.pixels = int64_t{decoder.image_width} * decoder.image_height;
    if (errors.pixels > limits.maxPixels) {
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

}  // namespace

Result<void, std::string> CheckJpegWork(std::span<const unsigned char> bytes,
                                        const JpegLimits& limits) {
    const JpegOutline outline = OutlineJpeg(bytes);
    const int64_t pixels = outline.width * outline.height;
    if (pixels > limits.maxPixels)
        return Failed{SizeText(outline.width, outline.height)};
    if (pixels * outline.scans > limits.maxPixelScans)
        return Failed{ScansText(outline.scans, outline.width, outline.height)};
    return {};
}

DecodedJpeg DecodeJpeg(std::span<const unsigned char> bytes, const JpegLimits& limits) {
    if (bytes.empty())
        return Failed{LocalText("JpegPicture", "Datei ist leer")};
    if (const auto work = CheckJpegWork(bytes, limits); !work.Ok())
        return Failed{work.problem()};

    jpeg_decompress_struct decoder{};
    DecoderErrors errors{};
    decoder.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnErrorExit;
    errors.base.emit_message = OnMessage;
    errors.progress.progress_monitor = OnProgress;
    errors.maxPixelScans = limits.maxPixelScans;

    DecodedPicture picture;
    const bool decoded = Decode(decoder, errors, bytes, limits, picture);
    jpeg_destroy_decompress(&decoder);
    // Damage comes first: a truncated file often ends in a structural error as well.
    if (!errors.damage.empty())
        return Failed{errors.damage};
    if (!decoded)
        return Failed{errors.reason};
    return picture;
}

DecodedJpeg DecodeJpegFile(const std::filesystem::path& path, const JpegLimits& limits) {
    const auto opened = OpenRegularFile(path.string());
    if (!opened.Ok())
        return Failed{LocalText("JpegPicture", "Datei kann nicht geöffnet werden")};
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened.value(), std::fclose);
    // One byte past the limit, so that a file growing meanwhile is caught as well.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(limits.maxFileBytes) + 1);
    const std::size_t length = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get()))
        return Failed{LocalText("JpegPicture", "Datei kann nicht gelesen werden")};
    if (length > static_cast<std::size_t>(limits.maxFileBytes))
        return Failed{LocalText("JpegPicture", "Datei ist zu groß")};
    bytes.resize(length);
    return DecodeJpeg(bytes, limits);
}

}  // namespace kartoplan
