/*
 * Converts bytes to standard padded base64 and back, with both directions driven by one alphabet.
 * Encoding indexes the alphabet with 6-bit groups. Decoding uses a 256-entry table, built from the
 * alphabet at compile time, that maps each byte to its 6-bit value, to a skip mark for whitespace,
 * or to an invalid mark; it gathers bits and writes out a byte whenever eight are ready.
 */
#include "util/base64.hpp"

#include <array>
#include <cstdint>

namespace util {
namespace {

constexpr std::string_view k_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::int8_t k_skip = -2;
constexpr std::int8_t k_invalid = -1;

// Every byte starts out invalid. The alphabet's bytes then get their positions 0 to 63, and the
// five whitespace bytes get the skip mark. Both marks are negative, so neither can be mistaken for
// a 6-bit value.
constexpr std::array<std::int8_t, 256> make_decode_table() {
    std::array<std::int8_t, 256> table{};
    for (auto& v : table) v = k_invalid;
    for (std::size_t i = 0; i < k_alphabet.size(); ++i)
        table[static_cast<unsigned char>(k_alphabet[i])] = static_cast<std::int8_t>(i);
    for (const char c : {' ', '\t', '\n', '\f', '\r'}) table[static_cast<unsigned char>(c)] = k_skip;
    return table;
}

constexpr auto k_decode = make_decode_table();

}  // namespace

std::string encode_base64(std::string_view bytes) {
    std::string out;
    // Each started group of three bytes gives four characters, so 4 input bytes reserve (4 + 2) /
    // 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16 |
                                static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += k_alphabet[n >> 18 & 63];
        out += k_alphabet[n >> 12 & 63];
        out += k_alphabet[n >> 6 & 63];
        out += k_alphabet[n & 63];
    }
    // One or two bytes are left over. They are shifted into the top of a 24-bit group and padded.
    // For example, the single byte "M" gives "TQ==", while two bytes give three characters and one
    // "=".
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += k_alphabet[n >> 18 & 63];
        out += k_alphabet[n >> 12 & 63];
        out += rest == 2 ? k_alphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

Result<std::string> decode_base64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=') break;
        const std::int8_t v = k_decode[static_cast<unsigned char>(c)];
        if (v == k_skip) continue;
        if (v == k_invalid) return Result<std::string>::failure(k_invalid_base64_message);
        // At most 13 bits are ever pending (fewer than 8 plus 6), so the 24-bit mask only keeps
        // the shifts from growing. For example, "TQ" gives 19 then 16, so bits = 1232 and count =
        // 12. It writes out 1232 >> 4 = 77 ("M") and leaves 4 bits, which are dropped.
        bits = (bits << 6 | static_cast<std::uint32_t>(v)) & 0xFFFFFF;
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count & 0xFF);
        }
    }
    // Text made only of whitespace, or one that starts with "=", decodes successfully to an empty
    // string.
    return out;
}

}  // namespace util
