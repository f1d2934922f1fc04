/*
 * Scaffolding for the local-network server tests: a temporary data home that redirects the state
 * file, helpers that reserve loopback ports and build or send raw HTTP requests, and a fixture
 * that starts the server through the host command table with a fixed account snapshot and a clock
 * the test moves. RunningServer::SetUp sets the failing probe and the clock before the start, then
 * call, sign_in, upsert and remove all go through real HTTP on m_port with requests built by
 * request_bytes. DataHome is a fixture member built before SetUp runs, so the server writes its
 * state file into the temporary folder.
 */
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "../support/loopback_client.hpp"
#include "app/shared_state.hpp"
#include "commands/command_table.hpp"
#include "platform/socket.hpp"

namespace wifi_test {

using nlohmann::json;

// A fresh folder, removed with everything in it at the end.
class TempFolder {
  public:
    // In memory when the system offers it: the state file is flushed to
    // disk at every accepted change, which a disk makes slow.
    TempFolder() : m_path(test_support::make_temp_folder("vorela-wifi-", in_memory_or_temp())) {}
    // The error_code overload keeps removal from throwing in a destructor.
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

  private:
    // Falls back to the system temporary folder when /dev/shm is absent; the error_code keeps
    // is_directory from throwing.
    static std::filesystem::path in_memory_or_temp() {
        std::error_code error;
        return std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                                : std::filesystem::temp_directory_path();
    }
    std::filesystem::path m_path;
};

// Points the local application-data folder at a temporary folder for the
// life of the object, so that no test ever writes the user's state file.
class DataHome {
  public:
    // m_folder is declared before m_old, so the folder exists before the variable points at it;
    // the old value is kept as an optional to tell an unset variable from an empty one when it is
    // restored.
    DataHome() : m_old(test_support::get_env(test_support::k_data_home_variable)) {
        test_support::set_env(test_support::k_data_home_variable, platform::path_text(m_folder.path()));
    }
    ~DataHome() { test_support::set_env(test_support::k_data_home_variable, m_old); }
    const std::filesystem::path& path() const { return m_folder.path(); }
    // The default package is the one used with the fixture snapshot, which names no package.
    std::filesystem::path state_file(const std::string& package = "com.vorela.app") const {
        return path() / "VORELA" / package / "wifi_state.json";
    }

  private:
    TempFolder m_folder;
    std::optional<std::string> m_old;
};

// `count` consecutive free loopback ports, held open by the returned
// listeners so that the test decides which of them stay taken.
inline std::vector<platform::Socket> hold_consecutive_ports(int count) {
    // Up to 50 tries: the system picks a free port for a probe listener, which is closed, then the
    // range from that port is bound one port at a time; another process can take a port in
    // between, which only costs a retry.
    for (int attempt = 0; attempt < 50; ++attempt) {
        auto probe = platform::listen_tcp("127.0.0.1", 0);
        if (!probe) continue;
        const std::uint16_t base = platform::local_port(*probe);
        probe->close();
        // Port 0 means no port was read; the upper bound keeps base + count inside the 16-bit port
        // range.
        if (base == 0 || base + count > 65534) continue;
        std::vector<platform::Socket> held;
        for (int i = 0; i < count; ++i) {
            auto s = platform::listen_tcp("127.0.0.1", static_cast<std::uint16_t>(base + i));
            // One taken port drops this partial range and a new base is tried.
            if (!s) break;
            held.push_back(std::move(*s));
        }
        if (static_cast<int>(held.size()) == count) return held;
    }
    // ADD_FAILURE marks the test failed but returns normally, so callers check the size
    // themselves, as the fixtures do with ASSERT_EQ.
    ADD_FAILURE() << "no range of free loopback ports found";
    return {};
}

// Sends raw bytes, optionally ending our direction afterwards, and reads
// until the server closes.
inline test_support::HttpAnswer send_and_close(std::uint16_t port, const std::string& bytes, bool half_close) {
    if (!half_close) return test_support::send_raw(port, bytes, 15);
    test_support::HttpAnswer answer;
    const test_support::RawSocket fd = test_support::connect_from(port, "127.0.0.1", 15);
    if (fd != test_support::k_no_raw_socket) {
        std::size_t sent = 0;
        // A send may write only part of the bytes; the loop resumes at `sent` and stops on an
        // error or zero.
        while (sent < bytes.size()) {
            const long n = test_support::send_some(fd, bytes.data() + sent, bytes.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        // Closing only the sending side tells the server the request is complete while the answer
        // can still be read until the server closes.
        test_support::shutdown_send(fd);
        char buffer[65536];
        for (long n; (n = test_support::receive_some(fd, buffer, sizeof buffer)) > 0;)
            answer.raw.append(buffer, static_cast<std::size_t>(n));
        test_support::close_socket(fd);
    }
    // Status, head and body are set only when the answer starts with the HTTP/1.1 status line and
    // has a blank line; otherwise status stays 0 and only raw is filled. For "HTTP/1.1 429 ..."
    // the three characters at offset 9 give 429.
    const auto end = answer.raw.find("\r\n\r\n");
    if (answer.raw.rfind("HTTP/1.1 ", 0) == 0 && end != std::string::npos) {
        answer.status = std::stoi(answer.raw.substr(9, 3));
        answer.head = answer.raw.substr(0, end);
        answer.body = answer.raw.substr(end + 4);
    }
    return answer;
}

inline std::string request_bytes(const std::string& method, const std::string& target, const std::string& body = "",
                                 const std::string& bearer = "", const std::string& extra_headers = "") {
    // Every request asks the server to close, which the readers rely on to know the answer has
    // ended; extra_headers must carry their own CRLF endings.
    std::string r = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!bearer.empty()) r += "Authorization: Bearer " + bearer + "\r\n";
    if (!body.empty()) r += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    r += extra_headers;
    r += "\r\n";
    return r + body;
}

// Status 0 when no HTTP answer was parsed.
struct ApiAnswer {
    int status = 0;
    json body;
};

// A local-network server running on loopback with a clock the test moves.
// Accounts: "awa" (gestionnaire, with password), "lea" (lecteur), "ope"
// (operateur), "nouveau" (first access), "ancien" (inactive), "patron" (the
// owner: a PIN and no password).
class RunningServer : public ::testing::Test {
  protected:
    static constexpr std::int64_t k_start_ms = 1'718'000'000'000;  // 2024-06-10

    // A fresh SharedState per test, so nothing held by one test's server reaches the next.
    void SetUp() override {
        m_state = std::make_unique<app::SharedState>();
        m_state->runtime.listen_address = "127.0.0.1";
        // No probe ever leaves the machine in tests: every route "fails".
        m_state->runtime.probe = [](const std::string&, std::uint16_t) {
            return util::Result<std::string>::failure("pas de réseau en test");
        };
        m_state->server.now = [this] { return m_now.load(); };
        m_table = commands::host_commands();
        // The port is held only to learn a free number and is released by ports.clear() before the
        // start binds it; m_port is then read from the start's answer.
        auto ports = hold_consecutive_ports(1);
        ASSERT_EQ(ports.size(), 1u);
        const std::uint16_t base = platform::local_port(ports[0]);
        ports.clear();
        const auto started = command("demarrer_serveur_wifi", {{"port", base}, {"snapshotJson", snapshot().dump()}});
        // On failure command returns the error text as a JSON string, so is_object tells a started
        // server apart and prints the error otherwise.
        ASSERT_TRUE(started.is_object()) << started;
        m_port = started["port"].get<std::uint16_t>();
    }

    // The server is stopped before the state is freed, since the now callback captures this
    // fixture.
    void TearDown() override {
        command("arreter_serveur_wifi", json::object());
        m_state.reset();
    }

    // Salts are built from the account id; an account given a null password gets no
    // mot_de_passe_hash_hex key at all, which is how "ancien" and "patron" have none. The first
    // account is stored as "Awa" while the tests sign in as "awa".
    json snapshot() const {
        const auto account = [](const char* id, const char* identifiant, const char* role, bool actif, const char* pin,
                                const char* password, bool first) {
            json a = {{"id", id},
                      {"identifiant", identifiant},
                      {"nom_complet", std::string("Nom ") + identifiant},
                      {"role", role},
                      {"actif", actif},
                      {"sel_hex", std::string("sel-") + id},
                      {"pin_hash_hex", pin},
                      {"premier_acces", first}};
            if (password) a["mot_de_passe_hash_hex"] = password;
            return a;
        };
        // `later` is 900000 ms past k_start_ms; invitation 222222 expires 1 ms before k_start_ms,
        // so with m_now at its start value it is already expired while those with `later` are not.
        const std::int64_t later = k_start_ms + 15 * 60'000;
        return {
            {"app_nom", "VORELA Kadenzo"},
            {"app_version", "1.0.1"},
            {"structure", {{"nomOrganisme", "Studio Lumière"}}},
            {"comptes",
             {account("c1", "Awa", "gestionnaire", true, "pin-awa", "mdp-awa", false),
              account("c2", "lea", "lecteur", true, "pin-lea", "mdp-lea", false),
              account("c3", "ope", "operateur", true, "pin-ope", "mdp-ope", false),
              account("c4", "nouveau", "operateur", true, "pin-nouveau", "mdp-nouveau", true),
              account("c5", "ancien", "gestionnaire", false, "pin-ancien", nullptr, false),
              account("c0", "patron", "proprietaire", true, "pin-patron", nullptr, false)}},
            {"invitations",
             {{{"code", "123456"}, {"statut", "active"}, {"expire_le_ms", later}, {"collaborateur_id", "c4"}},
              {{"code", "222222"}, {"statut", "active"}, {"expire_le_ms", k_start_ms - 1}, {"identifiant", "AWA"}},
              {{"code", "333333"}, {"statut", "consommee"}, {"expire_le_ms", later}, {"collaborateur_id", "c1"}},
              {{"code", "444444"}, {"statut", "annulee"}, {"expire_le_ms", later}, {"collaborateur_id", "c1"}},
              {{"code", "555555"}, {"statut", "active"}, {"expire_le_ms", later}, {"collaborateur_id", "c5"}}}},
            {"tables",
             {{"ventes_licences_beats",
               {{{"id", "v1"},
                 {"client", "Kofi"},
                 {"version_enregistrement", 5},
                 {"cree_le", "2024-01-02T03:04:05.006Z"}}}},
              {"caisse_studio", json::array()}}},
            {"tombstones", json::array()},
        };
    }

    // Three shapes: the error text as a JSON string, null for a command with no value, or the
    // parsed value; callers tell them apart by JSON type.
    json command(const std::string& name, const json& args) {
        const auto outcome = m_table.invoke(name, args.dump(), *m_state);
        if (!outcome.ok) return json(outcome.error);
        if (!outcome.value) return json(nullptr);
        return json::parse(*outcome.value);
    }

    ApiAnswer call(const std::string& method, const std::string& target, const json& body = nullptr,
                   const std::string& bearer = "") {
        const auto answer = test_support::send_raw(
            m_port, request_bytes(method, target, body.is_null() ? "" : body.dump(), bearer), 15);
        ApiAnswer out;
        out.status = answer.status;
        // Parsing without exceptions turns a body that is not JSON into a discarded value instead
        // of throwing, so the status checks still run.
        out.body = json::parse(answer.body, nullptr, false);
        return out;
    }

    // An empty password is sent as an empty string rather than left out; the token is "" when the
    // answer has none, after a failure was recorded.
    std::string sign_in(const std::string& identifiant, const std::string& pin, const std::string& password = "") {
        const auto answer =
            call("POST", "/api/wifi/login",
                 {{"identifiant", identifiant}, {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", password}});
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.body.value("token", "");
    }

    ApiAnswer upsert(const std::string& token, const std::string& op, const json& record,
                     std::optional<int> base_version = std::nullopt, bool force = false,
                     const std::string& table = "ventes_licences_beats") {
        // base_version and force are added only when given, so the default body has neither key.
        json body = {{"type", "upsert"}, {"table", table}, {"op_uuid", op}, {"record", record}};
        if (base_version) body["base_version"] = *base_version;
        if (force) body["force"] = true;
        return call("POST", "/api/wifi/mutate", body, token);
    }

    ApiAnswer remove(const std::string& token, const std::string& op, const std::string& id,
                     const std::string& table = "ventes_licences_beats") {
        return call("POST", "/api/wifi/mutate", {{"type", "delete"}, {"table", table}, {"op_uuid", op}, {"id", id}},
                    token);
    }

    // m_home is declared first, so the data home is set before the server state exists and
    // restored only after it is gone.
    DataHome m_home;
    std::unique_ptr<app::SharedState> m_state;
    commands::CommandTable m_table;
    // Tests add to it to move the server's clock, which reads it through the now callback set in
    // SetUp.
    std::atomic<std::int64_t> m_now{k_start_ms};
    std::uint16_t m_port = 0;
};

}  // namespace wifi_test
