/*
 * Drives the host commands through a command table against a SharedState owned by the fixture,
 * with the network probe failing by default and the server clock read from an atomic the test
 * moves. The tests check the state reported before, during and after a start, how failed starts
 * leave the server stopped, how a state file from an earlier run is loaded and rewritten, how live
 * sessions survive a stop and a restart, and that two pulls in a row answer alike. The HTTP side
 * is reached through raw loopback requests, and TearDown stops the server whether or not a test
 * started it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/atomic_file.hpp"
#include "wifi_test_support.hpp"

namespace {

using wifi_test::json;

// The six host commands on a state of their own (no server running at first).
class WifiCommandsTest : public ::testing::Test {
  protected:
    // A loopback listen address and a failing probe keep every test off the real network unless a
    // test swaps the probe in; the clock lambda captures this, and m_now is declared before
    // m_state, so it outlives the state.
    void SetUp() override {
        m_state.runtime.listen_address = "127.0.0.1";
        m_state.runtime.probe = [](const std::string&, std::uint16_t) {
            return util::Result<std::string>::failure("pas de réseau en test");
        };
        m_state.server.now = [this] { return m_now.load(); };
        // The held listener lives only until SetUp returns, so m_base is free again when a test
        // binds it; tests compare the started port with EXPECT_GE against m_base rather than
        // equality.
        auto held = wifi_test::hold_consecutive_ports(1);
        ASSERT_EQ(held.size(), 1u);
        m_base = platform::local_port(held[0]);
    }
    // Stop is asked even when a test never started or already stopped; a second stop on a stopped
    // server returns null without error.
    void TearDown() override { invoke("arreter_serveur_wifi", json::object()); }

    // Returns the raw Outcome so that failure cases can read ok and error themselves.
    commands::Outcome invoke(const std::string& name, const json& args) {
        return m_table.invoke(name, args.dump(), m_state);
    }
    // A refused command records a test failure but still returns; a command with no value (stop,
    // revoke) yields JSON null, which the tests check with is_null.
    json result(const std::string& name, const json& args) {
        const auto outcome = invoke(name, args);
        EXPECT_TRUE(outcome.ok) << outcome.error;
        return outcome.value ? json::parse(*outcome.value) : json(nullptr);
    }

    wifi_test::DataHome m_home;
    std::atomic<std::int64_t> m_now{1'718'000'000'000};
    app::SharedState m_state;
    commands::CommandTable m_table = commands::host_commands();
    std::uint16_t m_base = 0;
};

TEST_F(WifiCommandsTest, StateWhileStoppedNamesTheLocalAddressAndPortToCome) {
    // An invitation made before sharing starts takes its address from here.
    m_state.runtime.probe = [](const std::string&, std::uint16_t) {
        return util::Result<std::string>(std::string("192.168.1.20"));
    };
    auto state = result("etat_serveur_wifi", json::object());
    EXPECT_EQ(state["actif"], false);
    EXPECT_EQ(state["ip"], "192.168.1.20");
    EXPECT_EQ(state["port"], 47820);
    EXPECT_EQ(state["url_base"], "");
    // No network any more: the loopback address, which the interface knows no phone can reach.
    m_state.runtime.probe = [](const std::string&, std::uint16_t) {
        return util::Result<std::string>::failure("pas de réseau en test");
    };
    EXPECT_EQ(result("etat_serveur_wifi", json::object())["ip"], "127.0.0.1");
}

TEST_F(WifiCommandsTest, StateBeforeAndAfterStarts) {
    auto outcome = invoke("etat_serveur_wifi", json::object());
    ASSERT_TRUE(outcome.ok);
    // While stopped, revision is 1, no session is listed, url_base is empty and the port to come
    // is already reported.
    EXPECT_EQ(*outcome.value,
              R"({"actif":false,"ip":"127.0.0.1","port":47820,"revision":1,"sessions":[],"url_base":""})");
    EXPECT_FALSE(std::filesystem::exists(m_home.path() / "VORELA"));  // nothing written before a start

    const json snapshot = {{"app_nom", "VORELA Kadenzo"}, {"tables", {{"t", json::array()}}}};
    // Starting raises revision from 1 to 2; the port is read back from the answer and used from
    // here on.
    auto state = result("demarrer_serveur_wifi", {{"port", m_base}, {"snapshotJson", snapshot.dump()}});
    const std::uint16_t port = state["port"];
    EXPECT_GE(port, m_base);
    EXPECT_EQ(state, json({{"actif", true},
                           {"ip", "127.0.0.1"},
                           {"port", port},
                           {"revision", 2},
                           {"sessions", json::array()},
                           {"url_base", "http://127.0.0.1:" + std::to_string(port)}}));
    // A 200 from a raw request shows that the listener really accepts connections.
    EXPECT_EQ(test_support::send_raw(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n").status, 200);

    // Already running: the snapshot is taken in, the listener stays as it is.
    state = result("demarrer_serveur_wifi", {{"port", 0}, {"snapshotJson", snapshot.dump()}});
    EXPECT_EQ(state["port"], port);
    // Each accepted snapshot raises the revision by one: the second start gives 3 and the update
    // below gives 4.
    EXPECT_EQ(state["revision"], 3);
    EXPECT_EQ(result("maj_snapshot_wifi", {{"snapshotJson", "{}"}}), json({{"ok", true}, {"revision", 4}}));
    // A truncated snapshot is refused with the fixed message prefix and does not raise the
    // revision, which the state read after the stop confirms at 4.
    outcome = invoke("maj_snapshot_wifi", {{"snapshotJson", "{\"tables\":"}});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error.rfind("Snapshot JSON invalide : ", 0), 0u) << outcome.error;

    // Stopped: the listener is closed once the command returns; address, port and revision stay.
    EXPECT_TRUE(result("arreter_serveur_wifi", json::object()).is_null());
    // Status 0 means no HTTP answer was read on that port.
    EXPECT_EQ(test_support::send_raw(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n").status, 0);
    state = result("etat_serveur_wifi", json::object());
    EXPECT_EQ(state, json({{"actif", false},
                           {"ip", "127.0.0.1"},
                           {"port", port},
                           {"revision", 4},
                           {"sessions", json::array()},
                           {"url_base", ""}}));
    EXPECT_TRUE(result("arreter_serveur_wifi", json::object()).is_null());

    // An invalid snapshot does not prevent a start; the same port opens again.
    state = result("demarrer_serveur_wifi", {{"port", port}, {"snapshotJson", "pas du json"}});
    EXPECT_EQ(state["port"], port);
    EXPECT_EQ(state["revision"], 4);
}

TEST_F(WifiCommandsTest, StartFailuresLeaveTheServerStopped) {
    // A listen address that is not valid IPv4 fails the start, and running stays false.
    m_state.runtime.listen_address = "300.1.2.3";
    auto outcome = invoke("demarrer_serveur_wifi", {{"port", m_base}, {"snapshotJson", "{}"}});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "Impossible d'ouvrir le port Wi-Fi local : adresse IPv4 invalide : 300.1.2.3");
    EXPECT_FALSE(m_state.running);
    m_state.runtime.listen_address = "127.0.0.1";
    // 70000 is above the largest TCP port and is refused by range, with the number echoed in the
    // message.
    outcome = invoke("demarrer_serveur_wifi", {{"port", 70000}, {"snapshotJson", "{}"}});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "Impossible d'ouvrir le port Wi-Fi local : port invalide (70000)");
    // A port given as a JSON string is refused as well.
    EXPECT_FALSE(invoke("demarrer_serveur_wifi", {{"port", "47820"}, {"snapshotJson", "{}"}}).ok);
}

TEST_F(WifiCommandsTest, StateFileAcrossRestarts) {
    // A previous run left revision 40, a live session, a revoked one and an applied id.
    const auto file = m_home.state_file("com.vorela.kadenzo_app");
    std::filesystem::create_directories(file.parent_path());
    const std::int64_t now = 1'718'000'000'000;
    const json live = {
        {"token", std::string(64, 'a')}, {"compte_id", "c1"},          {"identifiant", "awa"}, {"role", "gestionnaire"},
        {"derniere_activite_ms", now},   {"expire_le_ms", now + 1000}, {"revoquee", false}};
    json revoked = live;
    revoked["token"] = std::string(64, 'b');
    revoked["revoquee"] = true;
    std::ofstream(file)
        << json({{"revision", 40}, {"sessions", {live, revoked}}, {"applied_op_uuids", {"op-ancien"}}}).dump();

    const json snapshot = {
        {"identifiant_paquet", "com.vorela.kadenzo_app"},
        {"comptes", {{{"id", "c1"}, {"identifiant", "awa"}, {"role", "gestionnaire"}, {"actif", true}}}}};
    auto state = result("demarrer_serveur_wifi", {{"port", m_base}, {"snapshotJson", snapshot.dump()}});
    // The file's revision of 40 is taken in; the start may raise it, hence at least 40.
    EXPECT_GE(state["revision"].get<int>(), 40);
    ASSERT_EQ(state["sessions"].size(), 1u);
    EXPECT_EQ(state["sessions"][0]["token"], std::string(64, 'a'));

    // The restored session works, and the restored id is still applied.
    const std::uint16_t port = state["port"];
    // op-ancien is in the file's applied ids, so this upsert is answered as an idempotent replay
    // carrying the revision the start reported.
    const auto answer = test_support::send_raw(
        port, wifi_test::request_bytes(
                  "POST", "/api/wifi/mutate",
                  R"({"type":"upsert","table":"caisse_beatmaking","op_uuid":"op-ancien","record":{"id":"r"}})",
                  std::string(64, 'a')));
    EXPECT_EQ(json::parse(answer.body), json({{"ok", true}, {"idempotent", true}, {"revision", state["revision"]}}));

    // Revocation is written at once.
    EXPECT_TRUE(result("revoquer_session_wifi", {{"token", std::string(64, 'a')}}).is_null());
    // Read as soon as the command returns, so the revocation has to be on disk already, not only
    // in memory.
    const json written = json::parse(*platform::read_whole_file(file));
    EXPECT_EQ(written["sessions"][0]["revoquee"], true);
    EXPECT_EQ(written["sessions"].size(), 1u);  // the revoked one of the old file was dropped at load
    EXPECT_EQ(written["applied_op_uuids"], json({"op-ancien"}));
    // A revoked session is no longer listed in the state.
    EXPECT_TRUE(result("etat_serveur_wifi", json::object())["sessions"].empty());
}

TEST_F(WifiCommandsTest, RestartingKeepsLiveSessionsAsTheyAre) {
    const json snapshot = {{"comptes",
                            {{{"id", "c1"},
                              {"identifiant", "awa"},
                              {"actif", true},
                              {"pin_hash_hex", "p"},
                              {"mot_de_passe_hash_hex", "m"}}}}};
    std::uint16_t port = result("demarrer_serveur_wifi", {{"port", m_base}, {"snapshotJson", snapshot.dump()}})["port"];
    const auto send = [&](const std::string& bytes) { return test_support::send_raw(port, bytes); };
    const std::string login = R"({"identifiant":"awa","mot_de_passe_hash_hex":"m","pin_hash_hex":"p"})";
    const std::string reader =
        json::parse(send(wifi_test::request_bytes("POST", "/api/wifi/login", login)).body)["token"];
    const std::string leaver =
        json::parse(send(wifi_test::request_bytes("POST", "/api/wifi/login", login)).body)["token"];
    // Logging out ends the second session, which the restart must not bring back.
    send(wifi_test::request_bytes("POST", "/api/wifi/logout", "", leaver));

    // Four minutes of reading: the activity is in memory, not yet in the file.
    m_now += 240'000;
    EXPECT_EQ(send(wifi_test::request_bytes("GET", "/api/wifi/snapshot", "", reader)).status, 200);
    // The reader's last read was 240000 ms after sign-in; after the restart the clock moves
    // another 120000 ms, and the next read is expected to pass with the session kept as it was in
    // memory.
    result("arreter_serveur_wifi", json::object());
    port = result("demarrer_serveur_wifi", {{"port", m_base}, {"snapshotJson", snapshot.dump()}})["port"];
    m_now += 120'000;
    EXPECT_EQ(send(wifi_test::request_bytes("GET", "/api/wifi/snapshot", "", reader)).status, 200);
    // The ended session was dropped by the new start.
    std::lock_guard lock(m_state.server_mutex);
    EXPECT_EQ(m_state.server.sessions.size(), 1u);
}

// With nothing pending, a pull answers empty mutations, null account and invitation updates and
// revision 1, and a second pull gives the very same text.
TEST_F(WifiCommandsTest, TwoPullsInARow) {
    EXPECT_EQ(*invoke("tirer_mutations_wifi", json::object()).value,
              R"({"comptes_maj":null,"invitations_maj":null,"mutations":[],"revision":1,"sessions":[]})");
    EXPECT_EQ(*invoke("tirer_mutations_wifi", json::object()).value,
              R"({"comptes_maj":null,"invitations_maj":null,"mutations":[],"revision":1,"sessions":[]})");
}

}  // namespace
