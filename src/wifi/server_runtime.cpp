/*
 * Builds the runtime with the system route probe, and shuts it down by stopping the accept thread
 * under the control lock, then waiting for pooled connections outside that lock.
 */
#include "wifi/server_runtime.hpp"

#include "platform/network.hpp"

namespace wifi {

ServerRuntime::ServerRuntime() : probe(platform::udp_route_source) {}

void ServerRuntime::shut_down(std::atomic<bool>& running) {
    {
        std::lock_guard lock(control);
        running = false;
        if (accept_thread.joinable()) accept_thread.join();
    }
    pool.wait_until_idle();
}

}  // namespace wifi
