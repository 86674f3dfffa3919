#pragma once
// Progressive greyscale JPEG files of any size and number of scans, written marker by marker
// without an encoder. Every coefficient is zero, so a file stays small however large its
// picture (a run of empty blocks is one code), while a decoder still passes over every block
// in every scan: ProgressiveJpeg(4096, 4096, 500) is the 47 KB bomb that held a host's event
// loop for more than a second. Each file is valid: it decodes to grey.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kartoplan::test {

class JpegBits {
  public:
    explicit JpegBits(std::vector<unsigned char>& out) : out_(out) {}
    void Put(uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = static_cast<unsigned char>((byte_ << 1) | ((bits >> i) & 1));
            if (++filled_ == 8)
                Flush();
        }
    }
    // The scan's last byte is padded with ones.
    void End() {
        while (filled_ != 0)
            Put(1, 1);
    }

  private:
    void Flush() {
        out_.push_back(byte_);
        if (byte_ == 0xFF)
            out_.push_back(0x00);
        byte_ = 0;
        filled_ = 0;
    }
    std::vector<unsigned char>& out_;
    unsigned char byte_ = 0;
    int filled_ = 0;
};

// `scans` from 1 (the DC scan alone) to 883: after the DC scan, each AC coefficient in turn in
// up to 14 scans of successive approximation.
inline std::vector<unsigned char> ProgressiveJpeg(int width, int height, int scans) {
    std::vector<unsigned char> out;
    const auto put = [&out](std::initializer_list<int> bytes) {
        for (const int byte : bytes)
            out.push_back(static_cast<unsigned char>(byte));
    };
    put({0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00});  // SOI; one quantisation table of ones
    out.insert(out.end(), 64, 1);
    put({0xFF, 0xC2, 0x00, 0x0B, 8, height >> 8, height & 0xFF, width >> 8, width & 0xFF, 1, 1,
         0x11, 0});
    // DC: the one code "0" for a difference of 0. AC: EOB0 to EOB14 in four bits each, the
    // code of EOBr being r.
    put({0xFF, 0xC4, 0x00, 20, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00});
    put({0xFF, 0xC4, 0x00, 34, 0x10, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (int r = 0; r < 15; ++r)
        put({r << 4});

    const int64_t blocks = int64_t{(width + 7) / 8} * ((height + 7) / 8);
    const auto scan = [&](int first, int last, int high, int low) {
        put({0xFF, 0xDA, 0x00, 0x08, 1, 1, 0x00, first, last, (high << 4) | low});
        JpegBits bits(out);
        if (first == 0) {
            for (int64_t block = 0; block < blocks; ++block)
                bits.Put(0, 1);
        } else {
            for (int64_t left = blocks; left > 0;) {
                const int64_t run = left < 32767 ? left : 32767;
                int r = 0;
                while ((int64_t{2} << r) <= run)
                    ++r;
                bits.Put(static_cast<uint32_t>(r), 4);
                bits.Put(static_cast<uint32_t>(run - (int64_t{1} << r)), r);
                left -= run;
            }
        }
        bits.End();
    };
    scan(0, 0, 0, 0);
    const int ac = scans - 1;
    for (int k = 1; k <= 63; ++k) {
        const int passes = ac / 63 + (k <= ac % 63 ? 1 : 0);
        if (passes == 0)
            continue;
        scan(k, k, 0, passes - 1);
        for (int high = passes - 1; high > 0; --high)
            scan(k, k, high, high - 1);
    }
    put({0xFF, 0xD9});
    return out;
}

}  // namespace kartoplan::test
