#pragma once

#include <filesystem>

namespace platform {

// The user's Documents folder: $HOME/Documents, else the local application-data
// folder itself, else the temporary folder (mirrors the Windows fallbacks).
std::filesystem::path documents_folder();

// Local application data: $XDG_DATA_HOME, else $HOME/.local/share, else the
// temporary folder.
std::filesystem::path local_app_data_folder();

// $TMPDIR, else /tmp.
std::filesystem::path temp_folder();

}  // namespace platform
