#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Bytes from the system's secure random source (getrandom). Aborts the process
// if the source is unavailable: a predictable token is never acceptable.
std::vector<std::uint8_t> secure_random_bytes(std::size_t count);

// 32 secure random bytes as 64 lower-case hex digits.
std::string secure_token_hex();

}  // namespace platform
