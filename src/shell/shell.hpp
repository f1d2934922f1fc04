#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/shared_state.hpp"
#include "commands/command_table.hpp"

namespace shell {

// What the host hands to whichever shell shows the interface.
struct ShellConfig {
    std::string title;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
    std::string start_address;
    std::string data_folder;   // the web view's website data
    std::string cache_folder;  // the web view's caches
    std::string test_script;   // test-only: a script run in the page, see --essai-script
};

enum class WindowEnd { Closed, NoDisplay, NoWebView, Failed };

// Opens the window and runs the event loop until it is closed. NoDisplay
// means no window could be shown at all, so the caller falls back to browser
// mode; NoWebView is the same after the system web view failed, with the
// reason in `error`; Failed carries the shell's description in `error`.
WindowEnd run_window(const ShellConfig& config, app::SharedState& state, const commands::CommandTable& table,
                     std::string& error);

// Tells the user, besides the console, that the window gave way to browser
// mode (a message box on Windows, which never holds up the start).
void show_fallback_notice(const std::string& message);

struct BrowserOptions {
    std::uint16_t port = 47819;
    bool open_browser = true;
};

// Serves the interface on 127.0.0.1 until the process is ended. Returns a
// non-zero exit code (after printing why) only when it cannot start.
int run_browser(const BrowserOptions& options, app::SharedState& state, const commands::CommandTable& table,
                std::string& error);

// The script that gives the page window.vorelaHote in window mode.
std::string window_bridge_script();

// The same object over the loopback listener, bound to this run's token.
std::string browser_bridge_script(const std::string& token);

// Places a script element just before "</head>" (or at the start when the
// page has none).
std::string inject_before_head_end(std::string page, const std::string& element);

// Adds 'nonce-<nonce>' to the script sources of the page's content-security
// policy ("script-src 'self'"), so that one inline script of ours may run.
std::string allow_script_nonce(std::string page, const std::string& nonce);

// Whether the window may show this address itself: its own pages under
// vorela://app/ and the blank or in-memory documents they create. Anything
// else is handed to the default program (when allowed) instead.
bool window_may_navigate(std::string_view uri);
// The same rule for a window whose pages live under `origin` (ending in "/").
bool window_may_navigate(std::string_view uri, std::string_view origin);

}  // namespace shell
