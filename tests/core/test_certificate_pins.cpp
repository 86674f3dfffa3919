// The pinned fingerprints as one settings text: read back the same, the newest first, bounded,
// and damaged lines left out.
#include <gtest/gtest.h>

#include <string>

#include "session/certificate_pins.h"

namespace kartoplan {
namespace {

// Builds a fingerprint out of one digit repeated 64 times. With 'x' it has the right length but is
// no hexadecimal number, which the damaged-lines test relies on.
std::string Fingerprint(char digit) {
    return std::string(64, digit);
}

TEST(CertificatePins, KeptPerAddressNewestFirstAndReadBackTheSame) {
    CertificatePins pins;
    pins.Keep(PinAddress("Server.LAN", 4199), Fingerprint('a'));
    pins.Keep(PinAddress("10.0.0.5", 4300), Fingerprint('b'));
    // PinAddress turns "Server.LAN" and "server.lan" into one key, so this replaces the first
    // entry instead of adding a third. The text then holds two lines, with this one on top.
    pins.Keep(PinAddress("server.lan", 4199), Fingerprint('c'));  // replaces, and comes first
    EXPECT_EQ(pins.Text(),
              "server.lan:4199 " + Fingerprint('c') + "\n10.0.0.5:4300 " + Fingerprint('b'));
    const CertificatePins read = CertificatePins::Read(pins.Text());
    EXPECT_EQ(read.Text(), pins.Text());
    EXPECT_EQ(read.Find("server.lan:4199"), Fingerprint('c'));
    EXPECT_EQ(read.Find("10.0.0.5:4300"), Fingerprint('b'));
    // The port belongs to the key: the same host on 4301 is unknown although 4300 is pinned, and
    // an unknown address gives an empty string.
    EXPECT_EQ(read.Find("10.0.0.5:4301"), "");
}

// Each damaged line breaks one rule: no fingerprint, non-hexadecimal digits, a host not in lower
// case, a port above 65535. Only "host:1" and "other:5" remain, in their order.
TEST(CertificatePins, DamagedLinesAreLeftOut) {
    const std::string text = "host:1 " + Fingerprint('a') +
                             "\n"
                             "no-fingerprint:2\n"
                             "bad:3 " +
                             Fingerprint('x') +
                             "\n"
                             "Upper:4 " +
                             Fingerprint('a') +
                             "\n"
                             "host:99999 " +
                             Fingerprint('a') +
                             "\n"
                             "host:1 " +
                             Fingerprint('b') +  // the same address again: the first counts
                             "\n\n"
                             "other:5 " +
                             Fingerprint('d');
    const CertificatePins pins = CertificatePins::Read(text);
    EXPECT_EQ(pins.Text(), "host:1 " + Fingerprint('a') + "\nother:5 " + Fingerprint('d'));
}

TEST(CertificatePins, AtMostTheLimitTheOldestGoing) {
    CertificatePins pins;
    // The loop runs one round past the limit, so the pin for port 1, the oldest, has to go while
    // port 2 stays.
    for (std::size_t i = 0; i <= kMaxPinnedCertificates; ++i)
        pins.Keep(PinAddress("host", static_cast<uint16_t>(i + 1)), Fingerprint('a'));
    EXPECT_EQ(pins.Find("host:1"), "");
    EXPECT_NE(pins.Find("host:2"), "");
    std::string many;
    for (int i = 1; i <= 1000; ++i)
        many += "host:" + std::to_string(i) + " " + Fingerprint('e') + "\n";
    // Text is read from the top, where the newest stand, so a text that is too long keeps its
    // first 64 lines and loses its oldest pins.
    const CertificatePins read = CertificatePins::Read(many);
    EXPECT_NE(read.Find("host:64"), "");
    EXPECT_EQ(read.Find("host:65"), "");
}

}  // namespace
}  // namespace kartoplan
