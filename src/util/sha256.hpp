#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace util {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 (FIPS 180-4) of a byte string.
Sha256Digest sha256(std::span<const std::uint8_t> data);
inline Sha256Digest sha256(std::string_view text) {
    return sha256({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// HMAC-SHA-256 (RFC 2104) of a message under a key.
Sha256Digest hmac_sha256(std::span<const std::uint8_t> key, std::string_view message);

}  // namespace util
