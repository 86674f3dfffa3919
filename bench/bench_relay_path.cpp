// The host's own work per relayed message, without sockets: 64 KiB of set_pointer messages as
// one read brings them, cut by the framer and handled by SessionHost (the sender's Role checked,
// the relay cut to its fields, the pointer stored, the relays of the read held and handed to
// every greeted participant once). The transport only counts what it is given, so this is what
// bench_fanout's host does beyond the kernel's work and the floor's scan for "&". Run by hand:
// build/bench/bench_relay_path
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/net/framed_connection.h"
#include "protocol/clock.h"
#include "protocol/message_framer.h"
#include "session/host_transport.h"
#include "session/session_host.h"

namespace kartoplan {
namespace {

class StillClock final : public Clock {
  public:
    LocalDateTime Now() const override { return {}; }
    int64_t MonotonicMs() const override { return 0; }
};

class CountingTransport final : public HostTransport {
  public:
    void Send(ConnectionId, std::string_view head, const SharedText& body) override {
        bytes += head.size() + (body ? body->size() : 0);
    }
    void Close(ConnectionId) override {}
    void GatherWrites(ConnectionId) override {}
    void Log(std::string_view) override {}

    std::size_t bytes = 0;
};

// One read's worth of pointer moves, as bench_fanout sends them.
std::string PointerMoves(std::size_t bytes, long& messages) {
    std::string read;
    char message[48];
    for (messages = 0; read.size() + 22 <= bytes; ++messages) {
        std::snprintf(message, sizeof message, "set_pointer&%07ld&1&", messages % 10000000);
        read += message;
    }
    return read;
}

void RelayPointerMoves(benchmark::State& state) {
    const auto participants = static_cast<ConnectionId>(state.range(0));
    StillClock clock;
    CountingTransport transport;
    SessionHost host(transport, clock);
    // The sender first, as the operator; then everyone who hears it. All greeted.
    for (ConnectionId id = 1; id <= participants + 1; ++id) {
        host.OnConnected(id, "127.0.0.1");
        host.OnMessage(id, "auth_beta4&p" + std::to_string(id) + "&&");
        host.OnMessage(id, "hello&plans&");
    }
    long messages = 0;
    const std::string read = PointerMoves(64 * 1024, messages);
    MessageFramer framer(Direction::ToHost, FramedConnection::kMaxFromClient);
    // As the host's connections hand them over: with the command the framer found.
    const MessageFramer::Deliver deliver = [&](std::string_view m) {
        host.OnMessage(1, framer.Delivering(), m);
    };
    for (auto _ : state) {
        host.HoldBroadcasts();
        if (!framer.Feed(read, 0, deliver))
            state.SkipWithError("the framer refused the stream");
        host.ReleaseBroadcasts();
    }
    benchmark::DoNotOptimize(transport.bytes);
    state.SetItemsProcessed(state.iterations() * messages);
    state.counters["seconds_per_message"] = benchmark::Counter(
        static_cast<double>(state.iterations() * messages),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(RelayPointerMoves)->Arg(32)->Arg(512)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kartoplan

BENCHMARK_MAIN();
