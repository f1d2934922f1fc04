/*
 * Exposes the Wi-Fi sharing server to the page as six commands: start, stop, status, snapshot
 * update, pulling changes and revoking a session. Each handler works on the shared state's server
 * record while holding server_mutex. Parsing a snapshot and probing the local address are done
 * before the lock is taken. Every answer that carries data is returned as JSON text.
 */
#include "commands/command_table.hpp"
#include "wifi/http_response.hpp"
#include "wifi/listener.hpp"
#include "wifi/server.hpp"
#include "wifi/server_state.hpp"
#include "wifi/snapshot.hpp"

namespace commands {
namespace {

Outcome start(const nlohmann::json& args, app::SharedState& state) {
    // An error from start_server is passed to the page unchanged; on success its answer is
    // returned as JSON.
    auto answer = wifi::start_server(state, args["port"].get<std::int64_t>(), args["snapshotJson"].get<std::string>());
    if (!answer) return Outcome::failure(answer.error());
    return Outcome::text(wifi::dump_json(*answer));
}

Outcome stop(const nlohmann::json&, app::SharedState& state) {
    wifi::stop_server(state);
    return Outcome::nothing();
}

Outcome status(const nlohmann::json&, app::SharedState& state) {
    // While sharing is off the local address is learnt afresh, so that an
    // invitation made before the start already names the address (and the
    // port) collaborators will reach.
    const bool running = state.running.load();
    // The probe runs outside the lock, so the server record is not held while it runs; a running
    // server keeps the address it started with.
    const std::string ip = running ? std::string() : wifi::detect_local_address(state.runtime.probe);
    std::lock_guard lock(state.server_mutex);
    // running is checked again under the lock: if the server started between the first check and
    // the lock, its own address is kept rather than overwritten by this probe.
    if (!running && !state.running.load()) state.server.ip = ip;
    // running is read once more here, so the reported state is the one at the moment of the
    // answer, not at the first check.
    return Outcome::text(wifi::dump_json(wifi::sharing_state(state.server, state.running.load())));
}

Outcome update_snapshot(const nlohmann::json& args, app::SharedState& state) {
    // Read before taking the lock: collaborators are served meanwhile.
    auto snapshot = wifi::read_snapshot(args["snapshotJson"].get_ref<const std::string&>());
    if (!snapshot) return Outcome::failure("Snapshot JSON invalide : " + snapshot.error());
    std::lock_guard lock(state.server_mutex);
    wifi::take_in_snapshot(state.server, std::move(*snapshot));
    // The revision is read under the same lock as the snapshot was taken in, so it is the revision
    // this snapshot produced.
    return Outcome::text(wifi::dump_json({{"ok", true}, {"revision", state.server.revision}}));
}

Outcome pull(const nlohmann::json&, app::SharedState& state) {
    std::lock_guard lock(state.server_mutex);
    return Outcome::text(wifi::dump_json(wifi::pull_changes(state.server)));
}

Outcome revoke(const nlohmann::json& args, app::SharedState& state) {
    const std::string& token = args["token"].get_ref<const std::string&>();
    std::lock_guard lock(state.server_mutex);
    // An empty token matches no session, so nothing is marked, yet the sessions are still written
    // out below.
    if (!token.empty()) {
        for (auto& session : state.server.sessions) {
            const auto it = session.find("token");
            // Sessions without a string token are skipped; every session with this token is
            // marked, not only the first, and marked sessions stay in the list.
            if (it != session.end() && it->is_string() && *it == token) session["revoquee"] = true;
        }
    }
    wifi::write_state_file(state.server, wifi::Flush::Sessions);
    return Outcome::nothing();
}

}  // namespace

// The names are the ones the page calls; each entry lists the arguments its handler reads by name.
void register_wifi_commands(CommandTable& table) {
    table.add({"demarrer_serveur_wifi", {{"port", ArgType::Integer}, {"snapshotJson", ArgType::Text}}, start});
    table.add({"arreter_serveur_wifi", {}, stop});
    table.add({"etat_serveur_wifi", {}, status});
    table.add({"maj_snapshot_wifi", {{"snapshotJson", ArgType::Text}}, update_snapshot});
    table.add({"tirer_mutations_wifi", {}, pull});
    table.add({"revoquer_session_wifi", {{"token", ArgType::Text}}, revoke});
}

}  // namespace commands
