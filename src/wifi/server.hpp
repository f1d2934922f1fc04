#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/shared_state.hpp"
#include "util/result.hpp"

namespace wifi {

// Takes in the snapshot (when it is JSON) and the state file, then, unless
// the server already runs, opens the listener, finds the local address and
// starts accepting. Answers the sharing state.
util::Result<nlohmann::json> start_server(app::SharedState& shared, std::int64_t port, std::string_view snapshot_json);

// Stops accepting; returns once the listener is closed. Connections being
// served finish on their own threads. Sessions, data and state file are kept.
void stop_server(app::SharedState& shared);

}  // namespace wifi
