#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The user's Documents folder: $HOME/Documents, else the local application-data
// folder itself, else the temporary folder (mirrors the Windows fallbacks).
std::filesystem::path documents_folder();

// Local application data: $XDG_DATA_HOME, else $HOME/.local/share, else the
// temporary folder.
std::filesystem::path local_app_data_folder();

// $TMPDIR, else /tmp.
std::filesystem::path temp_folder();

// A path as UTF-8 text, and back. Paths are UTF-16 on Windows: going
// through path::string() there would use the ANSI code page and lose or
// refuse accented names.
inline std::string path_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
inline std::filesystem::path path_from_text(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace platform
