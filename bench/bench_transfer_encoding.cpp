// What a picture's transfer costs beside its JPEG decode: the SHA-256 and the Base64 of a
// 1 MiB file, each way. Run by hand: build/bench/bench_transfer_encoding
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "pictures/picture_transfer.h"

namespace kartoplan {
namespace {

// The benchmarks share one buffer, built on the first call and kept until exit. Each reports its
// throughput in bytes of that file, not of its Base64 text, so that the three rates compare
// directly.
const std::string& File() {
    static const std::string file = [] {
        std::string bytes(1024 * 1024, '\0');
        // The fixed seed gives the same bytes on every run, so timings of different runs compare.
        std::mt19937 random(7);
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        return bytes;
    }();
    return file;
}

void Sha256OfFile(benchmark::State& state) {
    // DoNotOptimize keeps the compiler from dropping a result nobody reads.
    for (auto _ : state)
        benchmark::DoNotOptimize(Sha256Hex(File()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(File().size()));
}
BENCHMARK(Sha256OfFile)->Unit(benchmark::kMicrosecond);

void EncodeFile(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeBase64(File()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(File().size()));
}
BENCHMARK(EncodeFile)->Unit(benchmark::kMicrosecond);

void DecodeFile(benchmark::State& state) {
    // Encoded before the loop, so that only the decoding is timed.
    const std::string text = EncodeBase64(File());
    for (auto _ : state) {
        auto bytes = DecodeBase64(text, kMaxPictureBytes);
        // The test for no result comes first, since size() needs a value; only the length is
        // compared, not the content.
        if (!bytes || bytes->size() != File().size())
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(File().size()));
}
BENCHMARK(DecodeFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kartoplan

BENCHMARK_MAIN();
