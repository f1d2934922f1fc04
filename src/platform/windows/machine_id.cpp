#include "platform/machine_id.hpp"

#include <windows.h>

#include "platform/windows/text.hpp"

namespace platform {
namespace {

bool is_usable(const std::string& id) {
    if (id.empty()) return false;
    for (const char c : id)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
    return true;
}

}  // namespace

// The identifier Windows keeps for the machine: MachineGuid under
// HKLM\SOFTWARE\Microsoft\Cryptography, read from the 64-bit view of the
// registry, the value the registry query tool prints.
std::string machine_identifier() {
    wchar_t buffer[256] = {};
    DWORD size = sizeof buffer;
    const LSTATUS rc = ::RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid",
                                      RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, buffer, &size);
    if (rc != ERROR_SUCCESS) return k_machine_id_fallback;
    std::string id = windows::to_utf8(buffer);
    const auto first = id.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return k_machine_id_fallback;
    id = id.substr(first, id.find_last_not_of(" \t\r\n") - first + 1);
    return is_usable(id) ? id : k_machine_id_fallback;
}

}  // namespace platform
