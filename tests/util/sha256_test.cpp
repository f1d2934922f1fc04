/*
 * Checks util::sha256 and util::hmac_sha256 against fixed known-answer digests, comparing the
 * lowercase hex text that util::to_hex gives for each result.
 */
#include "util/sha256.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/hex.hpp"

namespace {

TEST(Sha256, KnownDigests) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    // Failure output streams the input length rather than the input, which still tells the
    // 1000-byte case apart from the short ones.
    for (const auto& c : cases) EXPECT_EQ(util::to_hex(util::sha256(c.input)), c.digest) << c.input.size();
}

TEST(Sha256, HmacRfc4231) {
    // A 20-byte key is shorter than the 64-byte SHA-256 block, so HMAC pads it directly.
    const std::vector<std::uint8_t> key(20, 0x0b);
    EXPECT_EQ(util::to_hex(util::hmac_sha256(key, "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    // At 131 bytes the key is longer than the 64-byte block, so HMAC must hash the key first, as
    // the message text itself says.
    const std::vector<std::uint8_t> long_key(131, 0xaa);
    EXPECT_EQ(util::to_hex(util::hmac_sha256(long_key, "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

}  // namespace
