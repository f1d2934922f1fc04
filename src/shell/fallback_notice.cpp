#ifdef _WIN32
#include <windows.h>

#include <thread>

#include "platform/windows/text.hpp"
#endif

#include "app/identity.hpp"
#include "shell/shell.hpp"

namespace shell {

#ifdef _WIN32
// The box waits for its click on a thread of its own, so browser mode starts
// at once and nothing waits on a user who is not there (unattended runs).
void show_fallback_notice(const std::string& message) {
    try {
        std::thread([text = platform::windows::to_wide(message)] {
            MessageBoxW(nullptr, text.c_str(), platform::windows::to_wide(app::k_product_name).c_str(),
                        MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
        }).detach();
    } catch (const std::exception&) {
        // No thread: the console line is the only notice.
    }
}
#else
// Other systems need no second notice: their window has no such fallback.
void show_fallback_notice(const std::string&) {}
#endif

}  // namespace shell
