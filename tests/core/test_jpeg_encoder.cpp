// Encoding pictures as JPEG: what the decoder reads back is the picture (within JPEG's loss) at
// its size, the quality governs the size of the file, full chroma keeps colour edges, and a
// picture whose pixels do not match its size is refused instead of read past its end.

#include <gtest/gtest.h>

#include <cstdlib>

#include "pictures/jpeg_encoder.h"
#include "support/jpeg_writer.h"

namespace kartoplan {
namespace {

// Four flat quadrants, so compression loss stays small away from the edges. The alpha byte
// is noise: the encoder must not care about it.
DecodedPicture Quadrants(int width, int height) {
    DecodedPicture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            const uint32_t rgb = !right && !bottom ? 0xFF0000u
                                 : !bottom         ? 0x00FF00u
                                 : !right          ? 0x0000FFu
                                                   : 0xFFFFFFu;
            picture.pixels.push_back(static_cast<uint32_t>((x * 7 + y) & 0xFF) << 24 | rgb);
        }
    }
    return picture;
}

TEST(JpegEncoder, DecodesBackToThePicture) {
    // The map's own size, and sizes that are no multiple of the 16-pixel blocks.
    const std::pair<int, int> sizes[] = {{896, 672}, {49, 35}, {1, 1}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const DecodedPicture original = Quadrants(width, height);
        const EncodedJpeg jpeg = EncodeJpeg(original, 90);
        ASSERT_TRUE(jpeg.Ok()) << jpeg.problem();
        const DecodedJpeg decoded = DecodeJpeg(jpeg.value());
        ASSERT_TRUE(decoded.Ok()) << decoded.problem();
        const DecodedPicture& back = decoded.value();
        ASSERT_EQ(back.width, width);
        ASSERT_EQ(back.height, height);
        // The middles of the quadrants, away from the edges where the loss is largest.
        for (const auto& [x, y] : {std::pair{width / 4, height / 4},
                                   {width * 3 / 4, height / 4},
                                   {width / 4, height * 3 / 4},
                                   {width * 3 / 4, height * 3 / 4}}) {
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            EXPECT_TRUE(test::NearPixel(back.pixels[at], original.pixels[at] | 0xFF000000u))
                << x << "," << y << ": " << std::hex << back.pixels[at];
        }
    }
}

TEST(JpegEncoder, QualityGovernsTheSize) {
    DecodedPicture noise = Quadrants(128, 96);
    uint32_t state = 12345;
    for (uint32_t& pixel : noise.pixels) {
        state = state * 1103515245u + 12345u;
        pixel = state >> 8;
    }
    const EncodedJpeg low = EncodeJpeg(noise, 20);
    const EncodedJpeg high = EncodeJpeg(noise, 95);
    ASSERT_TRUE(low.Ok() && high.Ok());
    EXPECT_LT(low.value().size() * 2, high.value().size());
}

// Columns of one pixel in red and blue: colour kept at every pixel holds each column, colour
// once for each 2 x 2 mixes them.
TEST(JpegEncoder, FullChromaKeepsColourEdgesThatHalvedChromaMixes) {
    DecodedPicture stripes;
    stripes.width = 64;
    stripes.height = 64;
    for (int i = 0; i < 64 * 64; ++i)
        stripes.pixels.push_back(i % 2 ? 0xFFFF0000u : 0xFF0000FFu);
    const auto near = [&](bool fullChroma) {
        const EncodedJpeg jpeg = EncodeJpeg(stripes, 90, fullChroma);
        EXPECT_TRUE(jpeg.Ok());
        const DecodedJpeg decoded = DecodeJpeg(jpeg.value());
        EXPECT_TRUE(decoded.Ok());
        std::size_t count = 0;
        for (std::size_t i = 0; i < stripes.pixels.size(); ++i)
            count += test::NearPixel(decoded.value().pixels[i], stripes.pixels[i]) ? 1 : 0;
        return count;
    };
    EXPECT_GT(near(true), stripes.pixels.size() * 9 / 10);
    EXPECT_LT(near(false), stripes.pixels.size() / 10);
}

TEST(JpegEncoder, RefusesPixelsThatDoNotMatchTheSize) {
    DecodedPicture shortRow = Quadrants(16, 16);
    shortRow.pixels.pop_back();
    DecodedPicture none;
    DecodedPicture negative = Quadrants(4, 4);
    negative.width = -4;
    negative.height = -4;
    DecodedPicture tooWide;  // beyond what a JPEG can hold
    tooWide.width = 70000;
    tooWide.height = 1;
    tooWide.pixels.resize(70000);
    for (const DecodedPicture* bad : {&shortRow, &none, &negative, &tooWide}) {
        const EncodedJpeg jpeg = EncodeJpeg(*bad, 90);
        ASSERT_FALSE(jpeg.Ok());
        EXPECT_FALSE(jpeg.problem().empty()) << "a reason is given";
    }
}

}  // namespace
}  // namespace kartoplan
