#include "app/gif_lzw.h"

namespace kartoplan {
namespace {

constexpr uint32_t kClear = 256;
constexpr uint32_t kEnd = 257;
constexpr uint32_t kMostCodes = 4096;

}  // namespace

GifLzw::GifLzw(uint8_t transparent) : next_(kMostCodes * 256, 0), transparent_(transparent) {}

void GifLzw::Emit(uint32_t code) {
    bits_ |= code << bitCount_;
    bitCount_ += width_;
    while (bitCount_ >= 8) {
        bytes_.push_back(static_cast<uint8_t>(bits_));
        bits_ >>= 8;
        bitCount_ -= 8;
    }
}

void GifLzw::Reset() {
    for (const uint32_t entry : used_)
        next_[entry] = 0;
    used_.clear();
    runs_.assign(1, transparent_);
    width_ = 9;
    lastCode_ = kEnd;
}

const std::vector<uint8_t>& GifLzw::Code(std::span<const uint8_t> indices) {
    bytes_.clear();
    bits_ = 0;
    bitCount_ = 0;
    Reset();
    Emit(kClear);
    if (!indices.empty()) {
        uint32_t prefix = indices[0];
        for (std::size_t i = 1; i < indices.size(); ++i) {
            if (prefix == transparent_) {
                // As far along the run as the codes of runs reach, which is where stepping
                // pixel by pixel would get to.
                const std::size_t longest = runs_.size() - 1;
                std::size_t run = 0;
                while (run < longest && i + run < indices.size() &&
                       indices[i + run] == transparent_)
                    ++run;
                prefix = runs_[run];
                i += run;
                if (i == indices.size())
                    break;
            }
            const uint32_t entry = prefix * 256 + indices[i];
            if (const uint16_t longer = next_[entry]) {
                prefix = longer;
                continue;
            }
            Emit(prefix);
            // A decoder adds each code one step behind, so the width grows once the code
            // just added needs it, and the table is cleared when it is full.
            next_[entry] = static_cast<uint16_t>(++lastCode_);
            used_.push_back(entry);
            if (prefix == runs_.back() && indices[i] == transparent_)
                runs_.push_back(static_cast<uint16_t>(lastCode_));
            if (lastCode_ >= (1u << width_))
                ++width_;
            if (lastCode_ == kMostCodes - 1) {
                Emit(kClear);
                Reset();
            }
            prefix = indices[i];
        }
        Emit(prefix);
    }
    Emit(kEnd);
    if (bitCount_ > 0)
        bytes_.push_back(static_cast<uint8_t>(bits_));
    return bytes_;
}

}  // namespace kartoplan
