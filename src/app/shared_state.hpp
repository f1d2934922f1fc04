#pragma once

#include <atomic>
#include <mutex>

#include "wifi/server_state.hpp"

namespace app {

// Created once at start-up and handed to every host command and server thread.
// The server state is only ever touched with server_mutex held.
struct SharedState {
    std::atomic<bool> running{false};
    std::mutex server_mutex;
    wifi::ServerState server;
};

}  // namespace app
