// Framing throughput: small closed messages as a busy host receives them, and one large list
// as a joining client receives it. Run by hand: build/bench/bench_framing
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "protocol/message_framer.h"

namespace {

using kartoplan::Direction;
using kartoplan::MessageFramer;

double MessagesPerSecond(const std::string& stream, Direction direction, std::size_t chunk,
                         int rounds, std::size_t& delivered) {
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
        MessageFramer framer(direction, 64u << 20);
        const auto deliver = [&](std::string_view m) { delivered += m.empty() ? 0 : 1; };
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            if (!framer.Feed(std::string_view(stream).substr(at, chunk), 0, deliver)) {
                std::fprintf(stderr, "the framer refused the stream\n");
                std::exit(1);
            }
        }
        framer.FlushIfQuiet(0, deliver, true);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return static_cast<double>(delivered) / took.count();
}

}  // namespace

int main() {
    std::string pointerMoves;
    for (int i = 0; i < 1'000'000; ++i) {
        pointerMoves +=
            "set_pointer&" + std::to_string(i % 896) + "&" + std::to_string(i % 672) + "&";
        // The chat text has no closing `&`, so the next `set_pointer` follows it directly; each
        // round carries 1,000,000 pointer moves and 100,000 chats.
        if (i % 10 == 0)
            pointerMoves += "chat&Anna&wir gehen links";
    }
    std::size_t delivered = 0;
    const double small =
        MessagesPerSecond(pointerMoves, Direction::ToHost, 64 * 1024, 3, delivered);
    std::printf("small messages, 64 KiB reads: %.2f M messages/s\n", small / 1e6);

    std::string list = "send_lineslist&";
    for (int i = 0; i < 100'000; ++i)
        list += std::to_string(i % 896) + "&100&200&300&3&";
    delivered = 0;
    const auto start = std::chrono::steady_clock::now();
    // The rate is ignored here; the outer clock covers 20 rounds plus building the joined string,
    // hence the division by 20 below.
    MessagesPerSecond(list + "set_pointer&1&2&", Direction::ToClient, 16 * 1024, 20, delivered);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("100000-line list (%zu bytes), 16 KiB reads: %.2f ms each\n", list.size(),
                took.count() * 1000 / 20);
    return 0;
}
