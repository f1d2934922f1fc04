#include "platform/host_name.hpp"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace platform {

std::string machine_host_name() {
    // The NetBIOS/DNS host name of the computer, without its domain.
    char name[MAX_COMPUTERNAME_LENGTH * 4 + 1] = {};
    DWORD size = sizeof name;
    if (!::GetComputerNameExA(ComputerNameDnsHostname, name, &size)) return {};
    std::string out(name, size);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace platform
