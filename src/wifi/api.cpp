/*
 * Answers the Wi-Fi API requests sent by collaborator devices. handle_api refuses bodies nested
 * too deeply, parses the body leniently and sends the route chosen by api_route to one handler.
 * The handlers read and change the shared ServerState: accounts, invitations, sessions, failure
 * counters and the kept texts of the served data. Join reserves an invitation and gives out its
 * account's salt. Login checks the PIN and password hashes, consumes the invitation and creates a
 * session. The session's token is then the bearer that snapshot, mutate and logout take.
 */
#include "wifi/api.hpp"

#include <algorithm>

#include "platform/random.hpp"
#include "util/constant_time.hpp"
#include "util/hex.hpp"
#include "util/sha256.hpp"
#include "util/json_input.hpp"
#include "wifi/api_support.hpp"
#include "wifi/limits.hpp"
#include "wifi/text.hpp"

namespace wifi {
namespace {

using nlohmann::json;

// Needs no session and reveals only names, version and revision. The organisation name falls back
// to "Mon Entreprise" when the structure has no usable nomOrganisme.
Response info(const ServerState& state) {
    return json_response(200,
                         {
                             {"mode_principal", true},
                             {"app_nom", state.app_nom},
                             {"app_version", state.app_version},
                             {"structure_nom", text_field(state.structure.get(), "nomOrganisme", "Mon Entreprise")},
                             {"revision", state.revision},
                         });
}

constexpr const char* k_password_needed = "Ce compte doit avoir un mot de passe pour se connecter depuis le Wi-Fi.";
constexpr const char* k_wrong_pin = "Code PIN incorrect.";
// Salts are 16 random bytes in hex, as the accounts' own.
constexpr std::size_t k_salt_bytes = 16;

// The salt answered for an identifier that holds no account: the same for
// every request, and shaped like a real one, so that the route does not tell
// which identifiers exist.
std::string stand_in_salt(ServerState& state, const std::string& identifier) {
    if (state.salt_secret.empty()) state.salt_secret = platform::secure_random_bytes(32);
    const auto digest = util::hmac_sha256(state.salt_secret, identifier);
    return util::to_hex(std::span<const std::uint8_t>(digest.data(), k_salt_bytes));
}

// The identifier is trimmed and lowercased, as login does, before it is looked up. The route is
// throttled like a sign-in, and an unknown identifier counts as one failure, so probing
// identifiers here is slowed the same way as guessing PINs.
Response salt(const Request& request, ServerState& state) {
    const std::int64_t now = state.now();
    const std::string wanted = to_lower_ascii(trim(query_parameter(request.query, "identifiant").value_or("")));
    if (sign_in_throttled(state, wanted, request.peer, now)) return error_response(429, k_throttled_message);
    const json* account = find_account_by_identifier(state, wanted);
    if (!account) {
        note_sign_in_failure(state, wanted, request.peer, now);
        return json_response(200, {
                                      {"ok", true},
                                      {"sel_hex", stand_in_salt(state, wanted)},
                                      {"a_mot_de_passe", true},
                                      {"premier_acces", false},
                                  });
    }
    // A revoked account, or one without a password, gets a 403 here. Neither counts as a sign-in
    // failure.
    if (!is_true(*account, "actif")) return error_response(403, "Ce compte a été révoqué par le Propriétaire.");
    if (text_field(*account, "mot_de_passe_hash_hex").empty()) return error_response(403, k_password_needed);
    return json_response(200, {
                                  {"ok", true},
                                  {"sel_hex", text_field(*account, "sel_hex")},
                                  {"a_mot_de_passe", true},
                                  {"premier_acces", is_true(*account, "premier_acces")},
                              });
}

// Matches the trimmed code exactly against string codes, and the first matching invitation wins.
// It then checks the status before the expiry, finds the linked account and marks the invitation
// reserved. Only a missing code or a missing account answers 404, which the caller counts as a
// guess.
Response join_checked(const json& body, ServerState& state) {
    const std::string code(trim(text_field(body, "code")));
    json* invitation = nullptr;
    for (auto& candidate : state.invitations) {
        if (!candidate.is_object()) continue;
        const auto c = candidate.find("code");
        if (c != candidate.end() && c->is_string() && *c == code) {
            invitation = &candidate;
            break;
        }
    }
    if (!invitation) return error_response(404, "Code d'invitation introuvable sur l'appareil maître.");
    // A used or cancelled code is reported as such even after its 15 minutes.
    const std::string status = text_field(*invitation, "statut");
    if (status == "consommee") return error_response(400, "Cette invitation a déjà été utilisée.");
    if (status == "annulee") return error_response(400, "Cette invitation a été annulée.");
    // A missing expiry, a value that non_negative_integer rejects, or 0 never expires, and a
    // negative clock counts as 0. For example, expire_le_ms 1000 with now 2000 marks the
    // invitation "expiree" and refuses it. Later calls then refuse it again through this same
    // check, because "expiree" is not one of the statuses refused above.
    if (const auto expiry = invitation->find("expire_le_ms"); expiry != invitation->end()) {
        const auto until = non_negative_integer(*expiry);
        const std::int64_t now = state.now();
        if (until && *until != 0 && *until < static_cast<std::uint64_t>(std::max<std::int64_t>(now, 0))) {
            (*invitation)["statut"] = "expiree";
            state.invitations_changed = true;
            return error_response(400,
                                  "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.");
        }
    }
    // The account is the first one, in list order, whose id equals the invitation's
    // collaborateur_id or whose identifiant matches the invitation's identifiant ignoring ASCII
    // case.
    const json* account = nullptr;
    const auto collaborator = invitation->find("collaborateur_id");
    const auto invited = invitation->find("identifiant");
    for (const auto& candidate : state.comptes) {
        if (!candidate.is_object()) continue;
        const auto id = candidate.find("id");
        const bool same_id = collaborator != invitation->end() && id != candidate.end() && *id == *collaborator;
        const bool same_identifier =
            invited != invitation->end() && invited->is_string() && candidate.contains("identifiant") &&
            candidate["identifiant"].is_string() &&
            to_lower_ascii(candidate["identifiant"].get<std::string>()) == to_lower_ascii(invited->get<std::string>());
        if (same_id || same_identifier) {
            account = &candidate;
            break;
        }
    }
    if (!account) return error_response(404, "Compte collaborateur associé introuvable.");
    if (!is_true(*account, "actif")) return error_response(403, "Ce compte collaborateur a été révoqué.");

    (*invitation)["statut"] = "reservee";
    state.invitations_changed = true;
    const std::string role = text_field(*account, "role", "operateur");
    // The role falls back to "operateur". The answer gives the account's salt and whether it has a
    // password, which login requires.
    return json_response(200, {
                                  {"ok", true},
                                  {"identifiant", text_field(*account, "identifiant")},
                                  {"nom_complet", text_field(*account, "nom_complet")},
                                  {"role", role},
                                  {"premier_acces", is_true(*account, "premier_acces")},
                                  {"a_mot_de_passe", !text_field(*account, "mot_de_passe_hash_hex").empty()},
                                  {"sel_hex", text_field(*account, "sel_hex")},
                              });
}

// Joins are throttled by address: a device guessing codes is stopped after a
// few unknown codes, while devices elsewhere keep joining.
Response join(const json& body, const Request& request, ServerState& state) {
    const std::int64_t now = state.now();
    // Throttled by address alone, with no identifier. The counter is kept apart from the sign-in
    // failures.
    if (throttled(state.join_failures, request.peer, now)) return error_response(429, k_throttled_message);
    Response answer = join_checked(body, state);
    // Only a code that does not exist counts: a real code that is used,
    // cancelled or expired is a collaborator's mistake, not a guess.
    if (answer.status == 404) note_failure(state.join_failures, request.peer, now);
    return answer;
}

Response login(const json& body, const Request& request, ServerState& state) {
    const std::int64_t now = state.now();
    const std::string identifier = to_lower_ascii(trim(text_field(body, "identifiant")));
    const std::string code_invite(trim(text_field(body, "code_invite")));
    // A string label is cut to k_device_label_scalars scalars. Any other value, a missing label or
    // a body that is not an object gives the default label.
    const auto label = body.is_object() ? body.find("device_label") : body.end();
    const std::string device_label = body.is_object() && label != body.end() && label->is_string()
                                         ? first_scalars(label->get<std::string>(), k_device_label_scalars)
                                         : std::string("Appareil collaborateur");

    // By identifier and address together, so that a stranger's wrong PINs
    // lock only the stranger out, and by identifier across all addresses.
    if (sign_in_throttled(state, identifier, request.peer, now)) return error_response(429, k_throttled_message);

    json* account = find_account_by_identifier(state, identifier);
    // An unknown identifier is answered as a wrong PIN: sign-in does not tell which exist.
    if (!account) {
        note_sign_in_failure(state, identifier, request.peer, now);
        return error_response(401, k_wrong_pin);
    }
    // A revoked account is refused before any hash is compared and without counting a failure.
    if (!is_true(*account, "actif"))
        return error_response(403, "Ce compte collaborateur a été révoqué par le Propriétaire.");
    // A 6-digit PIN alone is too little against a whole network guessing.
    const std::string stored_password = text_field(*account, "mot_de_passe_hash_hex");
    if (stored_password.empty()) return error_response(403, k_password_needed);

    // Both hashes must be non-empty and equal, so an account with no stored PIN hash can never
    // sign in. The PIN is checked before the password. Each mismatch counts one failure for this
    // identifier and address, with a message that tells which of the two was wrong.
    const std::string pin = text_field(body, "pin_hash_hex");
    const std::string stored_pin = text_field(*account, "pin_hash_hex");
    if (pin.empty() || stored_pin.empty() || !util::constant_time_equal(pin, stored_pin)) {
        note_sign_in_failure(state, identifier, request.peer, now);
        return error_response(401, k_wrong_pin);
    }
    if (!util::constant_time_equal(text_field(body, "mot_de_passe_hash_hex"), stored_password)) {
        note_sign_in_failure(state, identifier, request.peer, now);
        return error_response(401, "Mot de passe incorrect.");
    }

    // On first access the client's new salt, PIN hash and password hash replace the stored ones in
    // the account itself. Only emptiness is checked. A first access with any of the three missing
    // is refused with 400 after the old credentials have matched, and no failure is counted.
    if (is_true(*account, "premier_acces")) {
        const std::string new_salt = text_field(body, "nouveau_sel_hex");
        const std::string new_pin = text_field(body, "nouveau_pin_hash_hex");
        const std::string new_password = text_field(body, "nouveau_mdp_hash_hex");
        if (new_salt.empty() || new_pin.empty() || new_password.empty())
            return error_response(400,
                                  "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ "
                                  "caractères) et votre nouveau PIN à 6 chiffres.");
        (*account)["sel_hex"] = new_salt;
        (*account)["pin_hash_hex"] = new_pin;
        (*account)["mot_de_passe_hash_hex"] = new_password;
        (*account)["premier_acces"] = false;
        state.comptes_changed = true;
    }

    // Every invitation with exactly this code is marked consumed, not only the first. A code that
    // matches nothing is ignored, and login still succeeds.
    if (!code_invite.empty()) {
        bool consumed = false;
        for (auto& invitation : state.invitations) {
            if (!invitation.is_object()) continue;
            const auto code = invitation.find("code");
            if (code == invitation.end() || !code->is_string() || *code != code_invite) continue;
            invitation["statut"] = "consommee";
            consumed = true;
        }
        if (consumed) state.invitations_changed = true;
    }

    const std::string role = text_field(*account, "role", "operateur");
    // The account's id is copied whatever its JSON type. A missing id becomes an empty string.
    const json id = account->contains("id") ? (*account)["id"] : json("");
    // The session starts active now and expires k_session_lifetime_ms later. The token comes from
    // the platform's secure generator.
    json session = {
        {"token", platform::secure_token_hex()},
        {"compte_id", id},
        {"identifiant", text_field(*account, "identifiant")},
        {"nom_complet", text_field(*account, "nom_complet")},
        {"role", role},
        {"device_label", device_label},
        {"cree_le_ms", now},
        {"derniere_activite_ms", now},
        {"expire_le_ms", now + k_session_lifetime_ms},
        {"revoquee", false},
    };
    // Copied before the session is moved into the list, since the moved-from object can no longer
    // be read.
    const std::string token = session["token"].get<std::string>();
    state.sessions.push_back(std::move(session));
    // Failures are cleared only after full success, and the sessions are written to the state file
    // before the token is answered.
    clear_sign_in_failures(state, identifier, request.peer);
    write_state_file(state, Flush::Sessions);
    return json_response(200, {
                                  {"ok", true},
                                  {"token", token},
                                  {"compte", public_account_view(*account)},
                                  {"structure", state.structure.get()},
                                  {"revision", state.revision},
                              });
}

// Every session whose token equals the bearer is marked revoked and stays in the list. An empty
// bearer or an unknown token still answers ok, and the state file is written in every case.
Response logout(const Request& request, ServerState& state) {
    if (!request.bearer.empty()) {
        for (auto& session : state.sessions) {
            if (session.is_object() && util::constant_time_equal(text_field(session, "token"), request.bearer))
                session["revoquee"] = true;
        }
    }
    write_state_file(state, Flush::Sessions);
    return json_response(200, {{"ok", true}});
}

// Needs a valid session; check_session's refusal is answered as it is.
Response snapshot(const Request& request, ServerState& state) {
    SessionCheck check = check_session(state, request.bearer);
    if (check.refusal) return std::move(*check.refusal);
    // Assembled from kept texts: the tables are serialised once per change,
    // not once per reader. Keys stay in ascending order.
    const std::string compte = dump_json(public_account_view(*check.account));
    const std::string revision = std::to_string(state.revision);
    const std::string& structure = state.structure.text();
    const std::string& tables = state.tables.text();
    const std::string& tombstones = state.tombstones.text();
    std::string body;
    // The 80 extra bytes cover the fixed keys, quotes and punctuation added around the five texts.
    body.reserve(compte.size() + structure.size() + tables.size() + tombstones.size() + revision.size() + 80);
    // Each kept text is pasted in as it stands, so each must already be one complete JSON value.
    body += "{\"compte\":";
    body += compte;
    body += ",\"ok\":true,\"revision\":";
    body += revision;
    body += ",\"structure\":";
    body += structure;
    body += ",\"tables\":";
    body += tables;
    body += ",\"tombstones\":";
    body += tombstones;
    body += '}';
    return {200, k_json_type, std::move(body)};
}

}  // namespace

// Method and path must match exactly, with case and any trailing slash counting. An API path with
// another method gives nullopt.
std::optional<ApiRoute> api_route(std::string_view method, std::string_view path) {
    if (method == "GET") {
        if (path == "/api/wifi/info") return ApiRoute::Info;
        if (path == "/api/wifi/salt") return ApiRoute::Salt;
        if (path == "/api/wifi/snapshot") return ApiRoute::Snapshot;
    } else if (method == "POST") {
        if (path == "/api/wifi/rejoindre") return ApiRoute::Join;
        if (path == "/api/wifi/login") return ApiRoute::Login;
        if (path == "/api/wifi/logout") return ApiRoute::Logout;
        if (path == "/api/wifi/mutate") return ApiRoute::Mutate;
    }
    return std::nullopt;
}

// The depth check runs for every route, even those that never read the body, and refuses with 400.
Response handle_api(ApiRoute route, const Request& request, ServerState& state) noexcept {
    try {
        // A body that is not JSON counts as an empty object; one nested too
        // deeply is refused before anything is built from it.
        if (!util::json_depth_within(request.body))
            return error_response(400, std::string("Requête refusée : ") + util::k_json_too_deep_message);
        // Parsed only by the routes that use a body. Text that fails to parse leaves an empty
        // object, so handlers see missing fields instead of an error.
        const auto body = [&] {
            json parsed = json::object();
            (void)util::parse_outside_json(request.body, parsed);
            return parsed;
        };
        switch (route) {
            case ApiRoute::Info:
                return info(state);
            case ApiRoute::Salt:
                return salt(request, state);
            case ApiRoute::Join:
                return join(body(), request, state);
            case ApiRoute::Login:
                return login(body(), request, state);
            case ApiRoute::Logout:
                return logout(request, state);
            case ApiRoute::Snapshot:
                return snapshot(request, state);
            case ApiRoute::Mutate:
                return mutate(request.bearer, body(), state);
        }
        // Reached only for a route value outside the enumeration.
        return error_response(500, "Route inconnue.");
    } catch (const std::exception& e) {
        return error_response(500, std::string("Erreur interne du serveur local : ") + e.what());
    } catch (...) {
        return error_response(500, "Erreur interne du serveur local.");
    }
}

}  // namespace wifi
