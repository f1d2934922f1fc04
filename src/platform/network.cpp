/*
 * Thin POSIX wrappers for serving connections. A non-blocking listener is polled with try_accept,
 * and each accepted connection is blocking. Its waits are bounded only by the limits
 * set_io_timeouts puts on it; it is read with receive_once, answered with send_both and ended with
 * close_after_draining. The loops around interruptible calls retry on EINTR, and failures carry
 * the system's text from last_error_text. udp_route_source stands apart: it asks the routing table
 * which local IPv4 address would reach a given host.
 */
#include "platform/network.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform {

util::Status set_nonblocking(const Socket& socket, bool nonblocking) {
    // The current flags are read first so that only O_NONBLOCK changes and every other flag stays
    // as it was.
    const int flags = ::fcntl(socket.fd(), F_GETFL, 0);
    if (flags < 0) return util::Status::failure(last_error_text());
    const int wanted = nonblocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    // When the flag already has the wanted value, no F_SETFL call is made at all.
    if (wanted != flags && ::fcntl(socket.fd(), F_SETFL, wanted) != 0) return util::Status::failure(last_error_text());
    return util::success();
}

util::Status set_io_timeouts(const Socket& socket, int timeout_ms) {
    timeval tv{};
    // Example: 2500 ms gives tv_sec 2 and tv_usec 500000. A timeout of 0 sets a zero limit, which
    // the system treats as no limit at all.
    tv.tv_sec = timeout_ms / 1000;
    tv.tv_usec = (timeout_ms % 1000) * 1000;
    if (::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0 ||
        ::setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0)
        return util::Status::failure(last_error_text());
    return util::success();
}

util::Result<std::uint16_t> bound_port(const Socket& socket) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    // The address is read as sockaddr_in, so only IPv4 sockets give a meaningful port.
    if (::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return util::Result<std::uint16_t>::failure(last_error_text());
    return static_cast<std::uint16_t>(ntohs(addr.sin_port));
}

AcceptStatus try_accept(const Socket& listener, Socket& connection) {
    for (;;) {
        // Without SOCK_NONBLOCK the new socket is blocking, whatever the listener's mode.
        const int fd = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
        // The accepted socket's ownership moves into `connection`, which closes any socket it held
        // before.
        if (fd >= 0) {
            connection = Socket(fd);
            return AcceptStatus::Accepted;
        }
        // A signal that interrupts accept4 is not a failure, so the call is simply repeated.
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return AcceptStatus::NoneWaiting;
        // The peer gave up before we took its connection: nothing is wrong with the listener.
        if (errno == ECONNABORTED || errno == EPROTO) return AcceptStatus::NoneWaiting;
        // Any other error, for example running out of descriptors, is reported as a failure of the
        // listener.
        return AcceptStatus::Failed;
    }
}

long receive_once(const Socket& connection, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::recv(connection.fd(), buffer, size, 0);
        if (n >= 0) return static_cast<long>(n);
        // When the read time limit runs out, recv fails with EAGAIN, which lands here and gives -1
        // just like any other error.
        if (errno != EINTR) return -1;
    }
}

bool send_both(const Socket& connection, std::string_view first, std::string_view second) {
    // Both pieces go in one scatter write, so a header and its body can leave in a single call
    // without being copied together first.
    iovec parts[2] = {{const_cast<char*>(first.data()), first.size()},
                      {const_cast<char*>(second.data()), second.size()}};
    // An empty first piece is skipped at once.
    int index = first.empty() ? 1 : 0;
    while (index < 2) {
        if (parts[index].iov_len == 0) {
            ++index;
            continue;
        }
        msghdr message{};
        message.msg_iov = &parts[index];
        // Only the parts from `index` on are passed. A partly sent part has its start moved
        // forward, so nothing is written twice.
        message.msg_iovlen = static_cast<std::size_t>(2 - index);
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // which would end the process.
        const ssize_t n = ::sendmsg(connection.fd(), &message, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;  // gone, or blocked past the write time limit
        }
        std::size_t sent = static_cast<std::size_t>(n);
        // Example: first is 10 bytes, second is 100, and sendmsg sends 25. The first part is used
        // up (15 left over), index becomes 1, and the second part then starts 15 bytes in with 85
        // bytes left.
        while (index < 2 && sent >= parts[index].iov_len) {
            sent -= parts[index].iov_len;
            parts[index].iov_len = 0;
            ++index;
        }
        if (index < 2) {
            parts[index].iov_base = static_cast<char*>(parts[index].iov_base) + sent;
            parts[index].iov_len -= sent;
        }
    }
    return true;
}

void close_after_draining(Socket& connection, int max_ms) {
    ::shutdown(connection.fd(), SHUT_WR);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
    char sink[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{connection.fd(), POLLIN, 0};
        // Each poll waits only for what is left until the single deadline, so many small arrivals
        // cannot stretch the total past max_ms.
        const int rc = ::poll(&p, 1, static_cast<int>(left.count()));
        if (rc < 0 && errno == EINTR) continue;
        if (rc <= 0) break;
        // MSG_DONTWAIT keeps a wake-up with no data from blocking this read.
        const ssize_t n = ::recv(connection.fd(), sink, sizeof sink, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        // A count of 0 means the peer has closed its side, so there is nothing left to drain.
        if (n <= 0) break;
    }
    // The connection is closed on every path, whether the deadline passed, the peer closed, or an
    // error occurred.
    connection.close();
}

util::Result<std::string> udp_route_source(const std::string& ip, std::uint16_t port) {
    using R = util::Result<std::string>;
    Socket probe(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!probe.valid()) return R::failure(last_error_text());
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = 0;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    // Binding to the wildcard address with port 0 leaves the choice of source address to connect,
    // which picks it from the route to the target.
    if (::bind(probe.fd(), reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) return R::failure(last_error_text());
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    if (::inet_pton(AF_INET, ip.c_str(), &target.sin_addr) != 1) return R::failure("adresse IPv4 invalide : " + ip);
    if (::connect(probe.fd(), reinterpret_cast<sockaddr*>(&target), sizeof target) != 0)
        return R::failure(last_error_text());
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (::getsockname(probe.fd(), reinterpret_cast<sockaddr*>(&local), &len) != 0) return R::failure(last_error_text());
    // The address is read back and checked to be IPv4 before it is turned into dotted text.
    if (local.sin_family != AF_INET) return R::failure("adresse locale non IPv4");
    char text[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text)) return R::failure(last_error_text());
    return std::string(text);
}

}  // namespace platform
