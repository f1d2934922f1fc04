/*
 * Socket operations on open sockets: blocking mode and time limits, a non-blocking accept that
 * tells "nothing yet" from a real fault, single and looped reads and writes, a draining close, and
 * a probe asking which local IPv4 address routes to a host. Each function casts the Socket's
 * descriptor to a Winsock SOCKET and reports failures as text from last_error_text.
 */
#include "platform/network.hpp"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>

#include "platform/windows/winsock.hpp"

namespace platform {
namespace {

SOCKET native(const Socket& socket) { return static_cast<SOCKET>(socket.fd()); }

}  // namespace

util::Status set_nonblocking(const Socket& socket, bool nonblocking) {
    u_long mode = nonblocking ? 1 : 0;
    if (::ioctlsocket(native(socket), FIONBIO, &mode) != 0) return util::Status::failure(last_error_text());
    return util::success();
}

util::Status set_io_timeouts(const Socket& socket, int timeout_ms) {
    // One limit in milliseconds applies to both reads and writes; for Winsock, 0 means no limit.
    const DWORD limit = static_cast<DWORD>(timeout_ms);
    if (::setsockopt(native(socket), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit) !=
            0 ||
        ::setsockopt(native(socket), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit) != 0)
        return util::Status::failure(last_error_text());
    return util::success();
}

util::Result<std::uint16_t> bound_port(const Socket& socket) {
    sockaddr_in addr{};
    int len = sizeof addr;
    if (::getsockname(native(socket), reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return util::Result<std::uint16_t>::failure(last_error_text());
    // sin_port is in network byte order: bytes 0x1F 0x90 give 8080.
    return static_cast<std::uint16_t>(ntohs(addr.sin_port));
}

AcceptStatus try_accept(const Socket& listener, Socket& connection) {
    const SOCKET fd = ::accept(native(listener), nullptr, nullptr);
    if (fd != INVALID_SOCKET) {
        // The new Socket owns the descriptor and closes it when replaced or destroyed.
        connection = Socket(static_cast<NativeSocket>(fd));
        // Accepted sockets inherit the listener's non-blocking mode on Windows.
        u_long blocking = 0;
        ::ioctlsocket(fd, FIONBIO, &blocking);
        return AcceptStatus::Accepted;
    }
    const int error = ::WSAGetLastError();
    // WSAEWOULDBLOCK is what a non-blocking listener with an empty queue answers; the caller just
    // polls again.
    if (error == WSAEWOULDBLOCK || error == WSAEINTR) return AcceptStatus::NoneWaiting;
    // The peer gave up before we took its connection: nothing is wrong with the listener.
    if (error == WSAECONNRESET) return AcceptStatus::NoneWaiting;
    return AcceptStatus::Failed;
}

long receive_once(const Socket& connection, char* buffer, std::size_t size) {
    // recv takes an int length, so a request above 1 GiB is cut to 2^30 bytes; 0 means the peer
    // closed, -1 any error or timeout.
    const int chunk = static_cast<int>(std::min<std::size_t>(size, 1u << 30));
    const int n = ::recv(native(connection), buffer, chunk, 0);
    return n >= 0 ? static_cast<long>(n) : -1;
}

bool send_both(const Socket& connection, std::string_view first, std::string_view second) {
    std::string_view parts[2] = {first, second};
    for (std::string_view part : parts) {
        while (!part.empty()) {
            // At most 1 MiB per call; a partial send leaves the rest of part for the next turn of
            // the loop.
            const int chunk = static_cast<int>(std::min<std::size_t>(part.size(), 1u << 20));
            const int n = ::send(native(connection), part.data(), chunk, 0);
            if (n <= 0) return false;  // gone, or blocked past the write time limit
            part.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    return true;
}

void close_after_draining(Socket& connection, int max_ms) {
    ::shutdown(native(connection), SD_SEND);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
    char sink[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // With max_ms 2000, each poll waits only for what is left of the 2000 ms; a quiet poll,
        // end of stream or error ends the loop sooner.
        if (left.count() <= 0) break;
        WSAPOLLFD p{};
        p.fd = native(connection);
        p.events = POLLRDNORM;
        if (::WSAPoll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        const int n = ::recv(native(connection), sink, sizeof sink, 0);
        if (n <= 0) break;
    }
    connection.close();
}

util::Result<std::string> udp_route_source(const std::string& ip, std::uint16_t port) {
    using R = util::Result<std::string>;
    windows::ensure_winsock();
    Socket probe(static_cast<NativeSocket>(
        ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT)));
    if (!probe.valid()) return R::failure(last_error_text());
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = 0;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(native(probe), reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) return R::failure(last_error_text());
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    // Only dotted-quad IPv4 text is accepted.
    if (::inet_pton(AF_INET, ip.c_str(), &target.sin_addr) != 1) return R::failure("adresse IPv4 invalide : " + ip);
    if (::connect(native(probe), reinterpret_cast<sockaddr*>(&target), sizeof target) != 0)
        return R::failure(last_error_text());
    sockaddr_in local{};
    int len = sizeof local;
    if (::getsockname(native(probe), reinterpret_cast<sockaddr*>(&local), &len) != 0)
        return R::failure(last_error_text());
    if (local.sin_family != AF_INET) return R::failure("adresse locale non IPv4");
    char text[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text)) return R::failure(last_error_text());
    return std::string(text);
}

}  // namespace platform
