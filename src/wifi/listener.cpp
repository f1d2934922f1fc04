/*
 * Opens the server's listening socket and chooses the address to announce to collaborators.
 * open_listener walks the ports from port_range, then falls back to a port the system picks, reads
 * back the bound port and switches the socket to non-blocking. detect_local_address asks the route
 * probe about each known target in turn and keeps the first answer that passes
 * usable_local_address.
 */
#include "wifi/listener.hpp"

#include <optional>

#include "platform/network.hpp"
#include "wifi/limits.hpp"

namespace wifi {
namespace {

constexpr const char* k_open_error = "Impossible d'ouvrir le port Wi-Fi local : ";
constexpr const char* k_address_error = "Adresse locale indisponible : ";
constexpr const char* k_socket_error = "Configuration socket impossible : ";

}  // namespace

std::pair<std::uint32_t, std::uint32_t> port_range(std::uint16_t requested_port) {
    const std::uint32_t first = requested_port == 0 ? k_default_port : requested_port;
    const std::uint32_t attempts = static_cast<std::uint32_t>(k_port_attempts);
    // The range is clipped at 65534: 0 gives 47820..47829, 65530 gives 65530..65534, and 65535
    // gives 65535..65534, an empty range, so only the system's choice is tried.
    const std::uint32_t last = first + attempts > 65535 ? 65534 : first + attempts - 1;
    return {first, last};
}

util::Result<OpenedListener> open_listener(const std::string& address, std::uint16_t requested_port) {
    using R = util::Result<OpenedListener>;
    const auto [first, last] = port_range(requested_port);
    std::optional<platform::Socket> socket;
    // A failure on a single port is discarded; only a failure of the system-chosen fallback is
    // reported.
    for (std::uint32_t port = first; port <= last && !socket; ++port) {
        auto attempt = platform::listen_tcp(address, static_cast<std::uint16_t>(port));
        if (attempt) socket = std::move(*attempt);
    }
    if (!socket) {
        auto chosen = platform::listen_tcp(address, 0);
        if (!chosen) return R::failure(k_open_error + chosen.error());
        socket = std::move(*chosen);
    }
    // When the fallback asked for port 0, the system chose the port, so the real number is read
    // back from the socket.
    const auto port = platform::bound_port(*socket);
    if (!port) return R::failure(k_address_error + port.error());
    if (auto mode = platform::set_nonblocking(*socket, true); !mode) return R::failure(k_socket_error + mode.error());
    return OpenedListener{std::move(*socket), *port};
}

bool usable_local_address(std::string_view dotted) {
    std::uint32_t parts[4] = {};
    std::size_t count = 0;
    std::size_t digits = 0;
    for (const char c : dotted) {
        if (c == '.') {
            // Rejects an empty part ("1..2.3") and a fourth dot ("1.2.3.4.5"), so parts[count]
            // never goes past index 3.
            if (digits == 0 || ++count == 4) return false;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 3) {
            parts[count] = parts[count] * 10 + static_cast<std::uint32_t>(c - '0');
            ++digits;
        } else {
            return false;
        }
    }
    if (count != 3 || digits == 0) return false;
    for (const auto part : parts)
        if (part > 255) return false;
    if (parts[0] == 127) return false;
    if (parts[0] == 0 && parts[1] == 0 && parts[2] == 0 && parts[3] == 0) return false;
    if (parts[0] == 169 && parts[1] == 254) return false;
    return true;
}

std::string detect_local_address(const RouteProbe& probe) {
    for (const auto& target : k_probe_targets) {
        const auto local = probe(target.ip, target.port);
        if (local && usable_local_address(*local)) return *local;
    }
    return k_fallback_address;
}

}  // namespace wifi
