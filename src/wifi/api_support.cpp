#include "wifi/api_support.hpp"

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
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

const json* find_account_by_identifier(const ServerState& state, const std::string& identifier) {
    for (const auto& account : state.comptes) {
        if (!account.is_object()) continue;
        const auto it = account.find("identifiant");
        if (it != account.end() && it->is_string() && to_lower_ascii(it->get_ref<const std::string&>()) == identifier)
            return &account;
    }
    return nullptr;
}

json* find_account_by_identifier(ServerState& state, const std::string& identifier) {
    return const_cast<json*>(find_account_by_identifier(static_cast<const ServerState&>(state), identifier));
}

json public_account_view(const json& account) {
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
    if (is_true(*session, "revoquee")) {
        check.refusal = error_response(401, "Session révoquée par le Propriétaire.");
        return check;
    }
    if (now >= 0 && session_expiry_ms(*session) < static_cast<std::uint64_t>(now)) {
        (*session)["revoquee"] = true;
        check.refusal = error_response(401, "Session expirée (durée maximale de 24 heures atteinte).");
        return check;
    }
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
        if (id != candidate.end() && compte_id != session->end() && *id == *compte_id) {
            account = &candidate;
            break;
        }
    }
    if (!account) {
        check.refusal = error_response(401, "Compte collaborateur introuvable.");
        return check;
    }
    if (!is_true(*account, "actif")) {
        (*session)["revoquee"] = true;
        check.refusal = error_response(401, "Ce compte a été révoqué par le Propriétaire.");
        return check;
    }
    (*session)["derniere_activite_ms"] = now;
    check.session = session;
    check.account = account;
    return check;
}

bool throttled(FailureLog& log, const std::string& key, std::int64_t now) {
    const auto it = log.find(key);
    if (it == log.end()) return false;
    if (it->second.locked_until > now) return true;
    // Forget failures that left the window, and the entry once it holds none.
    auto& times = it->second.times;
    while (!times.empty() && times.front() <= now - k_login_failure_window_ms) times.pop_front();
    if (times.empty()) log.erase(it);
    return false;
}

void note_failure(FailureLog& log, const std::string& key, std::int64_t now) {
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
    if (times.size() >= static_cast<std::size_t>(k_login_failure_limit)) failures.locked_until = now + k_login_lock_ms;
}

bool is_module_table(std::string_view name) {
    static constexpr std::string_view tables[] = {"ventes_licences_beats", "catalogue_instrumentales",
                                                  "sessions_enregistrement", "artistes_partenaires",
                                                  "caisse_beatmaking"};
    for (const auto table : tables)
        if (name == table) return true;
    return false;
}

}  // namespace wifi
