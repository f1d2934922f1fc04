// libFuzzer target for the whole API of the local-network server: each input
// is a short conversation of requests against a server state holding
// accounts, invitations, sessions and tables, so that sign-in, joining,
// changes, conflicts and pulls are all reached, not only the parsers.
//
// Input: a sequence of requests, each
//   [route] [who] [clock step] [length high] [length low] [length bytes of body]
// The route byte also picks, now and then, a pull by the main device, a
// fresh snapshot from it, or a change of one account's role or active flag
// (which must hold for the sessions already open).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "wifi/api.hpp"
#include "wifi/limits.hpp"
#include "wifi/snapshot.hpp"

namespace {

using nlohmann::json;

constexpr std::int64_t k_start_ms = 1'718'000'000'000;

json account(const char* id, const char* identifiant, const char* role, bool actif, const char* pin,
             const char* password, bool first) {
    json a = {{"id", id},       {"identifiant", identifiant}, {"nom_complet", identifiant}, {"role", role},
              {"actif", actif}, {"sel_hex", "00ff"},          {"pin_hash_hex", pin},        {"premier_acces", first}};
    if (password) a["mot_de_passe_hash_hex"] = password;
    return a;
}

std::string base_snapshot() {
    return json({{"structure", {{"nomOrganisme", "Studio"}}},
                 {"comptes",
                  {account("c1", "awa", "gestionnaire", true, "p1", "m1", false),
                   account("c2", "lea", "lecteur", true, "p2", "m2", false),
                   account("c3", "ope", "operateur", true, "p3", "m3", false),
                   account("c4", "neo", "operateur", true, "p4", "m4", true),
                   account("c5", "old", "gestionnaire", false, "p5", nullptr, false),
                   account("c0", "patron", "proprietaire", true, "p0", nullptr, false)}},
                 {"invitations",
                  {{{"code", "123456"},
                    {"statut", "active"},
                    {"expire_le_ms", k_start_ms + 900'000},
                    {"collaborateur_id", "c4"}},
                   {{"code", "654321"},
                    {"statut", "active"},
                    {"expire_le_ms", k_start_ms - 1},
                    {"identifiant", "AWA"}}}},
                 {"tables",
                  {{"ventes_licences_beats", {{{"id", "v1"}, {"version_enregistrement", 5}, {"cree_le", "x"}}}},
                   {"caisse_beatmaking", json::array()},
                   {"autre", {{"pas", "une liste"}}}}},
                 {"tombstones", json::array({{{"table", "ventes_licences_beats"}, {"id", "v0"}}})}})
        .dump();
}

struct Fixture {
    wifi::ServerState state;
    std::int64_t now = k_start_ms;
    std::string tokens[4];  // awa, lea, ope, and one revoked below

    Fixture() {
        state.now = [this] { return now; };
        wifi::take_in_snapshot(state, wifi::read_snapshot(base_snapshot()).value());
        const char* logins[] = {R"({"identifiant":"awa","pin_hash_hex":"p1","mot_de_passe_hash_hex":"m1"})",
                                R"({"identifiant":"lea","pin_hash_hex":"p2","mot_de_passe_hash_hex":"m2"})",
                                R"({"identifiant":"ope","pin_hash_hex":"p3","mot_de_passe_hash_hex":"m3"})",
                                R"({"identifiant":"ope","pin_hash_hex":"p3","mot_de_passe_hash_hex":"m3"})"};
        for (int i = 0; i < 4; ++i) {
            wifi::Request r;
            r.method = "POST";
            r.path = "/api/wifi/login";
            r.peer = "10.0.0.1";
            r.body = logins[i];
            const auto answer = wifi::handle_api(wifi::ApiRoute::Login, r, state);
            tokens[i] = json::parse(answer.body).value("token", "");
        }
        wifi::Request out;
        out.bearer = tokens[3];
        wifi::handle_api(wifi::ApiRoute::Logout, out, state);
    }
};

constexpr wifi::ApiRoute k_routes[] = {wifi::ApiRoute::Info,   wifi::ApiRoute::Salt,   wifi::ApiRoute::Join,
                                       wifi::ApiRoute::Login,  wifi::ApiRoute::Logout, wifi::ApiRoute::Snapshot,
                                       wifi::ApiRoute::Mutate, wifi::ApiRoute::Mutate};

// The owner changes one account's role or active flag: the next snapshot carries it.
void change_role(Fixture& f, std::uint8_t who) {
    static const char* roles[] = {"gestionnaire", "operateur", "lecteur", "proprietaire"};
    json comptes = json::parse(base_snapshot())["comptes"];
    json& changed = comptes[who % comptes.size()];
    changed["role"] = roles[(who >> 3) % 4];
    changed["actif"] = (who & 0x40) == 0;
    wifi::take_in_snapshot(f.state, wifi::read_snapshot(json({{"comptes", comptes}}).dump()).value());
}

// The role the account of a session holds now.
std::string current_role(const Fixture& f, const std::string& token) {
    for (const auto& session : f.state.sessions) {
        if (session.value("token", "") != token) continue;
        for (const auto& compte : f.state.comptes)
            if (compte.is_object() && compte.contains("id") && session.contains("compte_id") &&
                compte["id"] == session["compte_id"])
                return compte.value("role", "");
    }
    return "";
}

void check_answer(const wifi::Response& answer) {
    switch (answer.status) {
        case 200:
        case 400:
        case 401:
        case 403:
        case 404:
        case 409:
        case 429:
        case 503:
            break;
        default:
            std::abort();  // a 500 means something threw inside a route
    }
    if (json::parse(answer.body, nullptr, false).is_discarded()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // No state file: without a data folder of the user's own none is written.
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fixture f;
    std::string_view in(reinterpret_cast<const char*>(data), size);
    for (int step = 0; step < 16 && in.size() >= 5; ++step) {
        const std::uint8_t route = static_cast<std::uint8_t>(in[0]);
        const std::uint8_t who = static_cast<std::uint8_t>(in[1]);
        f.now += static_cast<std::uint8_t>(in[2]) * 2'000;
        const std::size_t length = std::min<std::size_t>(
            (static_cast<std::uint8_t>(in[3]) << 8 | static_cast<std::uint8_t>(in[4])), in.size() - 5);
        const std::string_view body = in.substr(5, length);
        in.remove_prefix(5 + length);

        if (route >= 0xE0 && route < 0xF0) {
            change_role(f, who);
            continue;
        }
        if (route >= 0xF0) {
            // The main device's side: a pull, or a snapshot built from the bytes.
            if (route & 1) {
                const json pulled = wifi::pull_changes(f.state);
                if (!f.state.pending.empty() || f.state.pending_bytes != 0) std::abort();
                (void)pulled.dump();
            } else if (auto snapshot = wifi::read_snapshot(body)) {
                wifi::take_in_snapshot(f.state, std::move(*snapshot));
            }
            continue;
        }
        wifi::Request request;
        request.method = "POST";
        request.peer = (who & 0x10) ? "10.0.0.2" : "10.0.0.1";
        const unsigned holder = who & 7;
        if (holder < 4)
            request.bearer = f.tokens[holder];
        else if (holder == 4)
            request.bearer = std::string(body.substr(0, 64));
        const wifi::ApiRoute api = k_routes[route % 8];
        if (api == wifi::ApiRoute::Salt) {
            request.query = std::string(body);
        } else {
            request.body = std::string(body);
        }
        const wifi::Response answer = wifi::handle_api(api, request, f.state);
        check_answer(answer);
        // A change is accepted only under the role the account holds now.
        if (api == wifi::ApiRoute::Mutate && answer.status == 200) {
            const std::string role = current_role(f, request.bearer);
            const json sent = json::parse(request.body, nullptr, false);
            const bool deletion = sent.is_object() && sent.value("type", "") == "delete";
            if (role == "lecteur" || (deletion && role == "operateur")) std::abort();
        }
        // The bounds hold whatever was sent.
        if (f.state.pending.size() > wifi::k_max_pending_changes) std::abort();
        if (f.state.pending_bytes > wifi::k_max_pending_bytes) std::abort();
        if (f.state.applied_op_uuids.size() > wifi::k_applied_op_window) std::abort();
    }
    return 0;
}
