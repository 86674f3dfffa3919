#include <gtest/gtest.h>

#include <string>

#include "pictures/transfer_encoding.h"

namespace kartoplan {
namespace {

using namespace std::string_literals;

// A file of `count` times "foo", whose Base64 is as many times "Zm9v".
std::string Foos(std::size_t count) {
    std::string foos;
    for (std::size_t i = 0; i < count; ++i)
        foos += "foo";
    return foos;
}

std::string Zm9vs(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += "Zm9v";
    return text;
}

TEST(TransferEncoding, Base64BothWays) {
    struct Case {
        std::string bytes, text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\0\0\0"s, "AAAA"},
        {"\xfb\xff\xbf", "+/+/"},
        // Longer than one piece of libcrypto's calls, either way.
        {Foos(70000), Zm9vs(70000)},
    };
    for (const Case& c : cases) {
        const std::string shown = c.text.substr(0, 16);
        EXPECT_EQ(EncodeBase64(c.bytes), c.text) << shown;
        EXPECT_EQ(DecodeBase64(c.text, c.bytes.size()), c.bytes) << shown;
    }
}

TEST(TransferEncoding, Base64RefusesAllButItsOneSpelling) {
    const std::string cases[] = {
        "Zg=",           // not a multiple of 4
        "Zg",            // the padding left out
        "Z===",          // one letter is no byte
        "====",          // padding alone
        "Zm9v====",      // padding after a whole group
        "Zg==Zm9v",      // padding before the end
        "Zm=v",          // "=" between letters
        "Zh==",          // a bit set after the last byte
        "Zm9=",          // the same with one "="
        "Zm9v    ",      // blanks after the text
        "    Zm9v",      // blanks before it
        "Zm9v\nZm8",     // a line break inside
        "Zm8=\r\n\r\n",  // line breaks after the padding
        "Zm9-",          // the URL-safe alphabet's letters
        "Zm9_",          // the same
        "Zm9."s,         // a letter of no alphabet
        "Zm9\0"s,        // a NUL
        "Zm9\x80",       // bytes above ASCII
        "Zm9\xff",       // the same
    };
    for (const std::string& text : cases)
        EXPECT_EQ(DecodeBase64(text, 1000), std::nullopt) << text;
}

// Each piece handed to libcrypto must decode whole: it would skip blanks at a piece's ends. A
// whole group spoilt, at the end of the first piece, the start of the second and further on.
TEST(TransferEncoding, Base64RefusesBadGroupsBeyondTheFirstPiece) {
    const std::string text = Zm9vs(70000);
    for (const std::size_t at : {std::size_t{65532}, std::size_t{65536}, std::size_t{200000}}) {
        for (const char bad : {' ', '\n', '=', '*'}) {
            std::string spoilt = text;
            spoilt.replace(at, 4, 4, bad);
            EXPECT_EQ(DecodeBase64(spoilt, 210000), std::nullopt) << at << " " << int{bad};
        }
    }
}

TEST(TransferEncoding, Base64KeepsToTheLargestSize) {
    struct Case {
        std::string text;
        std::size_t maxBytes;
        bool decoded;
    };
    const Case cases[] = {
        {"Zm9vYmFy", 6, true},  {"Zm9vYmFy", 5, false}, {"Zm9vYg==", 4, true},
        {"Zm9vYg==", 3, false}, {"Zm9v", 2, false},     {"", 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeBase64(c.text, c.maxBytes).has_value(), c.decoded)
            << c.text << " " << c.maxBytes;
}

TEST(TransferEncoding, Sha256InLowerCaseHex) {
    struct Case {
        std::string bytes, hex;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sha256Hex(c.bytes), c.hex) << c.bytes.size();
        EXPECT_TRUE(IsSha256Hex(c.hex));
    }
    const std::string hex = Sha256Hex("abc");
    std::string upper = hex;
    upper[0] = 'B';
    for (const std::string& text : {upper, hex.substr(1), hex + "0", "g" + hex.substr(1)})
        EXPECT_FALSE(IsSha256Hex(text)) << text;
}

}  // namespace
}  // namespace kartoplan
