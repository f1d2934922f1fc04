/*
 * The Winsock side of the Socket wrapper and the server's connection calls: a one-time Winsock
 * start, an exclusive listener, accept, bounded waits, whole-buffer sends, the peer's address and
 * a discard of pending input that never blocks. A Socket owns its descriptor and closes it on
 * destruction or assignment; listen_tcp starts Winsock before making its socket. Failures are
 * described by last_error_text, which names a few common socket errors the system leaves
 * undescribed.
 */
#include "platform/socket.hpp"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/windows/text.hpp"
#include "platform/windows/winsock.hpp"

namespace platform {

namespace windows {

void ensure_winsock() {
    // call_once runs WSAStartup once even when several threads arrive first together; no socket
    // call can work without it, hence the abort.
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data;
        if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) {
            std::fputs("WSAStartup failed\n", stderr);
            std::abort();
        }
    });
}

}  // namespace windows

Socket::~Socket() { close(); }

// Without the check, moving a socket into itself would close its own descriptor.
Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = other.release();
    }
    return *this;
}

void Socket::close() {
    if (m_fd != k_no_socket) ::closesocket(static_cast<SOCKET>(m_fd));
    // Resetting makes a second close, or the destructor after close, do nothing.
    m_fd = k_no_socket;
}

std::string last_error_text() {
    const int code = ::WSAGetLastError();
    std::string text = windows::error_text(static_cast<unsigned long>(code));
    // Some systems carry no description of the socket errors: name the usual ones.
    if (text.rfind("erreur système", 0) == 0) {
        if (code == WSAEADDRINUSE)
            text = "adresse déjà utilisée par un autre programme (" + text + ")";
        else if (code == WSAEACCES)
            text = "accès refusé (" + text + ")";
        else if (code == WSAEADDRNOTAVAIL)
            text = "adresse indisponible (" + text + ")";
    }
    return text;
}

util::Result<Socket> listen_tcp(const std::string& ipv4, std::uint16_t port, int backlog) {
    windows::ensure_winsock();
    // WSA_FLAG_NO_HANDLE_INHERIT keeps child processes from inheriting the socket.
    Socket s(
        ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT));
    if (!s.valid()) return util::Result<Socket>::failure(last_error_text());
    // Windows lets a socket with SO_REUSEADDR take a port that another program
    // is listening on. Exclusive use makes a busy port fail to bind instead.
    const BOOL yes = TRUE;
    ::setsockopt(static_cast<SOCKET>(s.fd()), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
                 sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    // Each early return destroys s, which closes the socket.
    if (::inet_pton(AF_INET, ipv4.c_str(), &addr.sin_addr) != 1)
        return util::Result<Socket>::failure("adresse IPv4 invalide : " + ipv4);
    if (::bind(static_cast<SOCKET>(s.fd()), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return util::Result<Socket>::failure(last_error_text());
    if (::listen(static_cast<SOCKET>(s.fd()), backlog) != 0) return util::Result<Socket>::failure(last_error_text());
    return s;
}

std::uint16_t local_port(const Socket& socket) {
    sockaddr_in addr{};
    int len = sizeof addr;
    // 0 on failure, a port no bound socket has.
    if (::getsockname(static_cast<SOCKET>(socket.fd()), reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    return ntohs(addr.sin_port);
}

Wait wait_readable(const Socket& socket, int timeout_ms) {
    WSAPOLLFD p{};
    p.fd = static_cast<SOCKET>(socket.fd());
    p.events = POLLRDNORM;
    // A negative timeout waits without limit; any event counts as ready, a hangup or error
    // included, so the following recv is what reveals it.
    const int rc = ::WSAPoll(&p, 1, timeout_ms);
    if (rc > 0) return Wait::Ready;
    if (rc == 0) return Wait::Timeout;
    return Wait::Error;
}

util::Result<Socket> accept_connection(const Socket& listener) {
    const SOCKET fd = ::accept(static_cast<SOCKET>(listener.fd()), nullptr, nullptr);
    if (fd == INVALID_SOCKET) return util::Result<Socket>::failure(last_error_text());
    Socket connection(static_cast<NativeSocket>(fd));
    // A socket accepted from a non-blocking listener is non-blocking on Windows.
    u_long blocking = 0;
    ::ioctlsocket(fd, FIONBIO, &blocking);
    const BOOL yes = TRUE;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes), sizeof yes);
    return connection;
}

long receive_some(const Socket& socket, char* buffer, std::size_t size, int timeout_ms) {
    // A timeout, a poll error and a failed recv all give -1; 0 means the peer closed.
    if (wait_readable(socket, timeout_ms) != Wait::Ready) return -1;
    const int chunk = static_cast<int>(std::min<std::size_t>(size, 1u << 30));
    const int n = ::recv(static_cast<SOCKET>(socket.fd()), buffer, chunk, 0);
    return n >= 0 ? static_cast<long>(n) : -1;
}

bool send_all(const Socket& socket, std::string_view data, int timeout_ms) {
    const SOCKET fd = static_cast<SOCKET>(socket.fd());
    const DWORD limit = static_cast<DWORD>(timeout_ms);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
    while (!data.empty()) {
        const int chunk = static_cast<int>(std::min<std::size_t>(data.size(), 1u << 20));
        const int n = ::send(fd, data.data(), chunk, 0);
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void shutdown_write(const Socket& socket) { ::shutdown(static_cast<SOCKET>(socket.fd()), SD_SEND); }

std::string peer_address(const Socket& socket) {
    sockaddr_in addr{};
    int len = sizeof addr;
    if (::getpeername(static_cast<SOCKET>(socket.fd()), reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        addr.sin_family != AF_INET)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    // An address that is not IPv4, or an unconnected socket, gives an empty string.
    if (!::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text)) return {};
    return text;
}

// Winsock has no "don't wait" flag for one recv: ask how much has arrived
// (FIONREAD) and read only that much, so the call never blocks.
void discard_available_input(const Socket& socket) {
    const SOCKET fd = static_cast<SOCKET>(socket.fd());
    char sink[4096];
    // At most 16 rounds of up to 4096 bytes, 64 KiB in all, so a peer sending without pause cannot
    // keep the caller here.
    for (int rounds = 0; rounds < 16; ++rounds) {
        u_long available = 0;
        if (::ioctlsocket(fd, FIONREAD, &available) != 0 || available == 0) return;
        const int chunk = static_cast<int>(std::min<u_long>(available, sizeof sink));
        if (::recv(fd, sink, chunk, 0) <= 0) return;
    }
}

}  // namespace platform
