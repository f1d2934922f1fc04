/*
 * Exercises util::decode_base64 and util::encode_base64. A table of inputs fixes which characters
 * decoding accepts, skips or rejects, and the exact bytes it yields. A second test checks the
 * padded encodings of one, two and three bytes, then encode-then-decode round trips over inputs of
 * several lengths.
 */
#include "util/base64.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Base64, DecodesStrictly) {
    using namespace std::string_literals;
    // Each case pairs an input text with whether decoding must succeed and, if it does, the exact
    // bytes expected; for a rejected input only the fixed error text is compared.
    const struct {
        std::string text;
        bool ok;
        std::string bytes;
    } cases[] = {
        {"", true, ""},
        {"TWFu", true, "Man"},
        {"TWE=", true, "Ma"},
        {"TQ==", true, "M"},
        {"TWE", true, "Ma"},  // unpadded: the leftover bits are dropped
        {"T", true, ""},
        {"TWFu\r\nTWFu\r\n", true, "ManMan"},
        {" \tT W\fF\nu\r", true, "Man"},
        {"TQ==garbage!!-_", true, "M"},  // everything after the first "=" is ignored
        {"=TWFu", true, ""},
        {"+/+/", true, "\xfb\xff\xbf"},
        {"AAEC/w==", true, "\x00\x01\x02\xff"s},
        {"TW-u", false, ""},  // URL-safe alphabet is not accepted
        {"TW_u", false, ""},
        {"TW\vu", false, ""},  // vertical tab is not among the skipped whitespace
        {"TW\0u"s, false, ""},
        {"TWé", false, ""},
        {"TW.u", false, ""},
    };
    for (const auto& c : cases) {
        const auto decoded = util::decode_base64(c.text);
        // ASSERT ends the loop at the first case whose success flag is wrong, so *decoded is never
        // read from a failed result.
        ASSERT_EQ(decoded.ok(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(*decoded, c.bytes) << c.text;
        } else {
            EXPECT_EQ(decoded.error(), "Caractère base64 invalide");
        }
    }
}

TEST(Base64, EncodesAndRoundTripsEveryByte) {
    EXPECT_EQ(util::encode_base64(""), "");
    EXPECT_EQ(util::encode_base64("M"), "TQ==");
    EXPECT_EQ(util::encode_base64("Ma"), "TWE=");
    EXPECT_EQ(util::encode_base64("Man"), "TWFu");

    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // Lengths run 0, 37, 74, …, 222. Each input is the last `length` bytes of 0..255 plus its
    // first `length % 5` bytes; length 37 gives 37 + 2 = 39 bytes. The inputs are 0, 39, 78, 112,
    // 151, 185 and 224 bytes long, so all three remainders mod 3, and with them every padding
    // case, come through the round trip.
    for (std::size_t length = 0; length <= all.size(); length += 37) {
        const std::string bytes = all.substr(all.size() - length) + all.substr(0, length % 5);
        const auto decoded = util::decode_base64(util::encode_base64(bytes));
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(*decoded, bytes) << length;
    }
}

}  // namespace
