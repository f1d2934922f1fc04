// Figures of the local-network server. Two modes:
//   wifi_bench serve          runs the server on 127.0.0.1 and prints its port,
//                             until standard input closes (wrk measures it);
//   wifi_bench snapshot       prints the intake time of a 10,000-record
//                             snapshot and the latency of reading it back;
//   wifi_bench slow PORT N    keeps N slow connections to 127.0.0.1:PORT from
//                             ten loopback addresses (127.0.0.2 to .11), each
//                             sending one byte of a head every 4 s and opened
//                             again when the server closes it, until standard
//                             input closes; prints how many are open;
//   wifi_bench load PORT PATH SECONDS CONNECTIONS ADDRESSES
//                             GETs PATH with "Connection: close" over
//                             CONNECTIONS connections from ADDRESSES loopback
//                             addresses; prints answers 200 per second, then
//                             the counts of 200s, other answers and failures.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../../tests/support/loopback_client.hpp"
#include "load_client.hpp"
#include "app/shared_state.hpp"
#include "commands/command_table.hpp"
#include "wifi/server_state.hpp"
#include "wifi/snapshot.hpp"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t m = values.size() / 2;
    return values.size() % 2 ? values[m] : (values[m - 1] + values[m]) / 2;
}

// Five module tables, 10,000 records of beat-licence sales and the like.
json business_snapshot(int records) {
    const char* tables[] = {"ventes_licences_beats", "catalogue_instrumentaux", "sessions_studio",
                            "artistes_partenaires", "caisse_studio"};
    json snapshot = {
        {"app_nom", "VORELA Kadenzo"},
        {"app_version", "1.0.1"},
        {"identifiant_paquet", "com.vorela.kadenzo_app"},
        {"structure", {{"nomOrganisme", "Studio Lumière"}, {"devise", "FCFA"}, {"ville", "Abidjan"}}},
        {"comptes",
         {{{"id", "c1"},
           {"identifiant", "awa"},
           {"nom_complet", "Awa Traoré"},
           {"role", "gestionnaire"},
           {"actif", true},
           {"sel_hex", "00"},
           {"pin_hash_hex", "pin"},
           {"mot_de_passe_hash_hex", "mdp"},
           {"premier_acces", false}}}},
        {"invitations", json::array()},
        {"tombstones", json::array()},
    };
    json& t = snapshot["tables"] = json::object();
    for (const char* name : tables) t[name] = json::array();
    char id[48];
    for (int i = 0; i < records; ++i) {
        std::snprintf(id, sizeof id, "%08x-4b2c-4d3e-8f90-%012d", i * 2654435761u, i);
        // Insertion order, as the interface's JSON.stringify writes it.
        json r = json::object();
        r["id"] = id;
        r["numero"] = "VNT-2024-" + std::to_string(i);
        r["client"] = "Awa Traoré Production";
        r["titre_beat"] = "Nuit d'Abidjan (Afro Drill)";
        r["type_licence"] = "Premium WAV + stems";
        r["date_vente"] = "12/03/2024";
        r["montant_total"] = 150000;
        r["montant_paye"] = 100000;
        r["reste_a_payer"] = 50000;
        r["statut"] = "Partiellement payé";
        r["telephone"] = "+225 07 12 34 56 78";
        r["email"] = "awa.traore@example.com";
        r["notes"] = "Livraison prévue après le solde. Stems envoyés par WeTransfer.";
        r["op_uuid"] = std::string(id) + "-op";
        r["cree_le"] = "2024-03-12T10:11:12.123Z";
        r["modifie_le"] = "2024-03-13T10:11:12.123Z";
        r["version_enregistrement"] = 3;
        r["est_exemple"] = false;
        r["est_formation"] = false;
        t[tables[i % 5]].push_back(std::move(r));
    }
    return snapshot;
}

// nlohmann sorts keys; the interface does not. Rewrite each record in insertion order.
std::string as_the_interface_writes(const json& snapshot) {
    nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(snapshot.dump());
    for (auto& [name, list] : ordered["tables"].items()) {
        for (auto& record : list) {
            nlohmann::ordered_json shuffled;
            for (const char* key :
                 {"id", "numero", "client", "titre_beat", "type_licence", "date_vente", "montant_total", "montant_paye",
                  "reste_a_payer", "statut", "telephone", "email", "notes", "op_uuid", "cree_le", "modifie_le",
                  "version_enregistrement", "est_exemple", "est_formation"})
                shuffled[key] = record[key];
            record = std::move(shuffled);
        }
    }
    return ordered.dump();
}

void prepare(app::SharedState& state) {
    state.runtime.listen_address = "127.0.0.1";
    state.runtime.probe = [](const std::string&, std::uint16_t) {
        return util::Result<std::string>::failure("loopback only");
    };
}

int serve() {
    auto* state = new app::SharedState();  // lives until the process ends
    prepare(*state);
    const auto table = commands::host_commands();
    const json snapshot = business_snapshot(100);
    const auto started =
        table.invoke("demarrer_serveur_wifi", json({{"port", 0}, {"snapshotJson", snapshot.dump()}}).dump(), *state);
    if (!started.ok) {
        std::fprintf(stderr, "%s\n", started.error.c_str());
        return 1;
    }
    std::printf("%d\n", json::parse(*started.value)["port"].get<int>());
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    std::_Exit(0);
}

int snapshot_figures() {
    constexpr int k_records = 10'000;
    app::SharedState state;
    prepare(state);
    const auto table = commands::host_commands();
    const std::string text = as_the_interface_writes(business_snapshot(k_records));
    const std::string args = json({{"snapshotJson", text}}).dump();

    std::vector<double> whole, intake;
    for (int i = 0; i < 9; ++i) {
        auto t = Clock::now();
        const auto outcome = table.invoke("maj_snapshot_wifi", args, state);
        whole.push_back(ms_since(t));
        if (!outcome.ok) {
            std::fprintf(stderr, "%s\n", outcome.error.c_str());
            return 1;
        }
        t = Clock::now();
        auto snapshot = wifi::read_snapshot(text);
        {
            std::lock_guard lock(state.server_mutex);
            wifi::take_in_snapshot(state.server, std::move(*snapshot));
        }
        intake.push_back(ms_since(t));
    }
    std::printf("snapshot JSON of %d records (MB): %.1f\n", k_records, text.size() / 1e6);
    std::printf("maj_snapshot_wifi intake of %d records (ms, median of 9): %.1f\n", k_records, median(intake));
    std::printf("maj_snapshot_wifi through the command table, argument parsing included (ms, median of 9): %.1f\n",
                median(whole));

    // Reading it back as a collaborator.
    const auto started =
        table.invoke("demarrer_serveur_wifi", json({{"port", 0}, {"snapshotJson", "{}"}}).dump(), state);
    if (!started.ok) return 1;
    const std::uint16_t port = json::parse(*started.value)["port"];
    const std::string credentials = R"({"identifiant":"awa","pin_hash_hex":"pin","mot_de_passe_hash_hex":"mdp"})";
    const auto login = test_support::send_raw(port, "POST /api/wifi/login HTTP/1.1\r\nContent-Length: " +
                                                        std::to_string(credentials.size()) + "\r\n\r\n" + credentials);
    const std::string token = json::parse(login.body, nullptr, false).value("token", "");
    if (token.empty()) {
        std::fprintf(stderr, "sign-in failed: %s\n", login.raw.c_str());
        return 1;
    }
    const std::string request = "GET /api/wifi/snapshot HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\n\r\n";
    std::vector<double> latency;
    std::size_t bytes = 0;
    for (int i = 0; i < 51; ++i) {
        const auto t = Clock::now();
        const auto answer = test_support::send_raw(port, request);
        latency.push_back(ms_since(t));
        if (answer.status != 200) return 1;
        bytes = answer.body.size();
    }
    std::printf("GET /api/wifi/snapshot with %d records, %.1f MB (ms, median of 51): %.1f\n", k_records, bytes / 1e6,
                median(latency));
    table.invoke("arreter_serveur_wifi", "{}", state);
    return 0;
}

// The slow-connection attack of ten devices: every connection the server
// drops is opened again at once, so N stay open or pending all the time.
int slow_connections(std::uint16_t port, int count) {
    std::vector<int> fds(static_cast<std::size_t>(count), -1);
    std::vector<Clock::time_point> opened(static_cast<std::size_t>(count));
    const auto source = [](int i) { return "127.0.0." + std::to_string(2 + i % 10); };
    const auto open_one = [&](int i) {
        fds[i] = test_support::connect_from(port, source(i).c_str(), 1);
        opened[i] = Clock::now();
        if (fds[i] >= 0) ::send(fds[i], "G", 1, MSG_NOSIGNAL);
    };
    for (int i = 0; i < count; ++i) open_one(i);
    std::printf("%d\n", count);
    std::fflush(stdout);
    ::fcntl(0, F_SETFL, O_NONBLOCK);
    auto last_trickle = Clock::now();
    for (;;) {
        char c;
        const ssize_t in = ::read(0, &c, 1);
        if (in == 0) break;
        std::vector<pollfd> watched;
        for (int fd : fds) watched.push_back({fd, POLLIN, 0});  // a negative descriptor is skipped
        ::poll(watched.data(), watched.size(), 200);
        for (int i = 0; i < count; ++i) {
            if (fds[i] >= 0 && !(watched[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char sink[512];
            if (fds[i] >= 0 && ::recv(fds[i], sink, sizeof sink, MSG_DONTWAIT) > 0)
                continue;  // an answer, then the close
            if (fds[i] >= 0) ::close(fds[i]);
            fds[i] = -1;
            // Each place tries again once a second, as a patient attacker would.
            if (ms_since(opened[i]) >= 1000) open_one(i);
        }
        if (ms_since(last_trickle) >= 4000) {
            for (int fd : fds)
                if (fd >= 0) ::send(fd, "E", 1, MSG_NOSIGNAL);
            last_trickle = Clock::now();
        }
    }
    for (int fd : fds)
        if (fd >= 0) ::close(fd);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "serve") return serve();
    if (mode == "snapshot") return snapshot_figures();
    if (mode == "slow" && argc > 3)
        return slow_connections(static_cast<std::uint16_t>(std::atoi(argv[2])), std::atoi(argv[3]));
    if (mode == "load" && argc > 6) {
        const auto figures = bench::run_load(static_cast<std::uint16_t>(std::atoi(argv[2])), argv[3],
                                             std::atof(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
        std::printf("%.0f %ld %ld %ld\n", figures.per_second, figures.ok, figures.other, figures.failed);
        return figures.ok > 0 ? 0 : 1;
    }
    std::fprintf(stderr, "usage: wifi_bench serve|snapshot|slow PORT N|load PORT PATH SECONDS CONNECTIONS ADDRESSES\n");
    return 2;
}
