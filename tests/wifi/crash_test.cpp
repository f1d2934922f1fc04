// A change a collaborator saw accepted must reach the main device even when
// the program is killed before its next pull, and reach it once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "wifi/server.hpp"
#include "wifi_test_support.hpp"

namespace {

using wifi_test::json;
using wifi_test::request_bytes;

// Seeds the server with one active operator account, whose hashes the login below sends back, and
// an empty module table that the mutation writes into.
const json k_snapshot = {
    {"comptes",
     {{{"id", "c3"},
       {"identifiant", "ope"},
       {"role", "operateur"},
       {"actif", true},
       {"pin_hash_hex", "pin-ope"},
       {"mot_de_passe_hash_hex", "mdp-ope"}}}},
    {"tables", {{"ventes_licences_beats", json::array()}}},
};

// Binds to loopback only and swaps in a probe that always returns a failure, so starting the
// server never depends on a real network.
void prepare(app::SharedState& state) {
    state.runtime.listen_address = "127.0.0.1";
    state.runtime.probe = [](const std::string&, std::uint16_t) {
        return util::Result<std::string>::failure("pas de réseau en test");
    };
}

// Holds one free port and releases it just before starting, so the server can take it; if none
// could be held, 0 is asked for instead. Returns 0 when start_server gives nothing back.
std::uint16_t start(app::SharedState& state) {
    prepare(state);
    auto ports = wifi_test::hold_consecutive_ports(1);
    const std::uint16_t wanted = ports.empty() ? 0 : platform::local_port(ports[0]);
    ports.clear();
    const auto started = wifi::start_server(state, wanted, k_snapshot.dump());
    return started ? started->at("port").get<std::uint16_t>() : 0;
}

// Parsing with exceptions off turns a non-JSON body into a discarded value; the status is merged
// in only when the body is an object.
json post(std::uint16_t port, const std::string& target, const json& body, const std::string& bearer = "") {
    const auto answer = test_support::send_raw(port, request_bytes("POST", target, body.dump(), bearer), 15);
    json out = json::parse(answer.body, nullptr, false);
    if (out.is_object()) out["status"] = answer.status;
    return out;
}

// pull_changes reads the server state under the same mutex the server's threads take; the repeated
// pulls below show that it also hands the changes over.
json pull(app::SharedState& state) {
    std::lock_guard lock(state.server_mutex);
    return wifi::pull_changes(state.server);
}

TEST(Crash, AcceptedChangeSurvivesKillBeforeThePullAndIsPulledOnce) {
    wifi_test::DataHome home;
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    // The server runs in a child so SIGKILL can end it with no destructor or shutdown step, as a
    // crash would; the pipe carries its port to the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        // Allocated and never freed, so nothing in the child tears the state down before the kill.
        auto* state = new app::SharedState();
        const std::uint16_t port = start(*state);
        // A short write exits the child at once, and the parent's read check then fails.
        if (::write(pipe_fds[1], &port, sizeof port) != sizeof port) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(pipe_fds[1]);
    std::uint16_t port = 0;
    ASSERT_EQ(::read(pipe_fds[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    ::close(pipe_fds[0]);
    ASSERT_NE(port, 0);

    const json login =
        post(port, "/api/wifi/login",
             {{"identifiant", "ope"}, {"pin_hash_hex", "pin-ope"}, {"mot_de_passe_hash_hex", "mdp-ope"}});
    const std::string token = login.value("token", "");
    const json change = {{"type", "upsert"},
                         {"table", "ventes_licences_beats"},
                         {"op_uuid", "op-crash"},
                         {"record", {{"id", "r1"}, {"client", "Kofi"}}}};
    EXPECT_EQ(post(port, "/api/wifi/mutate", change, token)["status"], 200);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    {
        // A fresh state in the same data home must read back what the killed child left.
        app::SharedState restarted;
        const std::uint16_t again = start(restarted);
        {
            // Collaborators see it until the main device has applied it.
            std::lock_guard lock(restarted.server_mutex);
            EXPECT_NE(restarted.server.tables.text().find("\"op_uuid\":\"op-crash\""), std::string::npos);
        }
        // The collaborator's retry is idempotent, and the change is there to pull, once.
        EXPECT_EQ(post(again, "/api/wifi/mutate", change, token)["idempotent"], true);
        const json first = pull(restarted);
        ASSERT_EQ(first["mutations"].size(), 1u);
        EXPECT_EQ(first["mutations"][0]["op_uuid"], "op-crash");
        EXPECT_EQ(first["mutations"][0]["record"]["client"], "Kofi");
        // A second pull is empty, so the first pull consumed the change.
        EXPECT_EQ(pull(restarted)["mutations"], json::array());
    }
    // Pulled means handed over: another restart does not bring it back.
    app::SharedState later;
    start(later);
    EXPECT_EQ(pull(later)["mutations"], json::array());
}

}  // namespace
