#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "app/shared_state.hpp"
#include "commands/command_table.hpp"
#include "platform/socket.hpp"
#include "util/result.hpp"

namespace shell {

// Limits of the loopback listener. Bridge calls carry whole files (a backup,
// a PDF, a CSV), hence the large body limit.
inline constexpr std::size_t k_browser_max_head = 64 * 1024;
inline constexpr std::size_t k_browser_max_body = 256 * 1024 * 1024;
inline constexpr int k_browser_io_timeout_ms = 30'000;
inline constexpr int k_browser_accept_poll_ms = 100;
inline constexpr int k_browser_accept_error_pause_ms = 50;
inline constexpr int k_browser_accept_error_pause_max_ms = 1000;

// The interface and the host bridge on 127.0.0.1. Every request must name the
// loopback listener in its Host header; bridge calls must also carry this
// run's token. One thread per connection, one request per connection.
class BrowserServer {
public:
    BrowserServer(app::SharedState& state, const commands::CommandTable& table, std::string token);

    util::Status listen(std::uint16_t port);
    std::uint16_t port() const { return m_port; }
    const std::string& token() const { return m_token; }

    // Accepts until stop() is called.
    void serve();
    void stop() { m_stopping = true; }

private:
    void handle_connection(platform::Socket connection);

    app::SharedState& m_state;
    const commands::CommandTable& m_table;
    std::string m_token;
    platform::Socket m_listener;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
};

}  // namespace shell
