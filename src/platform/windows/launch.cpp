#include "platform/launch.hpp"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "platform/windows/launch_seam.hpp"
#include "platform/windows/text.hpp"

namespace platform {
namespace windows {
namespace {

std::intptr_t shell_open(const wchar_t* target) {
    return reinterpret_cast<std::intptr_t>(::ShellExecuteW(nullptr, L"open", target, nullptr, nullptr, SW_SHOWNORMAL));
}

ShellOpen g_open = shell_open;

}  // namespace

ShellOpen replace_shell_open(ShellOpen open) {
    const ShellOpen previous = g_open;
    g_open = open ? open : shell_open;
    return previous;
}

}  // namespace windows

// The shell opens the file or address with the program registered for it:
// the target is one argument of ShellExecuteW and never reaches "cmd", so
// "&", "|" or quotes in an address cannot start anything else.
util::Status open_with_default_program(const std::string& target) {
    // The shell's file associations may rely on COM on this thread.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring wide = windows::to_wide(target);
    const std::intptr_t rc = windows::g_open(wide.c_str());
    if (SUCCEEDED(com)) ::CoUninitialize();
    // ShellExecuteW answers a value above 32 on success, an error code otherwise.
    if (rc <= 32)
        return util::Status::failure(
            windows::error_text(rc == 0 ? ERROR_NOT_ENOUGH_MEMORY : static_cast<unsigned long>(rc)));
    return util::success();
}

}  // namespace platform
