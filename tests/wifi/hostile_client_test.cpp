// A hostile device on the studio's Wi-Fi, played over loopback: deep JSON,
// slow and idle connections, floods of sign-ins, joins and changes.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <thread>

#include "platform/resources.hpp"
#include "shell/browser/browser_server.hpp"
#include "wifi/api.hpp"
#include "wifi/limits.hpp"
#include "wifi/server.hpp"
#include "wifi_test_support.hpp"

namespace {

using test_support::close_socket;
using test_support::connect_from;
using test_support::k_no_raw_socket;
using test_support::RawSocket;
using test_support::send_raw;
using wifi_test::json;
using wifi_test::request_bytes;
using Clock = std::chrono::steady_clock;

long long elapsed_ms(Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// Reads what the server sends on an open connection, without waiting more than timeout_ms.
test_support::HttpAnswer read_answer(RawSocket fd, int timeout_ms) {
    test_support::HttpAnswer answer;
    test_support::set_receive_timeout_ms(fd, timeout_ms);
    char buffer[4096];
    for (long n; (n = test_support::receive_some(fd, buffer, sizeof buffer)) > 0;)
        answer.raw.append(buffer, static_cast<std::size_t>(n));
    test_support::parse_answer(answer);
    return answer;
}

class HostileClientTest : public wifi_test::RunningServer {
  protected:
    json api(const std::string& method, const std::string& target, const std::string& body,
             const std::string& bearer = "", const char* source = "127.0.0.1", int* status = nullptr) {
        const auto answer = send_raw(m_port, request_bytes(method, target, body, bearer), 15, source);
        if (status) *status = answer.status;
        return json::parse(answer.body, nullptr, false);
    }
};

TEST_F(HostileClientTest, DeeplyNestedBodiesAreRefusedOnEveryRoute) {
    const std::string ope = sign_in("ope", "pin-ope", "mdp-ope");
    const std::string deep = std::string(130'000, '[');
    const std::string deep_change =
        R"({"type":"upsert","table":"ventes_licences_beats","op_uuid":"o","record":{"id":"r","x":)" +
        std::string(60'000, '[') + std::string(60'000, ']') + "}}";
    const std::pair<const char*, const char*> routes[] = {
        {"POST", "/api/wifi/login"},   {"POST", "/api/wifi/rejoindre"}, {"POST", "/api/wifi/logout"},
        {"POST", "/api/wifi/mutate"},  {"GET", "/api/wifi/info"},       {"GET", "/api/wifi/salt?identifiant=ope"},
        {"GET", "/api/wifi/snapshot"},
    };
    for (const auto& [method, target] : routes) {
        for (const std::string* body : {&deep, &deep_change}) {
            int status = 0;
            const json answer = api(method, target, *body, ope, "127.0.0.1", &status);
            EXPECT_EQ(status, 400) << method << " " << target;
            EXPECT_EQ(answer.value("erreur", ""), "Requête refusée : JSON trop imbriqué (64 niveaux au plus).")
                << target;
        }
    }
    // Nothing was stored, and the server still serves.
    EXPECT_EQ(call("GET", "/api/wifi/snapshot", nullptr, ope).body["tables"]["ventes_licences_beats"].size(), 1u);
    EXPECT_EQ(call("GET", "/api/wifi/info").status, 200);

    // 64 levels in all are still accepted.
    json record = {{"id", "r64"}};
    json* inner = &record;
    for (int level = 3; level <= 64; ++level) {
        (*inner)["n"] = json::object();
        inner = &(*inner)["n"];
    }
    EXPECT_EQ(upsert(ope, "op-64", record).status, 200);
    (*inner)["n"] = json::array();
    EXPECT_EQ(upsert(ope, "op-65", record).status, 400);

    // The owner's side: the bridge's arguments and the snapshots it pushes.
    EXPECT_EQ(command("maj_snapshot_wifi", {{"snapshotJson", R"({"tables":{"t":)" + deep + "}}"}}),
              json("Snapshot JSON invalide : JSON trop imbriqué (64 niveaux au plus)."));
    const auto outcome = m_table.invoke("etat_serveur_wifi", "{\"x\":" + deep, *m_state);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("JSON trop imbriqué"), std::string::npos) << outcome.error;
}

TEST_F(HostileClientTest, ModuleTablesOnlyAndBoundedPendingChanges) {
    const std::string awa = sign_in("Awa", "pin-awa", "mdp-awa");
    for (const std::string& table : {std::string("comptes"), std::string("invitations"), std::string("__proto__"),
                                     std::string("structure"), std::string(100'000, 't')}) {
        const auto answer = upsert(awa, "op-" + table.substr(0, 20), {{"id", "x"}, {"role", "proprietaire"}},
                                   std::nullopt, false, table);
        EXPECT_EQ(answer.status, 400) << table.substr(0, 20);
        EXPECT_EQ(answer.body.value("erreur", "").rfind("Table de module inconnue : ", 0), 0u) << answer.body;
        EXPECT_LT(answer.body.dump().size(), 300u);
    }
    EXPECT_EQ(remove(awa, "op-del", "x", "comptes").status, 400);
    EXPECT_EQ(upsert(awa, std::string(200, 'o'), {{"id", "x"}}).status, 400);
    EXPECT_EQ(command("tirer_mutations_wifi", json::object())["mutations"], json::array());

    // Pictures travel as text: a few big records fit, then the main device must pull first.
    const std::string picture(3'500'000, 'p');
    int accepted = 0;
    for (int i = 0; i < 6; ++i) {
        const auto answer =
            upsert(awa, "big-" + std::to_string(i), {{"id", "b" + std::to_string(i)}, {"photo", picture}});
        if (answer.status == 200) {
            ++accepted;
            continue;
        }
        EXPECT_EQ(answer.status, 503);
        EXPECT_EQ(answer.body.value("erreur", ""),
                  "L'appareil maître n'a pas encore repris les modifications en attente. Réessayez dans quelques "
                  "secondes.");
        break;
    }
    EXPECT_EQ(accepted, 4);
    const json pulled = command("tirer_mutations_wifi", json::object());
    EXPECT_EQ(pulled["mutations"].size(), 4u);
    // Refused means not accepted: after the pull the same change goes through once.
    EXPECT_EQ(upsert(awa, "big-4", {{"id", "b4"}, {"photo", picture}}).status, 200);
}

TEST_F(HostileClientTest, RepeatedSignInsKeepTheSessionListBounded) {
    std::vector<std::string> tokens;
    for (int i = 0; i < 1000; ++i) {
        wifi::Request request;
        request.method = "POST";
        request.path = "/api/wifi/login";
        request.peer = "127.0.0.9";
        request.body = R"({"identifiant":"lea","mot_de_passe_hash_hex":"mdp-lea","pin_hash_hex":"pin-lea"})";
        std::lock_guard lock(m_state->server_mutex);
        const auto answer = wifi::handle_api(wifi::ApiRoute::Login, request, m_state->server);
        ASSERT_EQ(answer.status, 200) << answer.body;
        tokens.push_back(json::parse(answer.body)["token"]);
    }
    {
        std::lock_guard lock(m_state->server_mutex);
        EXPECT_LE(m_state->server.sessions.size(), wifi::k_max_sessions_per_account + wifi::k_kept_ended_sessions);
    }
    EXPECT_LT(std::filesystem::file_size(m_home.state_file()), 64u * 1024);
    // The newest sessions work; an older one ended, and a dropped one is unknown.
    EXPECT_EQ(call("GET", "/api/wifi/snapshot", nullptr, tokens.back()).status, 200);
    EXPECT_EQ(call("GET", "/api/wifi/snapshot", nullptr, tokens[1000 - wifi::k_max_sessions_per_account]).status, 200);
    EXPECT_EQ(
        call("GET", "/api/wifi/snapshot", nullptr, tokens[1000 - wifi::k_max_sessions_per_account - 1]).body["erreur"],
        "Session révoquée par le Propriétaire.");
    EXPECT_EQ(call("GET", "/api/wifi/snapshot", nullptr, tokens.front()).body["erreur"],
              "Session inconnue ou expirée.");
}

TEST_F(HostileClientTest, JoinGuessesAreThrottledPerAddress) {
    for (int i = 0; i < 5; ++i) {
        int status = 0;
        api("POST", "/api/wifi/rejoindre", json({{"code", "99999" + std::to_string(i)}}).dump(), "", "127.0.0.1",
            &status);
        EXPECT_EQ(status, 404);
    }
    int status = 0;
    json answer = api("POST", "/api/wifi/rejoindre", R"({"code":"123456"})", "", "127.0.0.1", &status);
    EXPECT_EQ(status, 429);
    EXPECT_EQ(answer["erreur"], "Trop de tentatives de connexion. Réessayez dans quelques minutes.");
    // Another device still joins with the right code.
    answer = api("POST", "/api/wifi/rejoindre", R"({"code":"123456"})", "", "127.0.0.2", &status);
    EXPECT_EQ(status, 200) << answer;
    // Three minutes later the first address may try again.
    m_now += wifi::k_login_lock_ms + 1;
    api("POST", "/api/wifi/rejoindre", R"({"code":"000000"})", "", "127.0.0.1", &status);
    EXPECT_EQ(status, 404);
}

TEST_F(HostileClientTest, WrongPinsFromElsewhereDoNotLockTheCollaboratorOut) {
    const std::string wrong = json({{"identifiant", "lea"}, {"pin_hash_hex", "faux"}}).dump();
    const std::string right =
        json({{"identifiant", "lea"}, {"mot_de_passe_hash_hex", "mdp-lea"}, {"pin_hash_hex", "pin-lea"}}).dump();
    int status = 0;
    for (int i = 0; i < 5; ++i) api("POST", "/api/wifi/login", wrong, "", "127.0.0.2", &status);
    api("POST", "/api/wifi/login", right, "", "127.0.0.2", &status);
    EXPECT_EQ(status, 429);
    api("POST", "/api/wifi/login", right, "", "127.0.0.1", &status);
    EXPECT_EQ(status, 200);
}

TEST_F(HostileClientTest, CrossSiteWritesAreRefused) {
    const std::string body =
        json({{"identifiant", "lea"}, {"mot_de_passe_hash_hex", "mdp-lea"}, {"pin_hash_hex", "pin-lea"}}).dump();
    const std::string host = "127.0.0.1:" + std::to_string(m_port);
    const auto with_origin = [&](const std::string& origin, const std::string& host_header) {
        std::string r = "POST /api/wifi/login HTTP/1.1\r\nHost: " + host_header + "\r\nOrigin: " + origin +
                        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        return send_raw(m_port, r, 15).status;
    };
    EXPECT_EQ(with_origin("http://" + host, host), 200);
    EXPECT_EQ(with_origin("http://evil.example", host), 403);
    EXPECT_EQ(with_origin("null", host), 403);
    EXPECT_EQ(with_origin("https://" + host, host), 403);
    // A local name the owner added, typed by the collaborator, is this server's origin when the page came from it.
    command("maj_snapshot_wifi", {{"snapshotJson", json({{"structure", {{"nomsHoteWifi", "studio.local"}}}}).dump()}});
    const std::string named = "studio.local:" + std::to_string(m_port);
    EXPECT_EQ(with_origin("http://" + named, named), 200);
    EXPECT_EQ(with_origin("http://evil.example:" + std::to_string(m_port), named), 403);
    // Without Origin (not a browser, or a same-origin GET) nothing changes.
    EXPECT_EQ(send_raw(m_port, request_bytes("POST", "/api/wifi/login", body), 15).status, 200);
}

TEST_F(HostileClientTest, TricklingHeadGets408WithinTheDeadline) {
    const RawSocket fd = connect_from(m_port);
    ASSERT_NE(fd, k_no_raw_socket);
    const std::string head = "GET /api/wifi/info HTTP/1.1\r\n";
    const auto start = Clock::now();
    std::size_t sent = 0;
    test_support::HttpAnswer answer;
    // One byte every 4 s: each read comes in time, the whole head never does.
    while (elapsed_ms(start) < 15'000 && sent < head.size()) {
        test_support::send_some(fd, head.data() + sent++, 1);
        answer = read_answer(fd, 4000);
        if (answer.status) break;
    }
    const long long took = elapsed_ms(start);
    close_socket(fd);
    EXPECT_EQ(answer.status, 408) << answer.raw;
    EXPECT_GE(took, wifi::k_head_deadline_ms - 500);
    EXPECT_LE(took, wifi::k_head_deadline_ms + 2000);
}

TEST_F(HostileClientTest, ConnectionCapsPerPeerAndInAll) {
    m_state->runtime.budget.set_limits(2, 3);
    std::vector<RawSocket> idle;
    // Waits until the accept loop has taken the idle connections (a fixed pause
    // was not always enough on a busy machine).
    const auto wait_in_use = [&](std::size_t count) {
        const auto start = Clock::now();
        while (m_state->runtime.budget.in_use() < count && elapsed_ms(start) < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(m_state->runtime.budget.in_use(), count);
    };
    for (const char* source : {"127.0.0.1", "127.0.0.1"}) idle.push_back(connect_from(m_port, source));
    wait_in_use(2);
    const RawSocket third = connect_from(m_port, "127.0.0.1");
    auto answer = read_answer(third, 3000);
    EXPECT_EQ(answer.status, 503) << answer.raw;
    EXPECT_NE(answer.head.find("\r\nRetry-After: 5"), std::string::npos) << answer.head;
    close_socket(third);
    // Another address still gets in, until the total is reached.
    EXPECT_EQ(send_raw(m_port, request_bytes("GET", "/api/wifi/info"), 15, "127.0.0.2").status, 200);
    idle.push_back(connect_from(m_port, "127.0.0.2"));
    wait_in_use(3);
    EXPECT_EQ(send_raw(m_port, request_bytes("GET", "/api/wifi/info"), 15, "127.0.0.3").status, 503);
    for (const RawSocket fd : idle) close_socket(fd);
    // Places come back when the connections end.
    const auto start = Clock::now();
    int status = 0;
    while (elapsed_ms(start) < 5000 && status != 200) {
        status = send_raw(m_port, request_bytes("GET", "/api/wifi/info"), 15, "127.0.0.3").status;
        if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status, 200);
}

// The owner's browser-mode interface, in this process.
class OwnerInterface {
  public:
    explicit OwnerInterface(app::SharedState& state)
        : m_table(commands::host_commands()), m_server(state, m_table, "jeton-essai") {
        EXPECT_TRUE(m_server.listen(0));
        m_thread = std::thread([this] { m_server.serve(); });
        // The launch address sets the cookie the bridge asks for.
        const std::string launch = m_server.launch_address();
        const auto answer = send_raw(
            m_server.port(),
            test_support::get_request(launch.substr(launch.find("/?")), "127.0.0.1:" + std::to_string(m_server.port())),
            15);
        const auto at = answer.head.find("Set-Cookie: ");
        EXPECT_NE(at, std::string::npos) << answer.raw;
        if (at != std::string::npos) m_cookie = answer.head.substr(at + 12, answer.head.find(';', at) - at - 12);
    }
    ~OwnerInterface() {
        m_server.stop();
        m_thread.join();
    }
    int bridge_call(const char* source = "127.0.0.1") {
        const std::string body = "{}";
        const std::string port = std::to_string(m_server.port());
        const std::string r = "POST /__hote/invoke HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nCookie: " + m_cookie +
                              "\r\nX-Vorela-Jeton: jeton-essai\r\nX-Vorela-Commande: etat_serveur_wifi\r\n"
                              "Content-Length: 2\r\nConnection: close\r\n\r\n" +
                              body;
        return send_raw(m_server.port(), r, 15, source).status;
    }

  private:
    commands::CommandTable m_table;
    shell::BrowserServer m_server;
    std::thread m_thread;
    std::string m_cookie;
};

TEST_F(HostileClientTest, ThousandSlowConnectionsLeaveOthersServed) {
    if (platform::raise_open_file_limit() < 3000) GTEST_SKIP() << "not enough descriptors for 1,100 connections";
    OwnerInterface owner(*m_state);
    std::vector<RawSocket> slow;
    std::size_t refused = 0;
    for (int i = 0; i < 1100; ++i) {
        const RawSocket fd = connect_from(m_port, "127.0.0.1");
        ASSERT_NE(fd, k_no_raw_socket) << i;
        test_support::send_some(fd, "P", 1);  // the start of a head that never ends
        slow.push_back(fd);
    }
    // Most of them were turned away at once: one address holds at most its share.
    for (std::size_t i = 1050; i < slow.size(); ++i)
        if (read_answer(slow[i], 1000).status == 503) ++refused;
    EXPECT_EQ(refused, 50u);
    EXPECT_LE(m_state->runtime.budget.in_use(), wifi::k_max_connections_per_peer);

    for (int round = 0; round < 3; ++round) {
        auto start = Clock::now();
        EXPECT_EQ(owner.bridge_call(), 200);
        EXPECT_LT(elapsed_ms(start), 200) << "bridge, round " << round;
        start = Clock::now();
        EXPECT_EQ(send_raw(m_port, request_bytes("GET", "/api/wifi/info"), 15, "127.0.0.2").status, 200);
        EXPECT_LT(elapsed_ms(start), 200) << "API from another address, round " << round;
    }
    for (const RawSocket fd : slow) close_socket(fd);
}

// Making thread creation fail needs a child process (fork) under a user
// limited by RLIMIT_NPROC: neither exists on Windows, where this test is left
// out.
#ifndef _WIN32

// Runs `serve` in a child process whose user may start no more thread or
// process, and hands its first reported port to `check`. The child's own
// threads were started before the limit. Returns false when this system
// cannot impose the limit (not root, no user to switch to).
bool with_thread_creation_failing(const std::function<std::uint16_t()>& start, const std::function<void()>& serve,
                                  const std::function<void(std::uint16_t)>& check, pid_t& child_out) {
    int ports[2];
    if (::geteuid() != 0 || ::pipe(ports) != 0) return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ports[0]);
        const std::uint16_t port = start();
        const rlimit none{0, 0};
        // RLIMIT_NPROC binds every user but root: switch to "nobody" first.
        if (::setrlimit(RLIMIT_NPROC, &none) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        if (::write(ports[1], &port, sizeof port) != sizeof port) ::_exit(4);
        serve();
        ::_exit(0);
    }
    ::close(ports[1]);
    std::uint16_t port = 0;
    const bool started = ::read(ports[0], &port, sizeof port) == sizeof port;
    ::close(ports[0]);
    child_out = child;
    if (started) check(port);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Killed by us, still running: it did not abort on its own.
    if (started) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    }
    return started;
}

TEST(ThreadCreationFailure, BothListenersAnswer503AndKeepRunning) {
    wifi_test::DataHome home;
    pid_t child = 0;
    // The local-network server.
    const bool lan = with_thread_creation_failing(
        [] {
            static app::SharedState state;
            state.runtime.listen_address = "127.0.0.1";
            state.runtime.probe = [](const std::string&, std::uint16_t) {
                return util::Result<std::string>::failure("pas de réseau en test");
            };
            auto free_port = wifi_test::hold_consecutive_ports(1);
            const std::uint16_t wanted = free_port.empty() ? 0 : platform::local_port(free_port[0]);
            free_port.clear();
            const auto started = wifi::start_server(state, wanted, "{}");
            return started ? started->at("port").get<std::uint16_t>() : std::uint16_t(0);
        },
        [] { ::pause(); },
        [](std::uint16_t port) {
            for (int i = 0; i < 3; ++i) {
                const auto answer = send_raw(port, request_bytes("GET", "/api/wifi/info"), 15);
                EXPECT_EQ(answer.status, 503) << answer.raw;
                EXPECT_NE(answer.head.find("Retry-After: 5"), std::string::npos);
            }
        },
        child);
    if (!lan) GTEST_SKIP() << "thread creation cannot be made to fail here (needs root)";
    // The owner's browser-mode interface.
    static commands::CommandTable table = commands::host_commands();
    static std::unique_ptr<shell::BrowserServer> browser;
    with_thread_creation_failing(
        [] {
            static app::SharedState state;
            browser = std::make_unique<shell::BrowserServer>(state, table, "jeton");
            return browser->listen(0) ? browser->port() : std::uint16_t(0);
        },
        [] { browser->serve(); },
        [](std::uint16_t port) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(
                    send_raw(port, test_support::get_request("/", "127.0.0.1:" + std::to_string(port)), 15).status,
                    503);
        },
        child);
}

#endif  // _WIN32

// A client that closes as soon as it has read an answer and connects again at
// once (browsers and load tools do) is not refused: its finished connection
// no longer counts, even before the server has closed its side.
TEST_F(HostileClientTest, ImmediateReconnectAfterAnAnswerIsNotRefused) {
    m_state->runtime.budget.set_limits(1, 256);
    const std::string request = request_bytes("GET", "/api/wifi/info");
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        const RawSocket fd = connect_from(m_port, "127.0.0.1");
        ASSERT_NE(fd, k_no_raw_socket);
        ASSERT_EQ(test_support::send_some(fd, request.data(), request.size()), static_cast<long>(request.size()));
        // Read the head and exactly the announced body, then hang up without waiting for the server.
        std::string raw;
        char buffer[4096];
        std::size_t wanted = std::string::npos;
        while (raw.size() < wanted) {
            const long n = test_support::receive_some(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            raw.append(buffer, static_cast<std::size_t>(n));
            const auto end = raw.find("\r\n\r\n");
            const auto length = raw.find("Content-Length: ");
            if (end != std::string::npos && length != std::string::npos && length < end)
                wanted = end + 4 + std::stoul(raw.substr(length + 16));
        }
        close_socket(fd);
        if (raw.rfind("HTTP/1.1 503", 0) == 0) {
            ++refused;
        } else {
            EXPECT_EQ(raw.rfind("HTTP/1.1 200", 0), 0u) << raw;
        }
    }
    EXPECT_EQ(refused, 0);
}

}  // namespace
