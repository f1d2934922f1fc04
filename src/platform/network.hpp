#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/socket.hpp"
#include "util/result.hpp"

namespace platform {

// Switches a socket between blocking and non-blocking mode.
util::Status set_nonblocking(const Socket& socket, bool nonblocking);

// Read and write time limits of blocking calls on a connection.
util::Status set_io_timeouts(const Socket& socket, int timeout_ms);

// The port a socket is bound to, or the system's description of why it is unknown.
util::Result<std::uint16_t> bound_port(const Socket& socket);

enum class AcceptStatus { Accepted, NoneWaiting, Failed };

// One accept on a non-blocking listener. The accepted connection is blocking.
AcceptStatus try_accept(const Socket& listener, Socket& connection);

// One blocking read bounded by the connection's read time limit.
// Returns the byte count, 0 when the peer closed, -1 on error or time-out.
long receive_once(const Socket& connection, char* buffer, std::size_t size);

// Writes `first` then `second` in full, bounded by the connection's write time
// limit. False when the peer is gone or too slow.
bool send_both(const Socket& connection, std::string_view first, std::string_view second);

// Closes a connection whose peer may still be sending: ends our direction so
// that the peer sees the whole answer, discards what it still sends for at
// most max_ms, then closes. Closing with unread input would reset the
// connection and could destroy the answer in flight.
void close_after_draining(Socket& connection, int max_ms);

// The local IPv4 address that a UDP socket bound to 0.0.0.0:0 gets once
// "connected" to ip:port. Connecting a UDP socket only selects the outgoing
// interface: no packet is sent.
util::Result<std::string> udp_route_source(const std::string& ip, std::uint16_t port);

}  // namespace platform
