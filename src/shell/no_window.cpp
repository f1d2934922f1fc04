#include "shell/shell.hpp"

namespace shell {

// Builds without a web view always show the interface in the browser.
WindowEnd run_window(const ShellConfig&, app::SharedState&, const commands::CommandTable&, std::string&) {
    return WindowEnd::NoDisplay;
}

}  // namespace shell
