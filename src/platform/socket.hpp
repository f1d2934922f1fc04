#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace platform {

// The system's handle of a socket: a descriptor on POSIX systems, a SOCKET
// (an unsigned pointer-sized handle) on Windows.
#ifdef _WIN32
using NativeSocket = std::uintptr_t;
inline constexpr NativeSocket k_no_socket = ~NativeSocket(0);
#else
using NativeSocket = int;
inline constexpr NativeSocket k_no_socket = -1;
#endif

// An owned socket, closed on destruction.
class Socket {
  public:
    Socket() = default;
    explicit Socket(NativeSocket fd) : m_fd(fd) {}
    ~Socket();
    Socket(Socket&& other) noexcept : m_fd(other.release()) {}
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool valid() const { return m_fd != k_no_socket; }
    NativeSocket fd() const { return m_fd; }
    NativeSocket release() {
        const NativeSocket fd = m_fd;
        m_fd = k_no_socket;
        return fd;
    }
    void close();

  private:
    NativeSocket m_fd = k_no_socket;
};

// The description of the last failed system call (errno, or the last socket
// error on Windows), in the system's words.
std::string last_error_text();

// A TCP listener on an IPv4 address ("127.0.0.1", "0.0.0.0"); port 0 lets the
// system choose.
util::Result<Socket> listen_tcp(const std::string& ipv4, std::uint16_t port, int backlog = 128);

// The local port a socket is bound to, 0 when unknown.
std::uint16_t local_port(const Socket& socket);

enum class Wait { Ready, Timeout, Error };

// Waits until the socket can be read (or accepted from) for at most timeout_ms.
Wait wait_readable(const Socket& socket, int timeout_ms);

// Accepts one pending connection; the new socket is blocking.
util::Result<Socket> accept_connection(const Socket& listener);

// Reads what is available, waiting at most timeout_ms for the first byte.
// Returns the byte count, 0 when the peer closed, -1 on error or time-out.
long receive_some(const Socket& socket, char* buffer, std::size_t size, int timeout_ms);

// Writes everything, waiting at most timeout_ms each time the peer is slow.
bool send_all(const Socket& socket, std::string_view data, int timeout_ms);

// The peer's IPv4 address in dotted form; empty when unknown.
std::string peer_address(const Socket& socket);

// Reads and throws away whatever input has already arrived, without waiting.
void discard_available_input(const Socket& socket);

// Ends our direction of a connection so that the peer sees the end of the answer.
void shutdown_write(const Socket& socket);

}  // namespace platform
