// An HTTP load client whose connections come from several loopback addresses.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct LoadFigures {
    double per_second = 0;  // answers 200 per second
    long ok = 0;
    long other = 0;   // answers with another status (503 when the server is full)
    long failed = 0;  // connections refused, reset or closed without an answer
};

/**
 * Sends "GET path" with "Connection: close" to 127.0.0.1:port for `seconds`,
 * over `connections` connections kept busy, each from one of `addresses`
 * source addresses (127.0.0.2, 127.0.0.3 …).
 */
LoadFigures run_load(std::uint16_t port, const std::string& path, double seconds, int connections, int addresses);

}  // namespace bench
