#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/socket.hpp"
#include "util/result.hpp"

namespace wifi {

struct OpenedListener {
    platform::Socket socket;  // non-blocking
    std::uint16_t port = 0;
};

// Opens the listener on `address`: the requested port (0 means 47820) and the
// nine after it, then a port chosen by the system. Errors are the French
// texts the start command answers.
util::Result<OpenedListener> open_listener(const std::string& address, std::uint16_t requested_port);

// The ports tried before the system chooses one: first and last, inclusive.
// Empty (first > last) when none is tried.
std::pair<std::uint32_t, std::uint32_t> port_range(std::uint16_t requested_port);

// Asks which local address would be used to reach ip:port.
using RouteProbe = std::function<util::Result<std::string>(const std::string& ip, std::uint16_t port)>;

struct ProbeTarget {
    const char* ip;
    std::uint16_t port;
};
inline constexpr std::array<ProbeTarget, 7> k_probe_targets = {{
    {"192.168.1.1", 80},
    {"192.168.0.1", 80},
    {"192.168.137.1", 80},
    {"192.168.43.1", 80},
    {"10.0.0.1", 80},
    {"172.16.0.1", 80},
    {"8.8.8.8", 80},
}};

// An address collaborators can reach: dotted IPv4, not 127.x.x.x, not
// 0.0.0.0, not link-local 169.254.x.x.
bool usable_local_address(std::string_view dotted);

// The first usable answer of the probe over k_probe_targets, else "127.0.0.1".
std::string detect_local_address(const RouteProbe& probe);

}  // namespace wifi
