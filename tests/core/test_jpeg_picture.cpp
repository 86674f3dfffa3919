// Decoding scenario pictures: good pictures come out pixel for pixel (within JPEG's loss), and
// every broken, truncated, oversized or too costly input is a failure with its reason, never a
// crash.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "pictures/jpeg_outline.h"
#include "pictures/jpeg_picture.h"
#include "support/jpeg_writer.h"
#include "support/problem_of.h"
#include "support/progressive_jpeg.h"

namespace kartoplan {
namespace {

using Bytes = std::vector<unsigned char>;
using test::ProblemOf;

// Four flat quadrants, so compression loss stays small away from the edges.
uint32_t Quadrants(int x, int y, int width, int height) {
    const bool right = x >= width / 2;
    const bool bottom = y >= height / 2;
    // Red is top left, green top right, blue bottom left and white bottom right, so a swapped axis
    // or colour channel shows as a wrong colour.
    if (!right && !bottom)
        return 0xFF0000;
    if (right && !bottom)
        return 0x00FF00;
    if (!right)
        return 0x0000FF;
    return 0xFFFFFF;
}

Bytes QuadrantJpeg(int width, int height, test::JpegOptions options = {}) {
    return test::EncodeJpeg(
        width, height, [=](int x, int y) { return Quadrants(x, y, width, height); }, options);
}

// Decoded pixels are opaque.
bool Near(uint32_t actual, uint32_t expected) {
    // The expected colours are given without an alpha byte, so the top byte of the decoded pixel
    // is checked on its own.
    return test::NearPixel(actual, expected) && (actual >> 24) == 0xFF;
}

TEST(JpegPicture, DecodesColourPicturesToOpaqueRgbWords) {
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const DecodedJpeg decoded = DecodeJpeg(QuadrantJpeg(64, 48, {.progressive = progressive}));
        ASSERT_TRUE(decoded.Ok()) << decoded.problem();
        const DecodedPicture& picture = decoded.value();
        ASSERT_EQ(picture.width, 64);
        ASSERT_EQ(picture.height, 48);
        // Checked before the lookups below, which index the pixels row by row without a bounds
        // check.
        ASSERT_EQ(picture.pixels.size(), 64u * 48u);
        const auto at = [&](int x, int y) { return picture.pixels[y * 64 + x]; };
        // The quadrants meet at x = 32 and y = 24. The four samples lie 24 pixels from the one
        // edge and 16 from the other, clear of the loss along them.
        EXPECT_TRUE(Near(at(8, 8), 0xFF0000)) << std::hex << at(8, 8);
        EXPECT_TRUE(Near(at(56, 8), 0x00FF00)) << std::hex << at(56, 8);
        EXPECT_TRUE(Near(at(8, 40), 0x0000FF)) << std::hex << at(8, 40);
        EXPECT_TRUE(Near(at(56, 40), 0xFFFFFF)) << std::hex << at(56, 40);
    }
}

TEST(JpegPicture, DecodesGreyscalePicturesToGreyRgb) {
    // The file has a single component, yet the decoded pixel must carry it in all three colour
    // channels.
    const Bytes bytes =
        test::EncodeJpeg(16, 16, [](int, int) { return 0x808080u; }, {.grayscale = true});
    const DecodedJpeg decoded = DecodeJpeg(bytes);
    ASSERT_TRUE(decoded.Ok()) << decoded.problem();
    EXPECT_TRUE(Near(decoded.value().pixels[5 * 16 + 5], 0x808080));
}

// Offset of the height field of the first frame header (SOF0 or SOF2).
std::size_t FrameSizeOffset(const Bytes& bytes) {
    // Looks for the marker bytes without walking the segments, which is enough for the small files
    // made here. The bound keeps the four size bytes, i + 5 to i + 8, inside the file.
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2))
            return i + 5;
    }
    // Zero can stand for not found because a real offset is at least 5: two bytes of marker, two
    // of length and one of sample precision come before the height.
    return 0;
}

TEST(JpegPicture, BrokenInputsFailWithTheirReason) {
    const Bytes good = QuadrantJpeg(32, 32);
    Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    Bytes huge = good;
    const std::size_t size = FrameSizeOffset(huge);
    ASSERT_NE(size, 0u);
    // Height and width are two bytes each, high byte first, and 0xEA60 is 60000. The pixel data
    // stays that of a 32 x 32 picture, so only the declared size can cause the refusal.
    huge[size] = huge[size + 2] = 0xEA;  // 60000 x 60000 declared
    huge[size + 1] = huge[size + 3] = 0x60;
    Bytes corrupt = good;
    // The last two bytes, where the end marker stands, are kept, so the file fails for its damaged
    // data and not for being cut short.
    for (std::size_t i = good.size() / 3; i < good.size() - 2; ++i)
        corrupt[i] = 0xFF;
    const std::string png = "\x89PNG\r\n\x1a\n";

    struct Case {
        const char* name;
        Bytes bytes;
        // Text in a one-byte encoding: \xE4 is ä and \xDF is ß. Where it ends in an open bracket,
        // the detail that follows is left out of the comparison.
        std::string reason;  // the start of the reason
    };
    const Case cases[] = {
        {"empty", {}, "Datei ist leer"},
        {"not a JPEG", Bytes(png.begin(), png.end()), "keine JPEG-Datei"},
        {"only the start marker", {0xFF, 0xD8}, "Datei ist unvollst\xE4ndig"},
        {"cut in half", truncated, "Datei ist unvollst\xE4ndig"},
        {"huge declared size", huge, "Bild zu gro\xDF (60000 x 60000 Pixel)"},
        {"scan data overwritten", corrupt, "fehlerhafte JPEG-Daten ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedJpeg decoded = DecodeJpeg(c.bytes);
        ASSERT_FALSE(decoded.Ok());
        EXPECT_EQ(decoded.problem().substr(0, c.reason.size()), c.reason) << decoded.problem();
    }
}

// A progressive file refines the whole picture scan by scan, so a cut one can already yield pixels
// everywhere. It must fail all the same, even when just the last byte is missing.
TEST(JpegPicture, NoPrefixOfAPictureCrashesOrPassesAsWhole) {
    const Bytes good = QuadrantJpeg(24, 24, {.progressive = true});
    for (std::size_t length = 0; length < good.size(); ++length) {
        EXPECT_FALSE(DecodeJpeg({good.data(), length}).Ok())
            << "prefix of " << length << " bytes decoded";
    }
}

TEST(JpegPicture, LimitsRefuseBombs) {
    const Bytes progressive = QuadrantJpeg(64, 64, {.progressive = true});  // in 10 scans
    // 64 x 64 is 4096 pixels, over the limit of 4032.
    EXPECT_EQ(ProblemOf(DecodeJpeg(progressive, {.maxPixels = 63 * 64})),
              "Bild zu gro\xDF (64 x 64 Pixel)");
    // Ten scans of 4096 pixels cost 40960, while the limit allows nine, 36864.
    EXPECT_EQ(ProblemOf(DecodeJpeg(progressive, {.maxPixelScans = 64 * 64 * 9})),
              "zu viele Bilddurchg\xE4nge (10 bei 64 x 64 Pixeln)");
    // Both limits are inclusive: a picture that meets them exactly still decodes.
    EXPECT_TRUE(
        DecodeJpeg(progressive, {.maxPixels = 64 * 64, .maxPixelScans = 64 * 64 * 10}).Ok());
}

// The limits of every picture that travels or is shown: 1792 x 1344 pixels, and pixels times
// scans of 32 scans at that size. Each of these files decodes when nothing limits it.
TEST(JpegPicture, DefaultLimitsRefuseWhatCostsMoreThanAPictureMayBeforeDecoding) {
    struct Case {
        int width, height, scans;
        const char* refusal;  // nullptr: decodes
    };
    // 1792 x 1344 times 32 scans is 77070336, and so is 896 x 672 times 128, so a picture of a
    // quarter the size may have four times the scans. The rows around these put one column, one
    // row or one scan too many. The first row breaks both limits and must be refused for its size.
    const Case cases[] = {
        {4096, 4096, 500, "Bild zu gro\xDF (4096 x 4096 Pixel)"},  // the 50 KB bomb
        {1793, 1344, 1, "Bild zu gro\xDF (1793 x 1344 Pixel)"},
        {1792, 1345, 1, "Bild zu gro\xDF (1792 x 1345 Pixel)"},
        {1792, 1344, 1, nullptr},
        {1792, 1344, 32, nullptr},
        {1792, 1344, 33, "zu viele Bilddurchg\xE4nge (33 bei 1792 x 1344 Pixeln)"},
        {896, 672, 128, nullptr},
        {896, 672, 129, "zu viele Bilddurchg\xE4nge (129 bei 896 x 672 Pixeln)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " in " +
                     std::to_string(c.scans) + " scans");
        const Bytes bytes = test::ProgressiveJpeg(c.width, c.height, c.scans);
        // The outline has to report the true size and scan count even for files that are then
        // refused.
        const JpegOutline outline = OutlineJpeg(bytes);
        EXPECT_EQ(outline.width, c.width);
        EXPECT_EQ(outline.height, c.height);
        EXPECT_EQ(outline.scans, c.scans);
        const DecodedJpeg decoded = DecodeJpeg(bytes);
        if (c.refusal == nullptr) {
            ASSERT_TRUE(decoded.Ok()) << decoded.problem();
            const DecodedPicture& picture = decoded.value();
            EXPECT_EQ(picture.width, c.width);
            // The last pixel is looked at because it shows that decoding got to the end of the
            // bottom row.
            EXPECT_TRUE(Near(picture.pixels.back(), 0x808080)) << std::hex << picture.pixels.back();
        } else {
            EXPECT_EQ(ProblemOf(decoded), c.refusal);
        }
    }
}

// Scans are counted as the decoder meets them: not inside another segment, not after the end.
TEST(JpegPicture, OutlineCountsTheScansTheDecoderReads) {
    Bytes bytes = test::ProgressiveJpeg(16, 16, 3);
    // A comment segment whose length, 6, counts its own two bytes and four of content. That
    // content looks like the start of a scan, so a plain search for FF DA would count one too
    // many.
    const Bytes comment = {0xFF, 0xFE, 0x00, 0x06, 0xFF, 0xDA, 0x00, 0x08};
    // Goes in right after the two bytes of the start marker.
    bytes.insert(bytes.begin() + 2, comment.begin(), comment.end());
    // Fill bytes before the first scan's marker.
    const Bytes scanMarker = {0xFF, 0xDA};
    // The search starts behind the inserted comment, or it would find the imitation in there
    // instead of the first real scan.
    const auto scan = std::search(bytes.begin() + static_cast<long>(2 + comment.size()),
                                  bytes.end(), scanMarker.begin(), scanMarker.end());
    // JPEG allows extra FF bytes ahead of a marker; they must neither hide the scan nor count as
    // one.
    bytes.insert(scan, {0xFF, 0xFF});
    // A complete second picture behind the end marker. Its five scans must not be added to the
    // three.
    const Bytes after = test::ProgressiveJpeg(16, 16, 5);
    bytes.insert(bytes.end(), after.begin(), after.end());
    const JpegOutline outline = OutlineJpeg(bytes);
    EXPECT_EQ(outline.width, 16);
    EXPECT_EQ(outline.scans, 3);
    // The decoder has to accept the same bytes, so that the count is compared on a file it really
    // reads.
    EXPECT_EQ(ProblemOf(DecodeJpeg(bytes)), std::nullopt);
}

TEST(JpegPicture, FilesThatCannotBeReadFail) {
    const DecodedJpeg missing = DecodeJpegFile("/nonexistent/folder/picture.jpg");
    ASSERT_FALSE(missing.Ok());
    EXPECT_FALSE(missing.problem().empty());
}

}  // namespace
}  // namespace kartoplan
