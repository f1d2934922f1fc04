/*
 * Fills buffers from getrandom, retrying after signals and short reads, and turns 32 such bytes
 * into a hex token.
 */
#include "platform/random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "util/hex.hpp"

namespace platform {

std::vector<std::uint8_t> secure_random_bytes(std::size_t count) {
    std::vector<std::uint8_t> out(count);
    std::size_t filled = 0;
    while (filled < count) {
        // Flags 0 makes getrandom block until the system's pool has been seeded.
        const ssize_t n = getrandom(out.data() + filled, count - filled, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::fputs("getrandom failed\n", stderr);
            std::abort();
        }
        // A single call may return fewer bytes than asked for, so the loop continues until the
        // buffer is full.
        filled += static_cast<std::size_t>(n);
    }
    return out;
}

std::string secure_token_hex() { return util::to_hex(secure_random_bytes(32)); }

}  // namespace platform
