// Arbitrary bytes in arbitrary chunks, in both directions. Checks that the framer stays
// bounded, delivers only texts that start with a valid command word and "&" and do not end in a
// line end (inside a message, one is a byte of its field), and cuts the same messages whatever
// the chunks are, as long as no quiet time passes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/message_catalogue.h"
#include "protocol/message_framer.h"

namespace {

using kartoplan::Direction;
using kartoplan::MessageFramer;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

bool StartsWithValidWord(std::string_view message, Direction direction) {
    const auto amp = message.find('&');
    if (amp == std::string_view::npos)
        return false;
    const auto command = kartoplan::FindCommand(message.substr(0, amp));
    return command && kartoplan::ShapeOf(*command, direction).sent;
}

std::vector<std::string> Whole(std::string_view text, Direction direction) {
    std::vector<std::string> got;
    MessageFramer::CutText(text, direction, [&](std::string_view m) { got.emplace_back(m); });
    return got;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // First byte: direction and chunking seed; the rest is the stream.
    const uint8_t control = data[0];
    const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
    const Direction direction = (control & 1) ? Direction::ToClient : Direction::ToHost;

    // Chunked at one moment: the same messages as cutting the whole text.
    std::vector<std::string> chunked;
    {
        MessageFramer framer(direction, std::size_t{1} << 30);
        const auto deliver = [&](std::string_view m) {
            Check(StartsWithValidWord(m, direction));
            Check(m.back() != '\r' && m.back() != '\n');
            chunked.emplace_back(m);
        };
        uint32_t state = control;
        for (std::size_t at = 0; at < stream.size();) {
            state = state * 1103515245u + 12345u;
            const std::size_t n = 1 + (state >> 16) % 17;
            Check(framer.Feed(stream.substr(at, n), 0, deliver));
            at += n;
        }
        framer.FlushIfQuiet(0, deliver, true);
        Check(framer.FlushDeadlineMs() == -1);
    }
    Check(chunked == Whole(stream, direction));

    // A small limit with time passing: memory stays bounded, delivery never breaks the rules.
    {
        constexpr std::size_t limit = 64;
        MessageFramer framer(direction, limit);
        const auto deliver = [&](std::string_view m) { Check(StartsWithValidWord(m, direction)); };
        int64_t now = 0;
        uint32_t state = control ^ 0x5au;
        for (std::size_t at = 0; at < stream.size();) {
            state = state * 1103515245u + 12345u;
            const std::size_t n = 1 + (state >> 16) % 9;
            now += (state >> 8) % 30;
            if (!framer.Feed(stream.substr(at, n), now, deliver))
                break;
            Check(framer.BufferedBytes() <= 2 * limit);
            framer.FlushIfQuiet(now + (state % 3000), deliver);
            at += n;
        }
    }
    return 0;
}
