#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "app/shared_state.hpp"
#include "commands/command_table.hpp"
#include "platform/socket.hpp"
#include "util/result.hpp"
#include "wifi/connection_budget.hpp"

namespace shell {

// Limits of the loopback listener. Bridge calls carry whole files (a backup,
// a PDF, a CSV), hence the large body limit.
inline constexpr std::size_t k_browser_max_head = 64 * 1024;
inline constexpr std::size_t k_browser_max_body = 256 * 1024 * 1024;
inline constexpr int k_browser_io_timeout_ms = 30'000;
inline constexpr int k_browser_accept_poll_ms = 100;
inline constexpr int k_browser_accept_error_pause_ms = 50;
inline constexpr int k_browser_accept_error_pause_max_ms = 1000;
// Any user of the machine can connect: like the Wi-Fi listener, the head must
// arrive whole within a deadline, and the connections served at once are
// capped (a budget of its own; every peer is the loopback address, so the
// cap per peer is the whole cap).
inline constexpr int k_browser_head_deadline_ms = 10'000;
inline constexpr std::size_t k_browser_max_connections = 64;
// The launch address carries this query parameter, and the cookie it sets is
// named with this prefix and the port (cookies are kept per host, not per
// port: two programs on one machine must not replace each other's).
inline constexpr const char* k_launch_parameter = "lancement";
inline constexpr const char* k_cookie_prefix = "vorela_kadenzo_";

// The interface and the host bridge on 127.0.0.1. Every request must name the
// loopback listener in its Host header. The page (which holds the bridge
// token) and the bridge are only for the browser the program opened: its
// launch address carries a one-time secret that sets an HttpOnly cookie;
// without that cookie the page says to start the program and the bridge is
// refused. Scripts, styles and icons hold no secret and stay public. One
// thread per connection, one request per connection.
class BrowserServer {
  public:
    BrowserServer(app::SharedState& state, const commands::CommandTable& table, std::string token);

    util::Status listen(std::uint16_t port);
    std::uint16_t port() const { return m_port; }
    const std::string& token() const { return m_token; }
    // http://127.0.0.1:<port>/?lancement=<one-time secret>, once listening.
    std::string launch_address() const;
    std::string cookie_name() const { return k_cookie_prefix + std::to_string(m_port); }

    // Tests shorten the head deadline and lower the cap.
    void set_head_deadline_ms(int ms) { m_head_deadline_ms = ms; }
    wifi::ConnectionBudget& budget() { return m_budget; }

    // Accepts until stop() is called.
    void serve();
    void stop() { m_stopping = true; }

  private:
    void handle_connection(platform::Socket connection);
    bool has_cookie(std::string_view cookie_header) const;
    bool take_launch_secret(std::string_view query);

    app::SharedState& m_state;
    const commands::CommandTable& m_table;
    std::string m_token;
    const std::string m_launch_secret;
    const std::string m_cookie_value;
    std::atomic<bool> m_launch_used{false};
    std::atomic<int> m_head_deadline_ms{k_browser_head_deadline_ms};
    wifi::ConnectionBudget m_budget{k_browser_max_connections, k_browser_max_connections};
    platform::Socket m_listener;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
};

}  // namespace shell
