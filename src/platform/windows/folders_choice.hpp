#pragma once

#include <filesystem>
#include <optional>

namespace platform::windows {

// The user's Documents folder: the one the shell knows (it may have been
// moved, to another drive or a synchronised folder); when the shell cannot
// tell, "Documents" in the profile folder (USERPROFILE); else the local
// application-data folder (LOCALAPPDATA) itself; else the temporary folder.
inline std::filesystem::path choose_documents(const std::optional<std::filesystem::path>& known,
                                              const std::optional<std::filesystem::path>& profile,
                                              const std::optional<std::filesystem::path>& local_app_data,
                                              const std::filesystem::path& temp) {
    if (known) return *known;
    if (profile) return *profile / L"Documents";
    if (local_app_data) return *local_app_data;
    return temp;
}

// Local application data: LOCALAPPDATA (Windows sets it to the shell's own
// folder for every session), else the folder the shell knows, else the
// temporary folder.
inline std::filesystem::path choose_local_app_data(const std::optional<std::filesystem::path>& env,
                                                   const std::optional<std::filesystem::path>& known,
                                                   const std::filesystem::path& temp) {
    if (env) return *env;
    if (known) return *known;
    return temp;
}

}  // namespace platform::windows
