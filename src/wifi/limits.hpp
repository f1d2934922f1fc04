#pragma once

#include <cstddef>
#include <cstdint>

namespace wifi {

// Every limit and timing of the local-network server, in one place.
inline constexpr std::uint16_t k_default_port = 47820;
inline constexpr int k_port_attempts = 10;
inline constexpr const char* k_listen_address = "0.0.0.0";
inline constexpr const char* k_fallback_address = "127.0.0.1";

inline constexpr int k_accept_idle_pause_ms = 30;
inline constexpr int k_accept_error_pause_ms = 60;
inline constexpr int k_io_timeout_ms = 5000;
inline constexpr std::size_t k_read_chunk_bytes = 4096;
inline constexpr std::size_t k_max_head_bytes = 65'535;
inline constexpr std::size_t k_max_body_bytes = 4'194'304;
// How long a connection with unread input is drained before it is closed.
inline constexpr int k_drain_ms = 1000;

inline constexpr std::int64_t k_session_idle_ms = 300'000;
inline constexpr std::int64_t k_session_lifetime_ms = 86'400'000;
inline constexpr std::size_t k_applied_op_window = 1000;
inline constexpr std::size_t k_device_label_scalars = 80;

// Sign-in throttling: after k_login_failure_limit failures within the window,
// the identifier is refused for the lock time.
inline constexpr int k_login_failure_limit = 5;
inline constexpr std::int64_t k_login_failure_window_ms = 15 * 60'000;
inline constexpr std::int64_t k_login_lock_ms = 3 * 60'000;

}  // namespace wifi
