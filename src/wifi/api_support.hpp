#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "wifi/http_response.hpp"
#include "wifi/server_state.hpp"

// Pieces shared by the API routes. Everything here expects the server-state lock held.
namespace wifi {

// The member as a text; the fallback (empty by default) when absent or not a text.
std::string text_field(const nlohmann::json& object, const char* key, std::string_view fallback = {});
// Only the boolean true counts.
bool is_true(const nlohmann::json& object, const char* key);

// The first account whose lower-cased `identifiant` equals the given (lower-case) identifier.
nlohmann::json* find_account_by_identifier(ServerState& state, const std::string& identifier);
const nlohmann::json* find_account_by_identifier(const ServerState& state, const std::string& identifier);

// The account without its salt and hashes.
nlohmann::json public_account_view(const nlohmann::json& account);

// The outcome of checking a bearer token: the session and its account, or the refusal.
struct SessionCheck {
    nlohmann::json* session = nullptr;
    const nlohmann::json* account = nullptr;
    std::optional<Response> refusal;
};
SessionCheck check_session(ServerState& state, const std::string& bearer);

// Throttling: true while the key is locked after too many failures.
using FailureLog = std::map<std::string, LoginFailures>;
bool throttled(FailureLog& log, const std::string& key, std::int64_t now);
void note_failure(FailureLog& log, const std::string& key, std::int64_t now);
// The sign-in throttle of an identifier tried from an address: the pair is
// locked after a few failures, the identifier after many from any address.
bool sign_in_throttled(ServerState& state, const std::string& identifier, const std::string& peer, std::int64_t now);
void note_sign_in_failure(ServerState& state, const std::string& identifier, const std::string& peer, std::int64_t now);
void clear_sign_in_failures(ServerState& state, const std::string& identifier, const std::string& peer);
inline constexpr const char* k_throttled_message = "Trop de tentatives de connexion. Réessayez dans quelques minutes.";

// The five tables of the business modules: the only ones collaborators may change.
bool is_module_table(std::string_view name);

// "POST /api/wifi/mutate".
Response mutate(const std::string& bearer, const nlohmann::json& body, ServerState& state);

}  // namespace wifi
