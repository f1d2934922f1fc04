/*
 * Finds the user's temporary, local application-data and Documents folders by gathering every
 * candidate source (a shell known-folder query, an environment variable, the temporary-path call)
 * and passing them all to the choose_ functions, which pick by priority. A source that fails
 * yields nothing and simply drops out of the choice.
 */
#include "platform/folders.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <optional>

#include "platform/windows/folders_choice.hpp"
#include "platform/windows/text.hpp"

namespace platform {
namespace {

std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::optional<std::filesystem::path> out;
    // A failed call and an empty answer both count as no folder; the shell's buffer is freed
    // whatever happened, and CoTaskMemFree accepts nullptr.
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path && *path)
        out = std::filesystem::path(std::wstring(path));
    ::CoTaskMemFree(path);
    return out;
}

std::optional<std::filesystem::path> non_empty_env(const wchar_t* name) {
    const DWORD n = ::GetEnvironmentVariableW(name, nullptr, 0);
    // The size asked for includes the terminating null, so 0 means unset and 1 means set but
    // empty; both give nothing.
    if (n <= 1) return std::nullopt;
    std::wstring value(n, L'\0');
    const DWORD written = ::GetEnvironmentVariableW(name, value.data(), n);
    // A count of n or more means the variable grew between the two calls, so it is treated as
    // absent.
    if (written == 0 || written >= n) return std::nullopt;
    value.resize(written);
    return std::filesystem::path(value);
}

}  // namespace

std::filesystem::path temp_folder() {
    wchar_t buffer[MAX_PATH + 2] = {};
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH + 1) return std::filesystem::path(L"C:\\Windows\\Temp");
    std::filesystem::path path(std::wstring(buffer, n));
    return path.has_filename() ? path : path.parent_path();
}

std::filesystem::path local_app_data_folder() {
    return windows::choose_local_app_data(non_empty_env(L"LOCALAPPDATA"), known_folder(FOLDERID_LocalAppData),
                                          temp_folder());
}

std::filesystem::path documents_folder() {
    return windows::choose_documents(known_folder(FOLDERID_Documents), non_empty_env(L"USERPROFILE"),
                                     non_empty_env(L"LOCALAPPDATA"), temp_folder());
}

}  // namespace platform
