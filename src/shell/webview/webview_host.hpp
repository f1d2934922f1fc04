#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/shared_state.hpp"
#include "commands/command_table.hpp"

namespace shell {

// The window's private origin on Windows: the system web view asks the host
// for every address under it (resource-request event), so nothing is ever
// fetched from the network. Changing it orphans every stored record of the
// web view (IndexedDB and local storage are keyed by origin).
inline constexpr std::string_view k_webview_origin = "https://app.vorela/";
inline constexpr std::string_view k_webview_start_address = "https://app.vorela/index.html";

// How long the page has to say it is ready before the program gives up on the
// web view and opens the interface in the browser instead.
inline constexpr std::chrono::seconds k_webview_ready_timeout{15};

// One answer of the host to a request of the web view.
struct ServedFile {
    int status = 200;
    std::string reason;
    std::string headers;  // "Name: value" lines joined by CR LF, as the web view takes them
    std::string body;
};

// What the window logic needs from the system web view. The Windows layer
// implements it over the web view's COM objects; tests use a fake.
class WebViewPort {
  public:
    virtual ~WebViewPort() = default;
    // Sends a JSON text to the page (UI thread only).
    virtual void post_json(const std::string& json) = 0;
    // Runs work off the UI thread; returns false when no worker could be had.
    virtual bool run_in_background(std::function<void()> work) = 0;
    // Queues work for the UI thread (callable from any thread).
    virtual void run_on_ui(std::function<void()> work) = 0;
    // Hands an address to the system's default program.
    virtual void open_externally(const std::string& address) = 0;
};

// The window's behaviour that does not depend on Windows: serving the
// packaged files, the command bridge, the navigation rules, the watchdog.
class WebViewHost {
  public:
    using Clock = std::chrono::steady_clock;

    WebViewHost(WebViewPort& port, app::SharedState& state, const commands::CommandTable& table)
        : m_port(port), m_state(state), m_table(table) {}

    // The answer to a request of the web view; nullopt for an address outside
    // the private origin (left to the web view, which the navigation rules and
    // the page's policy then stop).
    std::optional<ServedFile> serve(std::string_view uri) const;

    // A message of a page at `source` (its JSON text); only the window's own
    // pages may reach the host. A call {"id","nom","args"} runs
    // the command off the UI thread and answers {"id","ok","resultat"|"erreur"}
    // on it; {"type":"pret"} stops the watchdog. Malformed calls that carry an
    // id get an error answer; the rest are ignored.
    void on_message(std::string_view source, std::string_view json);

    // Whether the web view may show this address itself. A refused address
    // that the host may open goes to the default program; new windows are
    // always refused.
    bool on_navigation(std::string_view uri, bool new_window);

    // The watchdog: started when the web view is asked to load the page.
    void start_watchdog(Clock::time_point now) { m_started = now; }
    bool page_ready() const { return m_ready; }
    // True once the page has had its time without saying it is ready.
    bool should_fall_back(Clock::time_point now) const;

  private:
    void answer(const nlohmann::json& id, const commands::Outcome& outcome);

    WebViewPort& m_port;
    app::SharedState& m_state;
    const commands::CommandTable& m_table;
    std::optional<Clock::time_point> m_started;
    bool m_ready = false;
};

// The script that gives the page window.vorelaHote over the web view's
// message channel, and tells the host when the page has loaded.
std::string webview_bridge_script();

// The French explanation printed and shown when the window cannot be used.
std::string webview_fallback_message(const std::string& reason);

}  // namespace shell
