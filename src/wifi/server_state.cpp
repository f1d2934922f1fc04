/*
 * Keeps the rules of the server state that collaborators change: sessions, accounts, pending
 * changes not yet pulled by the main device, applied operation ids and the revision.
 * take_in_snapshot folds the main device's data in and replays the pending changes over the served
 * tables so reads show them; pull_changes hands those changes over and clears them. The state file
 * carries sessions, pending changes, applied ids and revision across restarts. It is loaded once
 * by restore_or_prune_sessions and rewritten by write_state_file, and save_before_accepting writes
 * the post-change state before a change is taken.
 */
#include "wifi/server_state.hpp"

#include <chrono>
#include <cstdio>
#include <limits>
#include <system_error>

#include "platform/atomic_file.hpp"
#include "platform/folders.hpp"
#include "util/json_input.hpp"
#include "util/name_sanitizer.hpp"
#include "wifi/http_response.hpp"
#include "wifi/limits.hpp"

namespace wifi {
namespace {

// The accepted changes not pulled yet, in the state file.
constexpr const char* k_pending_key = "mutations_en_attente";

// Only a JSON boolean true counts; the string "true" or the number 1 read as false.
bool is_true(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// Accounts of the new list that no longer hold a session's account, or hold
// it inactive, end that session.
void revoke_sessions_without_active_account(ServerState& state) {
    // A session is revoked when its compte_id is missing, matches no account, or matches one whose
    // "actif" is not true. Only the first account with an equal id is consulted, and ids compare
    // as JSON, so 3 and "3" differ.
    for (auto& session : state.sessions) {
        if (!session.is_object()) continue;
        const auto compte_id = session.find("compte_id");
        bool active_account = false;
        for (const auto& compte : state.comptes) {
            if (!compte.is_object()) continue;
            const auto id = compte.find("id");
            if (id == compte.end() || compte_id == session.end() || *id != *compte_id) continue;
            active_account = is_true(compte, "actif");
            break;
        }
        if (!active_account) session["revoquee"] = true;
    }
}

}  // namespace

void lay_pending_changes(ServerState& state) {
    for (const auto& change : state.pending) {
        const auto table = change.find("table");
        // Changes without a non-empty string table name are skipped; a named table missing from
        // the tables is created as an empty list before the change is laid on it.
        if (table == change.end() || !table->is_string() || table->get_ref<const std::string&>().empty()) continue;
        const std::string& name = table->get_ref<const std::string&>();
        ServedTable& entry = state.tables.entry(name);
        if (!entry.is_list) continue;
        const auto type = change.find("type");
        if (type == change.end() || !type->is_string()) continue;
        // Types other than delete and upsert change nothing, and neither does an upsert whose
        // record is null or missing.
        if (*type == "delete") {
            const auto id = change.find("id");
            if (id != change.end() && id->is_string()) state.tables.remove_records(name, id->get<std::string>());
        } else if (*type == "upsert") {
            const auto record = change.find("record");
            if (record != change.end() && !record->is_null()) state.tables.put_record(name, served_record(*record));
        }
    }
}

void raise_revision(ServerState& state) {
    // Saturates at the largest value instead of wrapping to 0.
    if (state.revision != std::numeric_limits<std::uint64_t>::max()) ++state.revision;
}

void add_pending_change(ServerState& state, nlohmann::json change) {
    // Counts the compact serialised size; for example {"a":1} counts 7 bytes.
    state.pending_bytes += dump_json(change).size();
    state.pending.push_back(std::move(change));
}

void prune_sessions(ServerState& state) {
    const std::int64_t now = state.now();
    std::map<std::string, std::size_t> active_per_account;
    std::size_t ended = 0;
    std::vector<bool> dropped(state.sessions.size(), false);
    // From the newest to the oldest: the newest sessions of an account stay active.
    for (std::size_t i = state.sessions.size(); i-- > 0;) {
        auto& session = state.sessions[i];
        // Example: with 7 active sessions of one account, the newest 5 stay, and the 2 older ones
        // are revoked and then counted as ended, like expired ones. Ended sessions beyond the 64
        // newest are dropped.
        if (session_is_active(session, now)) {
            const auto account = session.find("compte_id");
            // Accounts are keyed by their serialised id, so 3 and "3" count as two accounts, and
            // sessions without a compte_id share one key.
            const std::string key = account == session.end() ? std::string() : dump_json(*account);
            if (++active_per_account[key] <= k_max_sessions_per_account) continue;
            session["revoquee"] = true;
        }
        if (++ended > k_kept_ended_sessions) dropped[i] = true;
    }
    std::size_t i = 0;
    // i follows erase_if's pass from the front, so dropped[i] is read for the element it was set
    // for.
    std::erase_if(state.sessions, [&](const nlohmann::json&) { return dropped[i++]; });
}

std::int64_t system_clock_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void AppliedOps::append(std::string op_uuid) {
    // The counts keep an id that repeats in the window known until its last copy leaves.
    ++m_counts[op_uuid];
    m_order.push_back(std::move(op_uuid));
}

void AppliedOps::keep_newest(std::size_t count) {
    // Drops from the oldest end. For example, the order a,b,a kept to 2 removes the first a, and a
    // stays counted once.
    while (m_order.size() > count) {
        const auto it = m_counts.find(m_order.front());
        if (--it->second == 0) m_counts.erase(it);
        m_order.pop_front();
    }
}

void AppliedOps::replace(const std::vector<std::string>& ids) {
    m_order.clear();
    m_counts.clear();
    for (const auto& id : ids) append(id);
}

nlohmann::json AppliedOps::to_json() const {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& id : m_order) out.push_back(id);
    return out;
}

const std::string& CachedJson::text() const {
    if (!m_text) m_text = dump_json(m_value);
    return *m_text;
}

std::optional<std::uint64_t> non_negative_integer(const nlohmann::json& value) {
    // Floats are rejected, so 5.0 is not taken as 5; -1 is rejected too.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(value.get<std::int64_t>());
    return std::nullopt;
}

std::int64_t session_idle_ms(const nlohmann::json& session, std::int64_t now) {
    const auto it = session.find("derniere_activite_ms");
    const auto last = it == session.end() ? std::nullopt : non_negative_integer(*it);
    // With no valid last activity, the session counts as idle since time 0, past any idle limit. A
    // time beyond the int64 range, or one in the future, gives an idle time of 0.
    if (!last) return now;
    if (*last > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return 0;
    const std::int64_t idle = now - static_cast<std::int64_t>(*last);
    return idle < 0 ? 0 : idle;
}

std::uint64_t session_expiry_ms(const nlohmann::json& session) {
    const auto it = session.find("expire_le_ms");
    // A missing or invalid expiry reads as 0, which is already past for any non-negative now.
    if (it == session.end()) return 0;
    return non_negative_integer(*it).value_or(0);
}

bool session_is_active(const nlohmann::json& session, std::int64_t now) {
    if (!session.is_object() || is_true(session, "revoquee")) return false;
    // A negative clock skips the expiry check. The idle limit is inclusive: last activity exactly
    // 300000 ms ago still counts as active, 300001 ms ago does not.
    if (now >= 0 && session_expiry_ms(session) <= static_cast<std::uint64_t>(now)) return false;
    return session_idle_ms(session, now) <= k_session_idle_ms;
}

nlohmann::json active_sessions(const ServerState& state) {
    const std::int64_t now = state.now();
    nlohmann::json out = nlohmann::json::array();
    for (const auto& session : state.sessions)
        if (session_is_active(session, now)) out.push_back(session);
    return out;
}

void take_in_snapshot(ServerState& state, Snapshot snapshot) {
    if (snapshot.app_nom) state.app_nom = std::move(*snapshot.app_nom);
    if (snapshot.app_version) state.app_version = std::move(*snapshot.app_version);
    if (snapshot.identifiant_paquet) state.identifiant_paquet = std::move(*snapshot.identifiant_paquet);
    // Each field replaces the state only when the snapshot has it; an absent field leaves the
    // current value.
    if (snapshot.structure) state.structure.edit() = std::move(*snapshot.structure);
    // While the server holds account or invitation changes the main device has
    // not pulled yet, its older copies must not overwrite them.
    if (snapshot.comptes && !state.comptes_changed) {
        state.comptes = std::move(*snapshot.comptes);
        // Runs only after a real replacement, so sessions are checked against the accounts just
        // taken in.
        revoke_sessions_without_active_account(state);
    }
    if (snapshot.invitations && !state.invitations_changed) state.invitations = std::move(*snapshot.invitations);
    if (snapshot.tables) {
        state.tables.replace(std::move(*snapshot.tables));
        // Pending changes are laid again over the fresh tables, because the snapshot does not hold
        // what the main device has not yet pulled.
        lay_pending_changes(state);
    }
    if (snapshot.tombstones) state.tombstones.edit() = std::move(*snapshot.tombstones);
    // Raised on every snapshot, even one that changed nothing.
    raise_revision(state);
}

nlohmann::json sharing_state(const ServerState& state, bool running) {
    return {
        {"actif", running},
        {"ip", state.ip},
        {"port", state.port},
        {"revision", state.revision},
        {"sessions", active_sessions(state)},
        {"url_base", running ? "http://" + state.ip + ":" + std::to_string(state.port) : std::string()},
    };
}

nlohmann::json pull_changes(ServerState& state) {
    nlohmann::json mutations = nlohmann::json::array();
    // Changes are moved out, so each one is handed over once and the pending byte count restarts
    // at 0.
    for (auto& change : state.pending) mutations.push_back(std::move(change));
    state.pending.clear();
    state.pending_bytes = 0;
    // Handed over once: the state file must not bring them back after a restart.
    if (!mutations.empty()) write_state_file(state);
    // Accounts and invitations go out only when they were changed on the server, and as null
    // otherwise. The flags are cleared afterwards, so the next pull sends null unless they change
    // again.
    nlohmann::json out = {
        {"mutations", std::move(mutations)},
        {"comptes_maj", state.comptes_changed ? state.comptes : nlohmann::json(nullptr)},
        {"invitations_maj", state.invitations_changed ? state.invitations : nlohmann::json(nullptr)},
        {"sessions", active_sessions(state)},
        {"revision", state.revision},
    };
    state.comptes_changed = false;
    state.invitations_changed = false;
    return out;
}

std::optional<std::filesystem::path> state_file_path(const ServerState& state) {
    const std::filesystem::path base = platform::local_app_data_folder();
    // Without a data folder of the user's own, the temporary folder would be
    // shared with every account of the machine: no state file then.
    if (base == platform::temp_folder()) return std::nullopt;
    return base / "VORELA" / util::sanitize_name(state.identifiant_paquet, "com.vorela.app") / "wifi_state.json";
}

namespace {

// Sets a damaged state file aside under a name of its own and says so.
void keep_damaged_file(const std::filesystem::path& path, std::int64_t now, const std::string& why) {
    std::filesystem::path kept = path;
    kept += ".endommage-" + std::to_string(now);
    std::error_code error;
    // The error_code overload reports a failed rename instead of throwing; either way, the file's
    // content is not loaded.
    std::filesystem::rename(path, kept, error);
    if (error)
        std::fprintf(stderr, "Fichier d'état Wi-Fi endommagé (%s) : %s ; impossible de le mettre de côté (%s).\n",
                     why.c_str(), platform::path_text(path).c_str(), error.message().c_str());
    else
        std::fprintf(stderr,
                     "Fichier d'état Wi-Fi endommagé (%s) : il est gardé sous %s ; le serveur repart sans ses "
                     "sessions ni ses modifications en attente.\n",
                     why.c_str(), platform::path_text(kept).c_str());
}

}  // namespace

void load_state_file(ServerState& state) {
    const auto path = state_file_path(state);
    if (!path) return;
    platform::remove_leftover_temporaries(*path);
    std::error_code missing;
    // A missing file is a normal first start and is not reported; symlink_status tests the link
    // itself, not its target.
    if (!std::filesystem::exists(std::filesystem::symlink_status(*path, missing))) return;
    const auto bytes = platform::read_whole_file(*path);
    // A file that is unreadable, invalid, too deep or not an object is set aside, and the state
    // stays as it was.
    if (!bytes) return keep_damaged_file(*path, state.now(), "illisible : " + bytes.error());
    nlohmann::json file;
    switch (util::parse_outside_json(*bytes, file)) {
        case util::JsonInput::TooDeep:
            return keep_damaged_file(*path, state.now(), util::k_json_too_deep_message);
        case util::JsonInput::Invalid:
            return keep_damaged_file(*path, state.now(), "JSON invalide");
        case util::JsonInput::Parsed:
            break;
    }
    if (!file.is_object()) return keep_damaged_file(*path, state.now(), "objet JSON attendu");
    const std::int64_t now = state.now();
    const std::uint64_t now_u = now < 0 ? 0 : static_cast<std::uint64_t>(now);

    // Each key is applied only when it is present with the right type; a missing key leaves that
    // part of the state untouched.
    if (const auto sessions = file.find("sessions"); sessions != file.end() && sessions->is_array()) {
        state.sessions.clear();
        for (const auto& session : *sessions) {
            if (!session.is_object() || is_true(session, "revoquee")) continue;
            const auto expiry = session.find("expire_le_ms");
            const auto until = expiry == session.end() ? std::nullopt : non_negative_integer(*expiry);
            // Only unrevoked sessions with an integer expiry later than now come back; a session
            // without "expire_le_ms" is dropped.
            if (until && *until > now_u) state.sessions.push_back(session);
        }
    }
    if (const auto ids = file.find("applied_op_uuids"); ids != file.end() && ids->is_array()) {
        std::vector<std::string> texts;
        for (const auto& id : *ids)
            if (id.is_string()) texts.push_back(id.get<std::string>());
        state.applied_op_uuids.replace(texts);
    }
    // Changes accepted before a crash: the main device pulls them after the restart.
    if (const auto pending = file.find(k_pending_key); pending != file.end() && pending->is_array()) {
        state.pending.clear();
        state.pending_bytes = 0;
        // Non-object entries are dropped, and the byte count is rebuilt from the entries kept.
        for (const auto& change : *pending)
            if (change.is_object()) add_pending_change(state, change);
        lay_pending_changes(state);
    }
    if (const auto revision = file.find("revision"); revision != file.end()) {
        // The revision only moves up: a file revision of 4 leaves a state revision of 9 unchanged.
        if (const auto r = non_negative_integer(*revision); r && *r > state.revision) state.revision = *r;
    }
}

void restore_or_prune_sessions(ServerState& state) {
    // The first call loads the file, once per state; later calls only drop revoked and expired
    // sessions, without any idle check.
    if (!state.state_file_loaded) {
        load_state_file(state);
        state.state_file_loaded = true;
        return;
    }
    const std::int64_t now = state.now();
    const std::uint64_t now_u = now < 0 ? 0 : static_cast<std::uint64_t>(now);
    std::erase_if(state.sessions, [&](const nlohmann::json& session) {
        return !session.is_object() || is_true(session, "revoquee") || session_expiry_ms(session) <= now_u;
    });
}

void write_state_file(ServerState& state, Flush flush) {
    // Sessions are pruned before each write, so the file holds at most 64 sessions that were
    // inactive at that moment. Flush::Changes selects a synced write and any other value a quick
    // one, and the write's result is ignored.
    prune_sessions(state);
    const auto path = state_file_path(state);
    if (!path) return;
    std::error_code ignored;
    std::filesystem::create_directories(path->parent_path(), ignored);
    const nlohmann::json file = {
        {"applied_op_uuids", state.applied_op_uuids.to_json()},
        {k_pending_key, state.pending},
        {"revision", state.revision},
        {"sessions", state.sessions},
    };
    (void)platform::replace_file_atomically(
        *path, dump_json(file), platform::FileAccess::OwnerOnly,
        flush == Flush::Changes ? platform::Durability::Synced : platform::Durability::Quick);
}

}  // namespace wifi

namespace wifi {

// Writes the file as it will be once the change is accepted, without touching the pending changes,
// applied ids or revision in memory; only the sessions are pruned. Unlike write_state_file, it
// returns the write's status.
util::Status save_before_accepting(ServerState& state, const nlohmann::json& change, const std::string& op_uuid) {
    prune_sessions(state);
    const auto path = state_file_path(state);
    // Without a state file path there is nothing to make durable, so this reports success.
    if (!path) return util::success();
    std::error_code ignored;
    std::filesystem::create_directories(path->parent_path(), ignored);
    nlohmann::json applied = state.applied_op_uuids.to_json();
    applied.push_back(op_uuid);
    // Keeps the newest 1000 ids, as keep_newest does: with 1001 ids, the oldest one is dropped.
    if (applied.size() > k_applied_op_window) applied.erase(applied.begin(), applied.end() - k_applied_op_window);
    nlohmann::json pending = state.pending;
    pending.push_back(change);
    // Gives the same value raise_revision would, saturating at the maximum.
    const std::uint64_t revision =
        state.revision == std::numeric_limits<std::uint64_t>::max() ? state.revision : state.revision + 1;
    const nlohmann::json file = {
        {"applied_op_uuids", std::move(applied)},
        {k_pending_key, std::move(pending)},
        {"revision", revision},
        {"sessions", state.sessions},
    };
    return platform::replace_file_atomically(*path, dump_json(file), platform::FileAccess::OwnerOnly,
                                             platform::Durability::Synced);
}

}  // namespace wifi
