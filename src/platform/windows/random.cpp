/*
 * Fills buffers from the system's preferred random generator and aborts the process on failure,
 * since callers get no error to check; a token is 32 such bytes in hex, 64 characters.
 */
#include "platform/random.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "util/hex.hpp"

namespace platform {

std::vector<std::uint8_t> secure_random_bytes(std::size_t count) {
    std::vector<std::uint8_t> out(count);
    std::size_t filled = 0;
    while (filled < count) {
        const ULONG chunk =
            static_cast<ULONG>(std::min<std::size_t>(count - filled, std::numeric_limits<ULONG>::max()));
        if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, out.data() + filled, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
            std::fputs("BCryptGenRandom failed\n", stderr);
            std::abort();
        }
        filled += chunk;
    }
    return out;
}

std::string secure_token_hex() { return util::to_hex(secure_random_bytes(32)); }

}  // namespace platform
