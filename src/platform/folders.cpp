/*
 * Picks the program's folders from environment variables, treating an unset or empty variable as
 * absent, with /tmp last.
 */
#include "platform/folders.hpp"

#include <cstdlib>

namespace platform {
namespace {

const char* non_empty_env(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

}  // namespace

std::filesystem::path temp_folder() {
    if (const char* t = non_empty_env("TMPDIR")) return t;
    return "/tmp";
}

std::filesystem::path local_app_data_folder() {
    if (const char* x = non_empty_env("XDG_DATA_HOME")) return x;
    if (const char* h = non_empty_env("HOME")) return std::filesystem::path(h) / ".local" / "share";
    return temp_folder();
}

std::filesystem::path documents_folder() {
    if (const char* h = non_empty_env("HOME")) return std::filesystem::path(h) / "Documents";
    // Reached only without HOME, so $XDG_DATA_HOME itself is used and $HOME/.local/share can never
    // apply here.
    if (const char* x = non_empty_env("XDG_DATA_HOME")) return x;
    return temp_folder();
}

}  // namespace platform
