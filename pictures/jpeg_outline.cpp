#include "pictures/jpeg_outline.h"

#include <cstring>

namespace kartoplan {
namespace {

constexpr unsigned char kMarkerByte = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;

// Markers that stand alone, without a length: the restart markers inside entropy-coded data
// and TEM.
bool StandsAlone(unsigned char code) {
    return (code >= 0xD0 && code <= 0xD7) || code == 0x01 || code == kStartOfImage;
}

// SOF0 to SOF15, less DHT, JPG and DAC, which share their range.
bool IsFrameHeader(unsigned char code) {
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

int64_t Word(std::span<const unsigned char> bytes, std::size_t at) {
    return (int64_t{bytes[at]} << 8) | bytes[at + 1];
}

}  // namespace

JpegOutline OutlineJpeg(std::span<const unsigned char> bytes) {
    JpegOutline outline;
    if (bytes.size() < 2 || bytes[0] != kMarkerByte || bytes[1] != kStartOfImage)
        return outline;
    std::size_t at = 2;
    while (at < bytes.size()) {
        // Entropy-coded data and stray bytes between segments hold no marker but 0xFF with a
        // byte that is neither 0 (a stuffed 0xFF) nor another 0xFF (fill).
        const void* next = std::memchr(bytes.data() + at, kMarkerByte, bytes.size() - at);
        if (next == nullptr)
            break;
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(next) - bytes.data());
        while (at < bytes.size() && bytes[at] == kMarkerByte)
            ++at;
        if (at >= bytes.size())
            break;
        const unsigned char code = bytes[at++];
        if (code == 0 || StandsAlone(code))
            continue;
        if (code == kEndOfImage)
            break;
        if (at + 2 > bytes.size())
            break;
        const int64_t length = Word(bytes, at);
        if (IsFrameHeader(code) && outline.width == 0 && at + 7 <= bytes.size()) {
            outline.height = Word(bytes, at + 3);
            outline.width = Word(bytes, at + 5);
        }
        if (code == kStartOfScan)
            ++outline.scans;
        if (length < 2)
            break;
        at += static_cast<std::size_t>(length);
    }
    return outline;
}

}  // namespace kartoplan
