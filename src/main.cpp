#include <pthread.h>
#include <signal.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/identity.hpp"
#include "app/shared_state.hpp"
#include "commands/command_table.hpp"
#include "platform/folders.hpp"
#include "platform/resources.hpp"
#include "shell/shell.hpp"
#include "shell/webview/webview_host.hpp"

namespace {

struct Options {
    bool browser = false;
    shell::BrowserOptions browser_options;
    std::string test_script;
};

int fatal(const std::string& description) {
    std::fprintf(stderr, "%s : %s\n", app::k_fatal_start_message, description.c_str());
    return 1;
}

bool parse_options(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--navigateur") {
            options.browser = true;
        } else if (arg == "--sans-ouvrir") {
            options.browser_options.open_browser = false;
        } else if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long port = std::strtol(argv[++i], &end, 10);
            if (!end || *end || port < 0 || port > 65535) {
                error = "port invalide : " + std::string(argv[i]);
                return false;
            }
            options.browser_options.port = static_cast<std::uint16_t>(port);
        } else if (arg == "--essai-script" && i + 1 < argc) {
            options.test_script = argv[++i];
        } else {
            error = "option inconnue : " + std::string(arg);
            return false;
        }
    }
    return true;
}

shell::ShellConfig build_config(const Options& options) {
#ifdef _WIN32
    // The web view's profile belongs to the program, beside its automatic
    // copies: clearing or changing the browser leaves the records alone.
    const auto data = platform::local_app_data_folder() / "VORELA";
#else
    const auto data = platform::local_app_data_folder() / app::k_shell_identifier;
#endif
    shell::ShellConfig config;
    config.title = app::k_window_title;
    config.width = app::k_window_width;
    config.height = app::k_window_height;
    config.min_width = app::k_window_min_width;
    config.min_height = app::k_window_min_height;
    config.start_address = app::k_start_address;
    config.data_folder = platform::path_text(data / "webview");
    config.cache_folder = platform::path_text(data / "webview-cache");
    config.test_script = options.test_script;
    return config;
}

// The configuration is built on a thread with an 8 MiB stack, as the window
// shell expects of its set-up work.
bool build_config_on_large_stack(const Options& options, shell::ShellConfig& config) {
    struct Job {
        const Options* options;
        shell::ShellConfig* config;
        bool done = false;
    } job{&options, &config};
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setstacksize(&attr, 8 * 1024 * 1024);
    pthread_t thread;
    const int rc = pthread_create(
        &thread, &attr,
        [](void* p) -> void* {
            auto* j = static_cast<Job*>(p);
            *j->config = build_config(*j->options);
            j->done = true;
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attr);
    if (rc != 0) return false;
    pthread_join(thread, nullptr);
    return job.done;
}

bool display_available() {
#ifdef _WIN32
    return true;  // the desktop is always there
#else
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
#endif
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // Messages are UTF-8 (accents); the console shows them as such.
    SetConsoleOutputCP(CP_UTF8);
#else
    signal(SIGPIPE, SIG_IGN);
#endif
    // The servers' own connection caps, not the system's default, decide when to refuse.
    platform::raise_open_file_limit();

    // Shared state comes first: every command and server thread receives it.
    // It lives until the process ends (never destroyed under a running thread).
    auto* state = new app::SharedState();
    const commands::CommandTable table = commands::host_commands();
    // Saves in pieces interrupted long ago (the program stopped mid-way) leave hidden partial files.
    commands::remove_stale_partial_files();

    Options options;
    std::string error;
    if (!parse_options(argc, argv, options, error)) return fatal(error);

    if (!options.browser && display_available()) {
        shell::ShellConfig config;
        if (!build_config_on_large_stack(options, config)) return fatal("configuration de la fenêtre impossible");
        switch (shell::run_window(config, *state, table, error)) {
            case shell::WindowEnd::Closed:
                return 0;
            case shell::WindowEnd::Failed:
                return fatal(error);
            case shell::WindowEnd::NoDisplay:
                break;
            case shell::WindowEnd::NoWebView: {
                const std::string message = shell::webview_fallback_message(error);
                std::fprintf(stderr, "%s\n", message.c_str());
                std::fflush(stderr);
                shell::show_fallback_notice(message);
                break;
            }
        }
    }
    const int rc = shell::run_browser(options.browser_options, *state, table, error);
    if (rc != 0) return fatal(error);
    return 0;
}
