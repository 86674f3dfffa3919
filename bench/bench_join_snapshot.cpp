// Joining a host whose scene holds 10,000 lines and a pointer, through a real window over
// loopback: from the join to the whole scene painted, once from a dedicated kartoplan-host
// process and once from a hosting window in this process (whose own window then works in
// the same thread as the guest's). Joining a dedicated host whose scenario picture, a JPEG of
// 1 MiB, the guest lacks: from the join to the picture fetched, stored and shown; the same join
// with the picture in the guest's cache, and one decode of that JPEG. And applying a 10,000-line
// snapshot in the window, from the message's last byte to the picture painted, against one
// RedrawMap of the same scene. Prints the ratios after the runs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "app/app_folder.h"
#include "bench/loopback_bench.h"
#include "bench/ratio_reporter.h"
#include "bench/ten_thousand_lines.h"
#include "bench/window_bench_main.h"
#include "bench/window_copy.h"
#include "map/ui/map_view.h"
#include "pictures/jpeg_encoder.h"
#include "protocol/message_codec.h"

namespace kartoplan {
namespace {

using bench::Await;
using bench::Copy;
using bench::kLines;
using bench::LineEntries;
using bench::LinesSnapshot;
using bench::Offline;
using bench::PaintNow;

// The smaller scene of the joins, whose cost is mostly the join's own.
constexpr int kSmallScene = 1'000;

// A kartoplan-host process started with `options`, and an operator on a plain socket that
// stays connected and has set `scenario`. Gives the port and the operator's socket.
std::pair<quint16, int> StartHost(std::vector<std::string> options, const std::string& scenario) {
    const std::string binary =
        (QCoreApplication::applicationDirPath() + QStringLiteral("/../kartoplan-host"))
            .toStdString();
    std::vector<std::string> argv = {binary, "--port", "0", "--bind", "127.0.0.1"};
    argv.insert(argv.end(), options.begin(), options.end());
    static std::vector<std::unique_ptr<bench::Child>> hosts;  // live as long as the benchmark
    hosts.push_back(std::make_unique<bench::Child>(argv, true));
    const std::string line = hosts.back()->ReadLine();
    if (line.rfind("listening on port ", 0) != 0)
        bench::Fail(binary + " said: " + line);
    const int hostPort = std::stoi(line.substr(18));
    const int op = bench::JoinParticipants(hostPort, 1).front();
    bench::SendAll(op, "set_scene&" + scenario);
    bench::DrainQuietly({op}, 100);
    return {static_cast<quint16>(hostPort), op};
}

// Kartoplan-host processes showing de_dust with `lines` lines and a pointer, one per count,
// each with its operator. Gives the port and the operator's socket.
std::pair<quint16, int> DedicatedHostOf(int lines) {
    static std::map<int, std::pair<quint16, int>> hosts;
    if (const auto found = hosts.find(lines); found != hosts.end())
        return found->second;
    const auto [hostPort, op] = StartHost({}, "de_dust");
    std::string batch;
    for (const std::string& entry : LineEntries(lines))
        batch += "drawline&" + entry;
    bench::SendAll(op, batch);
    bench::ReceiveBytes(op, batch.size(), bench::Clock::now());  // every line echoed
    const std::string pointer = "set_pointer&400&300&";
    bench::SendAll(op, pointer);
    bench::ReceiveBytes(op, pointer.size(), bench::Clock::now());
    return hosts[lines] = {hostPort, op};
}

quint16 DedicatedHost() {
    return DedicatedHostOf(kLines).first;
}

quint16 SmallDedicatedHost() {
    return DedicatedHostOf(kSmallScene).first;
}

constexpr std::size_t kPictureBytes = 1024 * 1024;

// A JPEG of 896 x 672 and at least kPictureBytes: noise, at the lowest quality that gives the
// size.
const std::vector<unsigned char>& NoisePicture() {
    static const std::vector<unsigned char> picture = [] {
        DecodedPicture noise{896, 672, std::vector<uint32_t>(896 * 672)};
        std::mt19937 random(7);
        for (uint32_t& pixel : noise.pixels)
            pixel = 0xFF000000u | (random() & 0xFFFFFFu);
        for (int quality = 50; quality <= 100; ++quality) {
            EncodedJpeg jpeg = EncodeJpeg(noise, quality);
            if (!jpeg.Ok())
                bench::Fail(jpeg.problem());
            if (jpeg.value().size() >= kPictureBytes)
                return std::move(jpeg).value();
        }
        bench::Fail("no quality gives a picture of 1 MiB");
    }();
    return picture;
}

// A kartoplan-host process serving karte_1mib from its --scenarios folder, with the pointer
// set, so the guest's join ends with its answer. Gives the port.
quint16 PictureHost() {
    static const quint16 port = [] {
        static QTemporaryDir folder;
        const std::vector<unsigned char>& jpeg = NoisePicture();
        QFile file(folder.filePath(QStringLiteral("karte_1mib.jpg")));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(jpeg.data()),
                       static_cast<qint64>(jpeg.size())) != static_cast<qint64>(jpeg.size())) {
            bench::Fail("cannot write the picture");
        }
        file.close();
        std::printf("Picture: %zu bytes\n", jpeg.size());
        const auto [hostPort, op] =
            StartHost({"--scenarios", folder.path().toStdString()}, "karte_1mib");
        const std::string pointer = "set_pointer&400&300&";
        bench::SendAll(op, pointer);
        bench::ReceiveBytes(op, pointer.size(), bench::Clock::now());
        return hostPort;
    }();
    return port;
}

// A hosting window with de_dust and 10,000 lines drawn by its own operator. Gives the port.
quint16 WindowHost() {
    static Copy* host = [] {
        auto* copy = new Copy;
        copy->session.HostOnPort({QStringLiteral("Bench"), {}, QStringLiteral("Host"), {}}, 0);
        Await([&] { return copy->session.State().IsOperator(); });
        copy->session.LoadSceneFile(AppFolder() + QStringLiteral("Szenarios/de_dust.jpg"));
        Await([&] { return copy->session.State().scene.PictureShown(); });
        for (const std::string& entry : LineEntries())
            copy->session.Session().Send("drawline&" + entry);
        copy->session.Session().Send("set_pointer&400&300&");
        Await([&] {
            return copy->session.State().scene.Lines().size() == kLines &&
                   copy->session.State().scene.Pointer();
        });
        return copy;
    }();
    return host->session.Session().Port();
}

template <int lines>
bool WholeSceneIn(Copy& copy) {
    const ClientScene& scene = copy.session.State().scene;
    return scene.PictureShown() && scene.Lines().size() == lines && scene.Pointer();
}

bool FetchedPictureIn(Copy& copy) {
    const ClientScene& scene = copy.session.State().scene;
    return scene.PictureShown() && scene.Pointer();
}

// A new window, painted once, with the host done with the last guest's leave: neither is part
// of a join.
std::unique_ptr<Copy> ReadyGuest() {
    auto guest = std::make_unique<Copy>();
    guest->window.repaint();
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    return guest;
}

// From "Session beitreten" to the scene painted on the (offscreen) screen.
void Join(Copy& guest, quint16 port, bool (*shown)(Copy&)) {
    guest.session.JoinWith(
        {QStringLiteral("localhost"), QString::number(port), {}, QStringLiteral("Gast")});
    Await([&] { return shown(guest); });
    PaintNow(guest);
}

void Leave(std::unique_ptr<Copy> guest) {
    guest->window.mnQuitSessionClick();
    Await([&] { return !guest->session.ClientActive(); });
    guest.reset();
    QCoreApplication::processEvents();
}

// The guest's picture cache is emptied before each join, so a fetched picture is fetched again.
void JoinSnapshot(benchmark::State& state, quint16 (*host)(), bool (*shown)(Copy&)) {
    const quint16 port = host();
    for (auto _ : state) {
        state.PauseTiming();
        QDir(UserPictureCacheFolder()).removeRecursively();
        auto guest = ReadyGuest();
        state.ResumeTiming();
        Join(*guest, port, shown);
        state.PauseTiming();
        Leave(std::move(guest));
        state.ResumeTiming();
    }
}

// The same join as PictureFromHost with the picture already in the guest's cache (fetched by
// one untimed join first): no picture travels, the guest decodes it from its file.
void JoinPictureAtHand(benchmark::State& state) {
    const quint16 port = PictureHost();
    QDir(UserPictureCacheFolder()).removeRecursively();
    auto first = ReadyGuest();
    Join(*first, port, FetchedPictureIn);
    Leave(std::move(first));
    for (auto _ : state) {
        state.PauseTiming();
        auto guest = ReadyGuest();
        state.ResumeTiming();
        Join(*guest, port, FetchedPictureIn);
        state.PauseTiming();
        Leave(std::move(guest));
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(JoinSnapshot, DedicatedHost, DedicatedHost, WholeSceneIn<kLines>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(JoinSnapshot, SmallDedicatedHost, SmallDedicatedHost, WholeSceneIn<kSmallScene>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(JoinSnapshot, WindowHost, WindowHost, WholeSceneIn<kLines>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(JoinSnapshot, PictureFromHost, PictureHost, FetchedPictureIn)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

BENCHMARK(JoinPictureAtHand)
    ->Name("JoinSnapshot/PictureAtHand")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// One decode of the 1 MiB picture the joins fetch.
void DecodeNoisePicture(benchmark::State& state) {
    const std::vector<unsigned char>& jpeg = NoisePicture();
    for (auto _ : state) {
        const DecodedJpeg decoded = DecodeJpeg(jpeg);
        if (!decoded.Ok())
            bench::Fail(decoded.problem());
        benchmark::DoNotOptimize(decoded.value().pixels.data());
    }
}
BENCHMARK(DecodeNoisePicture)->Unit(benchmark::kMillisecond);

BENCHMARK(bench::ApplyLinesSnapshot)->Name("ApplyLinesSnapshot")->Unit(benchmark::kMillisecond);

BENCHMARK(bench::RedrawMapLines)->Name("RedrawMapLines")->Unit(benchmark::kMillisecond);
void RedrawSmallScene(benchmark::State& state) {
    bench::RedrawMapLinesOf(state, kSmallScene);
}
BENCHMARK(RedrawSmallScene)->Name("RedrawMapLines/1000")->Unit(benchmark::kMillisecond);

// The inherent part of a join: one decode of de_dust's JPEG, and one round trip through a
// kartoplan-host process (the operator's set_pointer relayed back to it), of which the chain
// makes kChainRoundTrips: the connect, the login, enter, and the user list, scenario,
// positions, lines, text markers and pointer asked for.
constexpr int kChainRoundTrips = 9;

void DecodeDeDust(benchmark::State& state) {
    const QString path = AppFolder() + QStringLiteral("Szenarios/de_dust.jpg");
    for (auto _ : state) {
        const DecodedJpeg decoded = DecodeJpegFile(path.toStdString());
        if (!decoded.Ok())
            bench::Fail(decoded.problem());
        benchmark::DoNotOptimize(decoded.value().pixels.data());
    }
}
BENCHMARK(DecodeDeDust)->Unit(benchmark::kMillisecond);

void RoundTrip(benchmark::State& state) {
    const int op = DedicatedHostOf(kSmallScene).second;
    const std::string request = "set_pointer&400&300&";
    for (auto _ : state) {
        bench::SendAll(op, request);
        bench::ReceiveBytes(op, request.size(), bench::Clock::now());
    }
}
BENCHMARK(RoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kartoplan

int main(int argc, char** argv) {
    return kartoplan::bench::RunWindowBenchmarks(
        argc, argv, [](const kartoplan::RatioReporter& reporter) {
            reporter.PrintRatio("Applying a 10,000-line snapshot / RedrawMap (goal <= 2)",
                                "ApplyLinesSnapshot", "RedrawMapLines");
            reporter.PrintRatio(
                "Joining a dedicated host with 10,000 lines / RedrawMap (goal <= 3)",
                "JoinSnapshot/DedicatedHost/iterations:20", "RedrawMapLines");
            const std::vector<std::pair<std::string, int>> inherent = {
                {"DecodeDeDust", 1}, {"RoundTrip", kartoplan::kChainRoundTrips}};
            reporter.PrintBeyondRatio(
                "(Join of 10,000 lines - decode - round trips) / RedrawMap (goal <= 3)",
                "JoinSnapshot/DedicatedHost/iterations:20", inherent, "RedrawMapLines");
            reporter.PrintBeyondRatio(
                "(Join of 1,000 lines - decode - round trips) / RedrawMap (goal <= 5)",
                "JoinSnapshot/SmallDedicatedHost/iterations:20", inherent, "RedrawMapLines/1000");
            reporter.PrintRatio("Joining a hosting window in this process / RedrawMap",
                                "JoinSnapshot/WindowHost/iterations:20", "RedrawMapLines");
            reporter.PrintRatio(
                "Joining with a 1 MiB picture fetched / joining a 10,000-line scene (goal <= 3)",
                "JoinSnapshot/PictureFromHost/iterations:20",
                "JoinSnapshot/DedicatedHost/iterations:20");
            reporter.PrintAddedRatio(
                "Joining with a 1 MiB picture fetched - with it at hand / its decode (goal <= 1.5)",
                "JoinSnapshot/PictureFromHost/iterations:20",
                "JoinSnapshot/PictureAtHand/iterations:20", "DecodeNoisePicture");
        });
}
