/*
 * Returns the machine's host name in lower case, or an empty string when gethostname fails.
 */
#include "platform/host_name.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace platform {

std::string machine_host_name() {
    char name[256] = {};
    // The last byte stays zero, so the name ends in a nul even if gethostname truncates it.
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace platform
