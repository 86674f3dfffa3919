/*
 * Builds a small palette from counted pixels in two steps. Count gathers a histogram and a list of
 * the bins in use; Make cuts that list into ranges, turns each range into one colour, notes the
 * colour's index for each bin and empties the histogram for the next round. IndexOf therefore fits
 * only pixels whose bin was counted before the last Make; other bins still hold an older index or
 * 0.
 */
#include "app/colour_palette.h"

#include <algorithm>
#include <array>

namespace kartoplan {
namespace {

// Three channels of 6 bits make 18 bits, so 262144 bins.
constexpr std::size_t kBins = std::size_t{1} << 18;

int Channel(uint32_t bin, int channel) {
    // Channel 0 is red, 1 green, 2 blue: the shifts are 12, 6 and 0, so bin 0x3F000 gives 63 for
    // red and 0 for the others.
    return static_cast<int>(bin >> (12 - 6 * channel) & 0x3F);
}

struct Box {
    std::size_t begin;  // into the list of used bins
    std::size_t end;
    uint64_t count;
    int widest;  // channel
    int width;
};

template <typename Totals>
Box Measure(const std::vector<uint32_t>& bins, const Totals& totals, std::size_t begin,
            std::size_t end) {
    // The limits start reversed so that the first bin sets both; the range must not be empty.
    std::array<int, 3> low{63, 63, 63}, high{0, 0, 0};
    uint64_t count = 0;
    for (std::size_t i = begin; i < end; ++i) {
        count += totals[bins[i]].count;
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], Channel(bins[i], c));
            high[c] = std::max(high[c], Channel(bins[i], c));
        }
    }
    Box box{begin, end, count, 0, high[0] - low[0]};
    for (int c = 1; c < 3; ++c) {
        // Only a wider channel replaces the choice, so on a tie red goes before green and green
        // before blue.
        if (high[c] - low[c] > box.width) {
            box.widest = c;
            box.width = high[c] - low[c];
        }
    }
    return box;
}

}  // namespace

ColourPalette::ColourPalette() : totals_(kBins), indexOfBin_(kBins, 0) {}

void ColourPalette::Count(std::span<const uint32_t> pixels) {
    for (const uint32_t pixel : pixels) {
        const uint32_t index = Bin(pixel);
        BinTotals& bin = totals_[index];
        // A bin enters the list on its first pixel only, so it stands there once.
        if (bin.count++ == 0)
            bins_.push_back(index);
        bin.sum[0] += pixel >> 16 & 0xFF;
        bin.sum[1] += pixel >> 8 & 0xFF;
        bin.sum[2] += pixel & 0xFF;
    }
}

void ColourPalette::Make(int maxColours) {
    std::vector<BinTotals>& totals = totals_;
    std::vector<uint32_t>& bins = bins_;
    colours_.clear();
    std::vector<Box> boxes;
    if (!bins.empty())
        boxes.push_back(Measure(bins, totals, 0, bins.size()));
    while (static_cast<int>(boxes.size()) < maxColours) {
        // Bins in the list differ, so a width of 0 means a single bin, which cannot be split. When
        // only such boxes remain, the palette ends up with fewer colours than asked for.
        const auto worth = [](const Box& b) { return b.width == 0 ? 0 : b.count * b.width; };
        const auto chosen =
            std::max_element(boxes.begin(), boxes.end(),
                             [&](const Box& a, const Box& b) { return worth(a) < worth(b); });
        if (chosen == boxes.end() || worth(*chosen) == 0)
            break;
        // A copy, because the chosen box is overwritten below and push_back may move the vector's
        // elements.
        const Box box = *chosen;
        const auto first = bins.begin() + static_cast<std::ptrdiff_t>(box.begin);
        const auto last = bins.begin() + static_cast<std::ptrdiff_t>(box.end);
        std::sort(first, last, [&](uint32_t a, uint32_t b) {
            return Channel(a, box.widest) < Channel(b, box.widest);
        });
        // The first bin past half the pixels begins the upper box; each box keeps one bin.
        uint64_t seen = 0;
        // With bins of 1, 1 and 8 pixels the half of 10 is not reached before the last bin, so the
        // cut falls in front of it: two bins below, one above.
        std::size_t cut = box.begin + 1;
        for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
            seen += totals[bins[i]].count;
            cut = i + 1;
            if (seen * 2 >= box.count)
                break;
        }
        *chosen = Measure(bins, totals, box.begin, cut);
        boxes.push_back(Measure(bins, totals, cut, box.end));
    }
    for (const Box& box : boxes) {
        uint64_t sum[3] = {};
        for (std::size_t i = box.begin; i < box.end; ++i) {
            for (int c = 0; c < 3; ++c)
                sum[c] += totals[bins[i]].sum[c];
            // The index is stored in a byte, which limits maxColours to 256.
            indexOfBin_[bins[i]] = static_cast<uint8_t>(colours_.size());
        }
        // Each box holds a bin with at least one pixel, so count is not 0; the mean is rounded
        // down.
        const auto mean = [&](int c) { return static_cast<uint32_t>(sum[c] / box.count); };
        colours_.push_back(mean(0) << 16 | mean(1) << 8 | mean(2));
    }
    // Clearing only the used bins spares a pass over the whole table.
    for (const uint32_t bin : bins)
        totals[bin] = {};
    bins.clear();
}

}  // namespace kartoplan
