#pragma once
// A palette of at most 255 colours for the pixels of some GIF frames, found by median cut over
// their histogram (each channel cut to 6 bits): the box of colours with the most pixels times
// widest channel is split at its median along that channel until there are enough boxes; each
// box's colour is the mean of the pixels in it. Each pixel's index is that of its box, so
// mapping a frame costs one table look-up a pixel.

#include <cstdint>
#include <span>
#include <vector>

namespace kartoplan {

class ColourPalette {
  public:
    ColourPalette();

    // Counts `pixels` (0xFFRRGGBB) towards the next palette.
    void Count(std::span<const uint32_t> pixels);
    // Made anew from the pixels counted since the last one. The histogram is cleared by what
    // was counted, so each palette costs what its pixels do.
    void Make(int maxColours);

    // 0xRRGGBB, one per index.
    const std::vector<uint32_t>& Colours() const { return colours_; }
    uint8_t IndexOf(uint32_t pixel) const { return indexOfBin_[Bin(pixel)]; }

  private:
    static uint32_t Bin(uint32_t pixel) {
        return (pixel >> 6 & 0x3F000) | (pixel >> 4 & 0xFC0) | (pixel >> 2 & 0x3F);
    }

    struct BinTotals {
        uint64_t count = 0;
        uint64_t sum[3] = {};  // of the 8-bit channels
    };
    std::vector<BinTotals> totals_;  // all zero between calls
    std::vector<uint32_t> bins_;     // those in use
    std::vector<uint32_t> colours_;
    std::vector<uint8_t> indexOfBin_;
};

}  // namespace kartoplan
