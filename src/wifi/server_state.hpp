#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "util/result.hpp"
#include "wifi/served_tables.hpp"
#include "wifi/snapshot.hpp"

namespace wifi {

// Milliseconds since 1970-01-01 UTC. Tests put a clock of their own in the state.
using Clock = std::function<std::int64_t()>;
std::int64_t system_clock_ms();

// Operation ids already applied, oldest first, with a quick membership test.
class AppliedOps {
  public:
    bool contains(const std::string& op_uuid) const { return m_counts.count(op_uuid) != 0; }
    void append(std::string op_uuid);
    // Drops the oldest ids so that at most `count` remain.
    void keep_newest(std::size_t count);
    void replace(const std::vector<std::string>& ids);
    std::size_t size() const { return m_order.size(); }
    nlohmann::json to_json() const;

  private:
    std::deque<std::string> m_order;
    std::unordered_map<std::string, int> m_counts;
};

// A JSON value with its serialised text, kept until the value changes.
class CachedJson {
  public:
    explicit CachedJson(nlohmann::json value) : m_value(std::move(value)) {}
    const nlohmann::json& get() const { return m_value; }
    // Access for a change: the kept text is forgotten.
    nlohmann::json& edit() {
        m_text.reset();
        return m_value;
    }
    const std::string& text() const;

  private:
    nlohmann::json m_value;
    mutable std::optional<std::string> m_text;
};

// Failed attempts of one throttled key (an identifier at an address, or an address).
struct LoginFailures {
    std::deque<std::int64_t> times;
    std::int64_t locked_until = 0;
    // Locks in a row of an identifier past its ceiling; each one lasts twice the
    // last, until a whole window passes after the last failure.
    int backoff_steps = 0;
    std::int64_t last_failure = 0;
};

// The local-network server's working state: the data copy served to
// collaborators, their sessions, and the changes they made that the main
// device has not pulled yet. Guarded by SharedState::server_mutex; every
// function below expects the caller to hold it.
struct ServerState {
    std::string app_nom = "VORELA";
    std::string app_version = "1.2.0";
    std::string identifiant_paquet = "com.vorela.app";
    CachedJson structure{nlohmann::json::object()};
    nlohmann::json comptes = nlohmann::json::array();
    nlohmann::json invitations = nlohmann::json::array();
    ServedTables tables;
    CachedJson tombstones{nlohmann::json::array()};
    std::vector<nlohmann::json> sessions;  // every session created, ended ones included
    std::vector<nlohmann::json> pending;   // accepted changes not yet pulled, oldest first
    std::size_t pending_bytes = 0;         // their size as JSON text
    AppliedOps applied_op_uuids;
    std::uint64_t revision = 1;
    std::string ip = "127.0.0.1";
    std::uint16_t port = 47820;
    bool comptes_changed = false;
    bool invitations_changed = false;
    std::map<std::string, LoginFailures> login_failures;       // by lower-cased identifier and peer address
    std::map<std::string, LoginFailures> join_failures;        // by peer address
    std::map<std::string, LoginFailures> identifier_failures;  // by lower-cased identifier, any address
    // Key of the salts answered for identifiers that hold no account; drawn at first use.
    std::vector<std::uint8_t> salt_secret;
    bool state_file_loaded = false;
    Clock now = system_clock_ms;
};

// The value as a non-negative integer, if it is one.
std::optional<std::uint64_t> non_negative_integer(const nlohmann::json& value);

// Idle time of a session: now minus its last activity (0 when negative; now
// itself when the activity time is not a non-negative integer).
std::int64_t session_idle_ms(const nlohmann::json& session, std::int64_t now);
// Its end time; 0 when not a non-negative integer.
std::uint64_t session_expiry_ms(const nlohmann::json& session);
bool session_is_active(const nlohmann::json& session, std::int64_t now);
// The active sessions, in list order, as copies.
nlohmann::json active_sessions(const ServerState& state);

// Raises the revision by one; it stays at its maximum rather than wrap to 0.
void raise_revision(ServerState& state);

// Appends an accepted change to the pending list and counts its size.
void add_pending_change(ServerState& state, nlohmann::json change);

// Ends the oldest active sessions of an account past the few it may hold,
// and forgets ended sessions past the newest few (their holders are told
// why at their next request as long as they are kept).
void prune_sessions(ServerState& state);

// Lays the pending changes over the tables, so that a collaborator's change
// stays visible until the main device has applied it.
void lay_pending_changes(ServerState& state);

// Takes in a snapshot pushed by the main device.
void take_in_snapshot(ServerState& state, Snapshot snapshot);

// {"actif","ip","port","revision","sessions","url_base"}
nlohmann::json sharing_state(const ServerState& state, bool running);

// Hands the pending changes over once, with the accounts and invitations the
// server changed since the last pull.
nlohmann::json pull_changes(ServerState& state);

// <local app data>/VORELA/<sanitised identifiant_paquet>/wifi_state.json, or
// nullopt when the user has no data folder of their own.
std::optional<std::filesystem::path> state_file_path(const ServerState& state);

// Restores sessions, pending changes, applied ids and revision, and removes
// temporary files an interrupted write left. A file that cannot be read or
// understood is set aside as "wifi_state.json.endommage-<ms>" (said on
// stderr) so that the next write does not destroy it.
void load_state_file(ServerState& state);
// What a start does with the state file: the first start of the program
// restores it; later starts only drop the sessions that have ended, since
// the list in memory is newer than the file (activity times are only
// written with the next sign-in, sign-out or change).
void restore_or_prune_sessions(ServerState& state);
// What a write must guarantee: accepted or pulled changes are flushed to
// disk before the answer (a crash then loses none and repeats none); a
// session change may be lost to a crash (the collaborator signs in again).
enum class Flush { Changes, Sessions };

// Prunes the sessions, then saves sessions, pending changes, applied ids and
// revision. Failures are silent, the server goes on from memory.
void write_state_file(ServerState& state, Flush flush = Flush::Changes);

// Saves the state as it will be once `change` is accepted, before anything
// in memory changes: the change is answered as accepted only when this
// succeeded (the file is on disk). Without a state file there is nothing to
// save and it succeeds.
util::Status save_before_accepting(ServerState& state, const nlohmann::json& change, const std::string& op_uuid);

}  // namespace wifi
