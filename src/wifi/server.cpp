/*
 * Starts and stops the local-network server, keeping at most one accept thread at a time. A start
 * first folds the snapshot into the server state. Then, under the control lock, it either answers
 * the current state or opens a listener, records its address and port, and hands the socket to
 * accept_loop on a new thread. A stop clears the running flag and joins that thread.
 */
#include "wifi/server.hpp"

#include <system_error>
#include <thread>

#include "wifi/http_engine.hpp"
#include "wifi/listener.hpp"
#include "wifi/snapshot.hpp"

namespace wifi {

util::Result<nlohmann::json> start_server(app::SharedState& shared, std::int64_t port, std::string_view snapshot_json) {
    using R = util::Result<nlohmann::json>;
    // An invalid snapshot does not stop the start: the next update brings the data.
    if (auto snapshot = read_snapshot(snapshot_json)) {
        std::lock_guard lock(shared.server_mutex);
        take_in_snapshot(shared.server, std::move(*snapshot));
        restore_or_prune_sessions(shared.server);
    }

    std::lock_guard control(shared.runtime.control);
    if (shared.running.load()) {
        std::lock_guard lock(shared.server_mutex);
        return sharing_state(shared.server, true);
    }
    // This check comes before the narrowing cast below, which would turn 65536 into 0 and so fall
    // back to the default port.
    if (port < 0 || port > 65535)
        return R::failure("Impossible d'ouvrir le port Wi-Fi local : port invalide (" + std::to_string(port) + ")");
    // A previous run's accept loop has already ended (stop waits for it).
    if (shared.runtime.accept_thread.joinable()) shared.runtime.accept_thread.join();

    auto listener = open_listener(shared.runtime.listen_address, static_cast<std::uint16_t>(port));
    if (!listener) return R::failure(listener.error());
    const std::string ip = detect_local_address(shared.runtime.probe);
    nlohmann::json answer;
    {
        std::lock_guard lock(shared.server_mutex);
        shared.server.ip = ip;
        shared.server.port = listener->port;
        answer = sharing_state(shared.server, true);
    }
    // The answer is built before the thread starts. The flag is reset if the thread cannot be
    // created, so a failed start leaves the server marked stopped.
    shared.running = true;
    try {
        shared.runtime.accept_thread = std::thread(accept_loop, std::ref(shared), std::move(listener->socket));
    } catch (const std::system_error& e) {
        shared.running = false;
        return R::failure(std::string("Configuration socket impossible : ") + e.what());
    }
    return answer;
}

void stop_server(app::SharedState& shared) {
    std::lock_guard control(shared.runtime.control);
    shared.running = false;
    if (shared.runtime.accept_thread.joinable()) shared.runtime.accept_thread.join();
}

}  // namespace wifi
