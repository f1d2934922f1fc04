#pragma once

#include <string>

namespace platform {

// The machine's own network name (as other devices on the local network may
// know it), lower-cased; empty when the system does not tell.
std::string machine_host_name();

}  // namespace platform
