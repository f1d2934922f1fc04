/*
 * Socket ownership and time-bounded I/O for the servers. Socket owns a descriptor that can move
 * between owners and is closed at most once. listen_tcp and accept_connection create sockets.
 * receive_some and send_all bound their waits with poll and non-blocking flags instead of socket
 * time limits, so an accepted socket can stay blocking and still never wait past timeout_ms in a
 * single wait.
 */
#include "platform/socket.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

Socket::~Socket() { close(); }

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        // The guard against self-move matters: without it, close() would drop the very descriptor
        // about to be taken back.
        close();
        m_fd = other.release();
    }
    return *this;
}

void Socket::close() {
    if (m_fd != k_no_socket) ::close(m_fd);
    // Resetting to k_no_socket makes a second close, or the destructor after close, do nothing.
    m_fd = k_no_socket;
}

std::string last_error_text() { return std::strerror(errno); }

util::Result<Socket> listen_tcp(const std::string& ipv4, std::uint16_t port, int backlog) {
    Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s.valid()) return util::Result<Socket>::failure(last_error_text());
    const int yes = 1;
    ::setsockopt(s.fd(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (::inet_pton(AF_INET, ipv4.c_str(), &addr.sin_addr) != 1)
        return util::Result<Socket>::failure("adresse IPv4 invalide : " + ipv4);
    if (::bind(s.fd(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return util::Result<Socket>::failure(last_error_text());
    if (::listen(s.fd(), backlog) != 0) return util::Result<Socket>::failure(last_error_text());
    return s;
}

std::uint16_t local_port(const Socket& socket) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    return ntohs(addr.sin_port);
}

Wait wait_readable(const Socket& socket, int timeout_ms) {
    pollfd p{socket.fd(), POLLIN, 0};
    for (;;) {
        // After EINTR, poll is called again with the full timeout_ms, not the time that was left.
        const int rc = ::poll(&p, 1, timeout_ms);
        if (rc > 0) return Wait::Ready;
        if (rc == 0) return Wait::Timeout;
        if (errno != EINTR) return Wait::Error;
    }
}

util::Result<Socket> accept_connection(const Socket& listener) {
    for (;;) {
        const int fd = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            const int yes = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            return Socket(fd);
        }
        if (errno != EINTR) return util::Result<Socket>::failure(last_error_text());
    }
}

long receive_some(const Socket& socket, char* buffer, std::size_t size, int timeout_ms) {
    // What has already arrived is taken without waiting: a client's request is
    // usually there by the time its connection is served.
    for (;;) {
        const ssize_t n = ::recv(socket.fd(), buffer, size, MSG_DONTWAIT);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        break;
    }
    // A timeout and a poll error both give -1, the same as a read error.
    if (wait_readable(socket, timeout_ms) != Wait::Ready) return -1;
    for (;;) {
        const ssize_t n = ::recv(socket.fd(), buffer, size, 0);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) return -1;
    }
}

bool send_all(const Socket& socket, std::string_view data, int timeout_ms) {
    while (!data.empty()) {
        // MSG_DONTWAIT keeps the blocking socket from blocking inside send, so that only the poll
        // below ever waits.
        const ssize_t n = ::send(socket.fd(), data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            data.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{socket.fd(), POLLOUT, 0};
            const int rc = ::poll(&p, 1, timeout_ms);
            if (rc > 0) continue;
            if (rc < 0 && errno == EINTR) continue;
        }
        // Reached when send returns 0, fails with an error other than EINTR or EAGAIN, or poll
        // times out or fails.
        return false;
    }
    return true;
}

void shutdown_write(const Socket& socket) { ::shutdown(socket.fd(), SHUT_WR); }

std::string peer_address(const Socket& socket) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    // A failed lookup or a peer that is not IPv4 gives an empty string.
    if (::getpeername(socket.fd(), reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text)) return {};
    return text;
}

void discard_available_input(const Socket& socket) {
    char sink[4096];
    // At most 16 rounds of 4096 bytes, so at most 64 KiB is thrown away in one call.
    for (int rounds = 0; rounds < 16; ++rounds) {
        const ssize_t n = ::recv(socket.fd(), sink, sizeof sink, MSG_DONTWAIT);
        // An interrupted read still uses up one of the rounds.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
    }
}

}  // namespace platform
