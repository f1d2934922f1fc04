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

// A device on the Wi-Fi may be hostile: what one connection, one address and
// all of them together can hold is bounded, as mature servers do it.
// The whole request head must arrive within this time (then 408).
inline constexpr int k_head_deadline_ms = 10'000;
// The body gets this much time plus one second per k_min_body_rate bytes.
inline constexpr int k_body_grace_ms = 10'000;
inline constexpr std::size_t k_min_body_rate = 16 * 1024;
// Connections served at once, from one peer address and in all (then 503).
inline constexpr std::size_t k_max_connections_per_peer = 16;
inline constexpr std::size_t k_max_connections = 256;
inline constexpr int k_busy_retry_after_s = 5;
// An answer this small fits the system's send buffer of a fresh connection.
inline constexpr std::size_t k_small_answer_bytes = 16 * 1024;
// Pause after a failed accept (descriptors exhausted…), doubled up to the maximum.
inline constexpr int k_accept_backoff_max_ms = 1000;

inline constexpr std::int64_t k_session_idle_ms = 300'000;
inline constexpr std::int64_t k_session_lifetime_ms = 86'400'000;
inline constexpr std::size_t k_applied_op_window = 1000;
inline constexpr std::size_t k_max_op_uuid_bytes = 128;
// Accepted changes waiting for the main device's pull (then 503).
inline constexpr std::size_t k_max_pending_changes = 1000;
inline constexpr std::size_t k_max_pending_bytes = 16 * 1024 * 1024;
// Sessions: the newest few per account stay active, and of the ended ones
// only the newest are kept, so that their holders still learn why.
inline constexpr std::size_t k_max_sessions_per_account = 5;
inline constexpr std::size_t k_kept_ended_sessions = 64;
inline constexpr std::size_t k_device_label_scalars = 80;

// Sign-in and join throttling: after k_login_failure_limit failures within
// the window, the identifier at that address (sign-in) or the address (join)
// is refused for the lock time.
inline constexpr int k_login_failure_limit = 5;
inline constexpr std::int64_t k_login_failure_window_ms = 15 * 60'000;
inline constexpr std::int64_t k_login_lock_ms = 3 * 60'000;
// Across all addresses, an identifier may fail this often within the window;
// then it is locked, and each failure after a lock locks it again for twice as
// long, up to the longest, until a whole window passes without failure. Its
// open sessions keep working.
inline constexpr int k_identifier_failure_limit = 30;
inline constexpr std::int64_t k_identifier_first_lock_ms = 30'000;
inline constexpr std::int64_t k_identifier_longest_lock_ms = 15 * 60'000;
// Throttle entries kept before the stale ones are swept.
inline constexpr std::size_t k_max_throttle_entries = 4096;

}  // namespace wifi
