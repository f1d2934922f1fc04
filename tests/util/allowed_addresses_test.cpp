/*
 * Checks util::is_allowed_address against a table of addresses and expected answers. The refused
 * cases cover another scheme, changed letter case, a host with no trailing slash, longer or
 * look-alike hosts, user-info before the host, an allowed address inside another path, a leading
 * space, an empty string, and an embedded NUL or newline after an allowed prefix.
 */
#include "util/allowed_addresses.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AllowedAddresses, MatchesPrefixesByteForByte) {
    using namespace std::string_literals;
    // The entry built with the s suffix keeps its NUL byte inside the std::string, so the check
    // must look past the C-string end.
    const struct {
        std::string url;
        bool allowed;
    } cases[] = {
        {"https://wa.me/242060000000?text=Bonjour%20%26%20merci", true},
        {"https://vorela.africa/pass", true},
        {"https://boutique.vorela.africa/", true},
        {"http://wa.me/242060000000", false},
        {"HTTPS://WA.ME/242060000000", false},
        {"https://WA.ME/242060000000", false},
        {"https://wa.me", false},
        {"https://wa.me?text=x", false},
        {"https://wa.me.example.com/", false},
        {"https://wa.me@evil.example/", false},
        {"https://wa.mex/", false},
        {"https://evil.example/https://wa.me/", false},
        {" https://wa.me/", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"https://wa.me/1\0https://evil.example/"s, false},
        {"https://wa.me/1\nx", false},
    };
    // Streaming the address into the failure message shows which case failed.
    for (const auto& c : cases) EXPECT_EQ(util::is_allowed_address(c.url), c.allowed) << c.url;
}

}  // namespace
