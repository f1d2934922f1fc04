#pragma once

#include <atomic>
#include <mutex>

#include "wifi/server_runtime.hpp"
#include "wifi/server_state.hpp"

namespace app {

// Created once at start-up and handed to every host command and server thread.
// The server state is only ever touched with server_mutex held.
struct SharedState {
    std::atomic<bool> running{false};
    std::mutex server_mutex;
    wifi::ServerState server;
    wifi::ServerRuntime runtime;
    // Serialises the automatic-copy commands (writes, listing, pruning).
    std::mutex copies_mutex;

    SharedState() = default;
    SharedState(const SharedState&) = delete;
    SharedState& operator=(const SharedState&) = delete;
    // Nothing of the server may outlive the state it works on.
    ~SharedState() { runtime.shut_down(running); }
};

}  // namespace app
