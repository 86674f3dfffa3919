// What refusing a picture too costly to decode costs, beside decoding a map picture: the bomb
// (4096 x 4096 pixels in 500 progressive scans, 52 KB) and a picture of the largest size in one
// scan too many are judged from their markers before anything is decoded, against
// data/Szenarios/de_dust.jpg decoded whole; with the costliest such picture still taken and the
// bomb decoded without limits. All in one unit, so that the ratios hold; prints them last.
// Run by hand: build/bench/bench_picture_limits
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/ratio_reporter.h"
#include "pictures/jpeg_picture.h"
#include "support/progressive_jpeg.h"

namespace kartoplan {
namespace {

std::vector<unsigned char> gDust;

void Decode(benchmark::State& state, const std::vector<unsigned char>& bytes,
            const JpegLimits& limits, bool refused) {
    for (auto _ : state) {
        const DecodedJpeg decoded = DecodeJpeg(bytes, limits);
        if (decoded.Ok() == refused)
            state.SkipWithError("unexpected outcome");
        benchmark::DoNotOptimize(decoded);
    }
    state.SetLabel(std::to_string(bytes.size()) + " bytes");
}

void DecodeDeDust(benchmark::State& state) {
    Decode(state, gDust, {}, false);
}
BENCHMARK(DecodeDeDust)->Unit(benchmark::kMicrosecond);

void RefuseBomb(benchmark::State& state) {
    Decode(state, test::ProgressiveJpeg(4096, 4096, 500), {}, true);
}
BENCHMARK(RefuseBomb)->Unit(benchmark::kMicrosecond);

void RefuseOneScanTooMany(benchmark::State& state) {
    Decode(state, test::ProgressiveJpeg(1792, 1344, 33), {}, true);
}
BENCHMARK(RefuseOneScanTooMany)->Unit(benchmark::kMicrosecond);

// The costliest picture of this kind that is still taken: the largest size in 32 scans.
void DecodeLargestAllowed(benchmark::State& state) {
    Decode(state, test::ProgressiveJpeg(1792, 1344, 32), {}, false);
}
BENCHMARK(DecodeLargestAllowed)->Unit(benchmark::kMicrosecond);

// The bomb as it was decoded before its work was bounded.
void DecodeBombWithoutLimits(benchmark::State& state) {
    const JpegLimits unbounded{.maxPixels = int64_t{1} << 40,
                               .maxPixelScans = int64_t{1} << 60,
                               .maxDecoderMemory = 1L << 30};
    Decode(state, test::ProgressiveJpeg(4096, 4096, 500), unbounded, false);
}
BENCHMARK(DecodeBombWithoutLimits)->Unit(benchmark::kMicrosecond)->Iterations(3);

}  // namespace
}  // namespace kartoplan

int main(int argc, char** argv) {
    using namespace kartoplan;
    benchmark::Initialize(&argc, argv);
    const std::filesystem::path dust =
        std::filesystem::path(argv[0]).parent_path() / ".." / "Szenarios" / "de_dust.jpg";
    std::ifstream file(dust, std::ios::binary | std::ios::ate);
    gDust.resize(file ? static_cast<std::size_t>(file.tellg()) : 0);
    file.seekg(0);
    file.read(reinterpret_cast<char*>(gDust.data()), static_cast<std::streamsize>(gDust.size()));
    if (gDust.empty()) {
        std::fprintf(stderr, "cannot read %s\n", dust.c_str());
        return 2;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("refusing the bomb / decoding de_dust.jpg", "RefuseBomb", "DecodeDeDust");
    reporter.PrintRatio("refusing one scan too many at 1792 x 1344 / decoding de_dust.jpg",
                        "RefuseOneScanTooMany", "DecodeDeDust");
    reporter.PrintRatio("decoding 1792 x 1344 in 32 scans / decoding de_dust.jpg",
                        "DecodeLargestAllowed", "DecodeDeDust");
    reporter.PrintRatio("decoding the bomb without limits / decoding de_dust.jpg",
                        "DecodeBombWithoutLimits/iterations:3", "DecodeDeDust");
    benchmark::Shutdown();
    return 0;
}
