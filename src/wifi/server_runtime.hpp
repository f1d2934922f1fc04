#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "wifi/connection_budget.hpp"
#include "wifi/connection_pool.hpp"
#include "wifi/limits.hpp"
#include "wifi/listener.hpp"

namespace wifi {

// The threads of the local-network server. Apart from the server state: API
// requests never wait for a start or a stop.
struct ServerRuntime {
    std::mutex control;  // serialises starts and stops
    std::thread accept_thread;
    ConnectionPool pool;
    // Connections served at once, per peer and in all.
    ConnectionBudget budget{k_max_connections_per_peer, k_max_connections};
    // Time allowed for a whole request head; tests shorten it.
    std::atomic<int> head_deadline_ms{k_head_deadline_ms};

    // Where to listen and how to learn the local address. Tests listen on
    // loopback and answer probes themselves.
    std::string listen_address = k_listen_address;
    RouteProbe probe;

    ServerRuntime();

    // Stops accepting and waits for the connections being served.
    void shut_down(std::atomic<bool>& running);
};

}  // namespace wifi
