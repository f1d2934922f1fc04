/*
 * Helpers the API routes share over the server state: reading fields of JSON objects, finding
 * accounts, checking bearer tokens and throttling failed sign-ins. check_session matches the
 * bearer against every stored session. It refuses revoked, expired, idle or orphaned sessions, and
 * marks the session revoked on expiry, idleness or an inactive account. On success it stamps the
 * activity time and copies the account's role. The throttle keeps a FailureLog of recent failure
 * times per key; a sign-in failure is noted under both the identifier-and-address pair and the
 * identifier alone, and sign_in_throttled refuses when either entry is locked.
 */
#include "wifi/api_support.hpp"

#include <algorithm>

#include "util/constant_time.hpp"
#include "wifi/limits.hpp"
#include "wifi/text.hpp"

namespace wifi {

using nlohmann::json;

std::string text_field(const json& object, const char* key, std::string_view fallback) {
    if (!object.is_object()) return std::string(fallback);
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

bool is_true(const json& object, const char* key) {
    if (!object.is_object()) return false;
    const auto it = object.find(key);
    // A key holding 1, "true" or any other non-boolean reads as false.
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

const json* find_account_by_identifier(const ServerState& state, const std::string& identifier) {
    for (const auto& account : state.comptes) {
        if (!account.is_object()) continue;
        const auto it = account.find("identifiant");
        // Only the stored identifiant is lower-cased, not the argument: stored "Alice" matches
        // "alice" but never "Alice".
        if (it != account.end() && it->is_string() && to_lower_ascii(it->get_ref<const std::string&>()) == identifier)
            return &account;
    }
    return nullptr;
}

json* find_account_by_identifier(ServerState& state, const std::string& identifier) {
    // Runs the const search and casts its result back; the pointer refers into the mutable state
    // passed here.
    return const_cast<json*>(find_account_by_identifier(static_cast<const ServerState&>(state), identifier));
}

json public_account_view(const json& account) {
    // Works on a copy, so the stored account keeps its salt and hashes; a non-object account comes
    // back unchanged.
    json view = account;
    if (view.is_object()) {
        view.erase("sel_hex");
        view.erase("pin_hash_hex");
        view.erase("mot_de_passe_hash_hex");
    }
    return view;
}

SessionCheck check_session(ServerState& state, const std::string& bearer) {
    SessionCheck check;
    if (bearer.empty()) {
        check.refusal = error_response(401, "Jeton de session manquant.");
        return check;
    }
    // Every token is compared in full, whatever the position of a match.
    json* session = nullptr;
    // If two sessions share a token, the earliest in state.sessions is kept; entries that are not
    // objects or lack a text token are skipped.
    for (auto& candidate : state.sessions) {
        if (!candidate.is_object()) continue;
        const auto token = candidate.find("token");
        if (token == candidate.end() || !token->is_string()) continue;
        if (util::constant_time_equal(token->get_ref<const std::string&>(), bearer) && !session) session = &candidate;
    }
    if (!session) {
        check.refusal = error_response(401, "Session inconnue ou expirée.");
        return check;
    }
    const std::int64_t now = state.now();
    // Revocation is tested before expiry, so an already revoked session reports that reason rather
    // than expiry.
    if (is_true(*session, "revoquee")) {
        check.refusal = error_response(401, "Session révoquée par le Propriétaire.");
        return check;
    }
    // Expiry is tested only for a non-negative clock, and strictly: a session whose expiry equals
    // now still passes.
    if (now >= 0 && session_expiry_ms(*session) < static_cast<std::uint64_t>(now)) {
        (*session)["revoquee"] = true;
        check.refusal = error_response(401, "Session expirée (durée maximale de 24 heures atteinte).");
        return check;
    }
    // Idle time must exceed k_session_idle_ms, not merely reach it; the session is then marked
    // revoked, so later calls stop at the revocation test.
    if (session_idle_ms(*session, now) > k_session_idle_ms) {
        (*session)["revoquee"] = true;
        check.refusal = error_response(401, "Session expirée après 5 minutes d'inactivité.");
        return check;
    }
    const auto compte_id = session->find("compte_id");
    const json* account = nullptr;
    for (const auto& candidate : state.comptes) {
        if (!candidate.is_object()) continue;
        const auto id = candidate.find("id");
        // Accounts match on equal JSON id values; a session without compte_id matches none and is
        // refused below.
        if (id != candidate.end() && compte_id != session->end() && *id == *compte_id) {
            account = &candidate;
            break;
        }
    }
    if (!account) {
        check.refusal = error_response(401, "Compte collaborateur introuvable.");
        return check;
    }
    // An inactive account revokes the session too, so reactivating the account does not revive
    // this session.
    if (!is_true(*account, "actif")) {
        (*session)["revoquee"] = true;
        check.refusal = error_response(401, "Ce compte a été révoqué par le Propriétaire.");
        return check;
    }
    (*session)["derniere_activite_ms"] = now;
    // The session shows the role its account holds now.
    if (const auto role = account->find("role"); role != account->end() && role->is_string())
        (*session)["role"] = *role;
    check.session = session;
    check.account = account;
    return check;
}

// A locked key is reported without touching its entry; once unlocked, failure times older than the
// window are dropped, e.g. with window W a failure at t goes when now >= t + W.
bool throttled(FailureLog& log, const std::string& key, std::int64_t now) {
    const auto it = log.find(key);
    if (it == log.end()) return false;
    if (it->second.locked_until > now) return true;
    // Forget failures that left the window, and the entry once it holds none.
    auto& times = it->second.times;
    while (!times.empty() && times.front() <= now - k_login_failure_window_ms) times.pop_front();
    // An identifier in back-off keeps its entry: its next failure locks it again.
    if (times.empty() && (it->second.backoff_steps == 0 || now - it->second.last_failure > k_login_failure_window_ms))
        log.erase(it);
    return false;
}

namespace {

// Sweeps the entries that no longer lock anything nor count in the window.
void sweep_when_full(FailureLog& log, std::int64_t now) {
    // Runs only once the log has reached k_max_throttle_entries, bounding it under many distinct
    // keys; entries still locked or holding a failure inside the window survive.
    if (log.size() < k_max_throttle_entries) return;
    std::erase_if(log, [&](const auto& entry) {
        const auto& [ignored, failures] = entry;
        return failures.locked_until <= now &&
               (failures.times.empty() || failures.times.back() <= now - k_login_failure_window_ms);
    });
}

// For identifier "ann" and peer "p1" the key is "ann\np1".
std::string pair_key(const std::string& identifier, const std::string& peer) { return identifier + '\n' + peer; }

}  // namespace

bool sign_in_throttled(ServerState& state, const std::string& identifier, const std::string& peer, std::int64_t now) {
    // Both checks run before combining, so both logs are pruned on every call.
    const bool pair = throttled(state.login_failures, pair_key(identifier, peer), now);
    const bool everywhere = throttled(state.identifier_failures, identifier, now);
    return pair || everywhere;
}

void note_sign_in_failure(ServerState& state, const std::string& identifier, const std::string& peer,
                          std::int64_t now) {
    // The pair log gets the fixed lock of note_failure; the identifier log below gets a growing
    // back-off.
    note_failure(state.login_failures, pair_key(identifier, peer), now);
    FailureLog& log = state.identifier_failures;
    sweep_when_full(log, now);
    auto& failures = log[identifier];
    auto& times = failures.times;
    // More than a whole window without failure ends the back-off.
    if (now - failures.last_failure > k_login_failure_window_ms) failures.backoff_steps = 0;
    failures.last_failure = now;
    while (!times.empty() && times.front() <= now - k_login_failure_window_ms) times.pop_front();
    times.push_back(now);
    // Outside back-off a lock waits for k_identifier_failure_limit failures inside the window;
    // once in back-off every failure locks again.
    if (failures.backoff_steps == 0 && times.size() < static_cast<std::size_t>(k_identifier_failure_limit)) return;
    std::int64_t lock = k_identifier_first_lock_ms;
    // Doubles the first lock once per step already taken: with first lock L, steps 0, 1, 2 give L,
    // 2L, 4L. The loop stops at the longest lock so the value stops growing, and min caps it.
    for (int i = 0; i < failures.backoff_steps && lock < k_identifier_longest_lock_ms; ++i) lock *= 2;
    ++failures.backoff_steps;
    failures.locked_until = now + std::min(lock, k_identifier_longest_lock_ms);
}

void clear_sign_in_failures(ServerState& state, const std::string& identifier, const std::string& peer) {
    // Only the pair: failures from elsewhere still count against the identifier.
    state.login_failures.erase(pair_key(identifier, peer));
}

void note_failure(FailureLog& log, const std::string& key, std::int64_t now) {
    // Sweeps before inserting, so the key being noted is never swept.
    if (log.size() >= k_max_throttle_entries) {
        // Sweep the entries that no longer lock anything nor count in the window.
        std::erase_if(log, [&](const auto& entry) {
            const auto& [ignored, failures] = entry;
            return failures.locked_until <= now &&
                   (failures.times.empty() || failures.times.back() <= now - k_login_failure_window_ms);
        });
    }
    auto& failures = log[key];
    auto& times = failures.times;
    while (!times.empty() && times.front() <= now - k_login_failure_window_ms) times.pop_front();
    times.push_back(now);
    // Each failure at or beyond k_login_failure_limit within the window renews a fixed lock
    // counted from now.
    if (times.size() >= static_cast<std::size_t>(k_login_failure_limit)) failures.locked_until = now + k_login_lock_ms;
}

bool is_module_table(std::string_view name) {
    static constexpr std::string_view tables[] = {"ventes_licences_beats", "catalogue_instrumentales",
                                                  "sessions_enregistrement", "artistes_partenaires",
                                                  "caisse_beatmaking"};
    // Exact, case-sensitive comparison with the five names; any other spelling is refused.
    for (const auto table : tables)
        if (name == table) return true;
    return false;
}

}  // namespace wifi
