#pragma once

namespace wifi {

// The local-network server's working state. Guarded by SharedState::server_mutex.
struct ServerState {};

}  // namespace wifi
