/*
 * Checks that a join link, typed or passed as an argument, is parsed into host, port, encryption
 * and fingerprint, and that written links read back unchanged. Parsing does not stop at a problem:
 * the usable pieces are kept for the address field, and one German text tells the first thing
 * wrong. The tables therefore expect an address and a problem side by side, and they compare just
 * a part of the text, so its wording may change.
 */
#include <gtest/gtest.h>

#include <string>

#include "session/join_link.h"

namespace kartoplan {
namespace {

TEST(JoinLink, KeepsWhatIsUsableAndNamesTheFirstProblem) {
    struct Case {
        std::string text;
        std::string address;  // as the join dialog's field shows it
        std::string problem;  // a part of the German text; "" for a good link
    };
    const std::string longHost(254, 'a');
    const std::string longestHost(253, 'a');
    // A port is shown when the link gives a usable one: "server" stays without, and 04199 is read
    // as a number and shown as 4199. A bad port is dropped and the host kept, but a bad character
    // in the host or one of 254 bytes leaves the address empty. Spaces and line ends around the
    // link are ignored.
    const Case cases[] = {
        {"kartoplan://10.0.0.5:4200", "10.0.0.5:4200", ""},
        {"kartoplan://10.0.0.5:4200/", "10.0.0.5:4200", ""},
        {"KartoPlan://Server-1.lan", "Server-1.lan", ""},
        {"kartoplan://server/", "server", ""},
        {"server.example:1", "server.example:1", ""},
        {"192.168.1.20", "192.168.1.20", ""},
        {"  kartoplan://host:65535 \n", "host:65535", ""},
        {"kartoplan://host:04199", "host:4199", ""},
        {"kartoplan://" + longestHost, longestHost, ""},
        {"kartoplan://host:0", "host", "Portnummer"},
        {"kartoplan://host:65536", "host", "Portnummer"},
        {"kartoplan://host:123456", "host", "Portnummer"},
        {"kartoplan://host:", "host", "Portnummer"},
        {"kartoplan://host:42x", "host", "Portnummer"},
        {"kartoplan://host:-1", "host", "Portnummer"},
        {"kartoplan://:4200", "", "keinen Host"},
        {"kartoplan://", "", "keinen Host"},
        {"", "", "keinen Host"},
        {"kartoplan://my host:4200", "", "Zeichen"},
        {"kartoplan://h\xE4user:4200", "", "Zeichen"},
        {"kartoplan://a_b", "", "Zeichen"},
        {"kartoplan://a\x07", "", "Zeichen"},
        {"kartoplan://[::1]:4200", "", "Zeichen"},
        {"kartoplan://" + longHost, "", "253"},
        {"http://10.0.0.5:4200", "10.0.0.5:4200", "kartoplan://"},
        {"kartoplan://host:4200/join?x=1", "host:4200", "Pfad"},
        // The scheme is told first, the port after it is still kept.
        {"ftp://host:99999", "host", "kartoplan://"},
    };
    for (const Case& c : cases) {
        // Cuts the trace, as some hosts here are over 250 characters long.
        SCOPED_TRACE(c.text.substr(0, 80));
        const JoinLink link = ParseJoinLink(c.text);
        EXPECT_EQ(link.AddressText(), c.address);
        if (c.problem.empty())
            EXPECT_EQ(link.problem, "");
        else
            EXPECT_NE(link.problem.find(c.problem), std::string::npos) << link.problem;
    }
}

TEST(JoinLink, ALongArgumentIsRefusedWhole) {
    const std::string longest = "kartoplan://host:4200" + std::string(kMaxJoinLinkBytes - 21, ' ');
    EXPECT_EQ(ParseJoinLink(longest).AddressText(), "host:4200");
    for (const std::size_t size : {kMaxJoinLinkBytes + 1, std::size_t{10 * 1024}}) {
        // The same link with more padding is refused, although trimming would leave a good one:
        // the limit applies to the text as it comes in.
        const JoinLink link = ParseJoinLink("kartoplan://host:4200" + std::string(size - 21, ' '));
        EXPECT_EQ(link.AddressText(), "") << size;
        EXPECT_NE(link.problem.find("zu lang"), std::string::npos) << link.problem;
    }
}

TEST(JoinLink, WrittenLinksReadBackTheSame) {
    EXPECT_EQ(FormatJoinLink("10.0.0.5", 4199), "kartoplan://10.0.0.5:4199");
    // A link without a port gets the default 4199 written out, while AddressText leaves it away.
    EXPECT_EQ(ParseJoinLink("host").Link(), "kartoplan://host:4199");
    const JoinLink read = ParseJoinLink(FormatJoinLink("server.lan", 4321));
    EXPECT_EQ(read.host, "server.lan");
    EXPECT_EQ(read.port, 4321);
    EXPECT_EQ(read.problem, "");
    EXPECT_FALSE(read.encrypted);
}

TEST(JoinLink, EncryptedLinksWithAndWithoutFingerprint) {
    // 64 hex digits, 16 and 48. The upper-case form has the same value and must come back in lower
    // case.
    const std::string fingerprint = "0123456789abcdef" + std::string(48, 'e');
    const std::string upper = "0123456789ABCDEF" + std::string(48, 'E');
    struct Case {
        std::string text;
        std::string address;
        bool encrypted;
        std::string fingerprint;
        std::string problem;  // a part of the German text; "" for a good link
    };
    const Case cases[] = {
        {"kartoplans://10.0.0.5:4200", "10.0.0.5:4200", true, "", ""},
        {"KARTOPLANS://host", "host", true, "", ""},
        {"kartoplans://host:4200?fp=" + fingerprint, "host:4200", true, fingerprint, ""},
        {"kartoplans://host:4200/?fp=" + upper, "host:4200", true, fingerprint, ""},
        {" kartoplans://host?fp=" + fingerprint + "\n", "host", true, fingerprint, ""},
        {"kartoplans://host:4200?fp=" + fingerprint.substr(1), "host:4200", true, "", "64"},
        {"kartoplans://host:4200?fp=" + fingerprint + "0", "host:4200", true, "", "64"},
        {"kartoplans://host:4200?fp=" + fingerprint.substr(1) + "g", "host:4200", true, "", "64"},
        {"kartoplans://host:4200?x=1", "host:4200", true, "", "fp="},
        {"kartoplan://host:4200?fp=" + fingerprint, "host:4200", false, "", "kartoplans://"},
        {"host:4200?fp=" + fingerprint, "host:4200", false, "", "kartoplans://"},
        {"kartoplans://host:4200/join?fp=" + fingerprint, "host:4200", true, fingerprint, "Pfad"},
        {"kartoplans://:4200?fp=" + fingerprint, "", true, fingerprint, "keinen Host"},
        {"kartoplanz://host:4200", "host:4200", false, "", "kartoplans://"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        const JoinLink link = ParseJoinLink(c.text);
        EXPECT_EQ(link.AddressText(), c.address);
        EXPECT_EQ(link.encrypted, c.encrypted);
        EXPECT_EQ(link.fingerprint, c.fingerprint);
        if (c.problem.empty())
            EXPECT_EQ(link.problem, "");
        else
            EXPECT_NE(link.problem.find(c.problem), std::string::npos) << link.problem;
    }

    EXPECT_EQ(FormatEncryptedJoinLink("10.0.0.5", 4199, ""), "kartoplans://10.0.0.5:4199");
    const std::string written = FormatEncryptedJoinLink("server.lan", 4321, fingerprint);
    EXPECT_EQ(written, "kartoplans://server.lan:4321?fp=" + fingerprint);
    // The longest link that can be written: 87 characters for scheme, port and fingerprint, plus
    // the longest host. It must stay under the parser's limit, or the program would refuse its own
    // links.
    EXPECT_LT(
        FormatEncryptedJoinLink(std::string(kMaxHostNameBytes, 'a'), 65535, fingerprint).size(),
        kMaxJoinLinkBytes);
    const JoinLink read = ParseJoinLink(written);
    EXPECT_EQ(read.Link(), written);
    EXPECT_EQ(ParseJoinLink("kartoplans://host").Link(), "kartoplans://host:4199");
}

}  // namespace
}  // namespace kartoplan
