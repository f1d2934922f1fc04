#pragma once

namespace platform {

// Raises the soft limit of open descriptors to the hard limit (at most
// 65,536), so that the servers' connection caps, not the system's default of
// 1,024, decide when a connection is refused. Returns the soft limit in
// force afterwards, or -1 when it cannot be read.
long raise_open_file_limit();

}  // namespace platform
