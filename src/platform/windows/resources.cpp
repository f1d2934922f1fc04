#include "platform/resources.hpp"

#include <cstdio>

namespace platform {

// Windows has no per-process ceiling on sockets like the POSIX descriptor
// limit: a Winsock SOCKET is a kernel handle, bounded only by the system's
// memory, and is not one of the C runtime's descriptors. What the C runtime
// does bound is its table of open streams (512 by default); the servers'
// files go through it, so it is raised as far as it goes. Sockets then stand
// at the same ceiling as the POSIX side's.
long raise_open_file_limit() {
    _setmaxstdio(8192);
    return 65'536;
}

}  // namespace platform
