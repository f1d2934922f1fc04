#include <cstdio>

#include "platform/launch.hpp"
#include "platform/random.hpp"
#include "shell/browser/browser_server.hpp"
#include "shell/shell.hpp"

namespace shell {

int run_browser(const BrowserOptions& options, app::SharedState& state, const commands::CommandTable& table,
                std::string& error) {
    BrowserServer server(state, table, platform::secure_token_hex());
    if (auto listening = server.listen(options.port); !listening) {
        error = "Impossible d'ouvrir le port local " + std::to_string(options.port) + " : " + listening.error();
        return 1;
    }
    // Whoever started the program may open the page: the address carries the
    // one-time secret that lets the browser in.
    const std::string address = server.launch_address();
    // Scripts and tests read this line through a pipe: flush it at once.
    std::printf("Interface : %s\n", address.c_str());
    std::fflush(stdout);
    if (options.open_browser) {
        if (auto opened = platform::open_with_default_program(address); !opened)
            std::fprintf(stderr, "Navigateur introuvable (%s) : ouvrez %s\n", opened.error().c_str(), address.c_str());
    }
    server.serve();
    return 0;
}

}  // namespace shell
