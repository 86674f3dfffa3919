#pragma once
// The LZW code of a GIF image's 8-bit indices, made here rather than by giflib's EGifPutLine:
// its coder looks each pixel up in a hash table, which costs most of an animated export whose
// frames are mostly transparent. Here a table indexed by code and index costs one load a pixel,
// and a run of the transparent index costs one step for each code it takes: the codes of such
// runs (1, 2, 3 ... pixels long) are kept in order, so the coder jumps to the longest.
// The code starts with a clear code and ends with the end code, as giflib's
// EGifPutCode / EGifPutCodeNext take it after EGifPutImageDesc (code size 8).

#include <cstdint>
#include <span>
#include <vector>

namespace kartoplan {

class GifLzw {
  public:
    // `transparent`: the index whose runs are jumped over.
    explicit GifLzw(uint8_t transparent);

    // The code stream, without the sub-blocks' length bytes.
    const std::vector<uint8_t>& Code(std::span<const uint8_t> indices);

  private:
    void Emit(uint32_t code);
    void Reset();

    std::vector<uint16_t> next_;  // [code * 256 + index]: the longer code, 0 for none
    std::vector<uint32_t> used_;  // the entries of next_ set since the last clear
    std::vector<uint16_t> runs_;  // [k]: the code of k + 1 transparent pixels
    uint8_t transparent_;
    std::vector<uint8_t> bytes_;
    uint32_t bits_ = 0;
    int bitCount_ = 0;
    int width_ = 9;
    uint32_t lastCode_ = 257;
};

}  // namespace kartoplan
