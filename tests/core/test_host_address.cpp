/*
 * Checks that a host text is split at its first colon, and that port 4199 is filled in only when
 * there is no colon at all.
 */
#include <gtest/gtest.h>

#include "session/host_address.h"

namespace kartoplan {
namespace {

TEST(SplitHostAddress, FirstColonSeparatesHostAndPort) {
    struct Case {
        std::string_view text, address, port;
    };
    // Nothing is trimmed or validated: "::1" yields an empty address and the port ":1".
    const Case cases[] = {
        {"localhost", "localhost", "4199"},
        {"192.168.0.17:4200", "192.168.0.17", "4200"},
        {"host:", "host", ""},
        {":4200", "", "4200"},
        {"a:b:c", "a", "b:c"},
        {"::1", "", ":1"},
        {"my host:12 34", "my host", "12 34"},
        {"", "", "4199"},
    };
    for (const auto& c : cases) {
        const auto split = SplitHostAddress(c.text);
        EXPECT_EQ(split.address, c.address) << c.text;
        EXPECT_EQ(split.port, c.port) << c.text;
    }
}

}  // namespace
}  // namespace kartoplan
