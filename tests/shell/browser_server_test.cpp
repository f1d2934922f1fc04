/*
 * Runs the browser server on a loopback port in a background thread and talks to it over raw
 * sockets, as a browser would. The fixture registers two commands and starts the server with a
 * fixed token. It then replays the launch visit to collect the cookie that every later page or
 * bridge request needs. TearDown stops the server before joining its thread. The tests cover who
 * gets the page, assets or a refusal, cache headers, bridge answers and argument forms, slow or
 * excess connections, and the script policy.
 */
#include "shell/browser/browser_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "../support/loopback_client.hpp"
#include "app/identity.hpp"
#include "app/packaged_files.hpp"
#include "shell/shell.hpp"

namespace {

using test_support::get_request;
using test_support::send_raw;

class BrowserServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // taille counts its calls in m_runs, so a test can prove that a refused request ran
        // nothing, and it answers with its argument's length in bytes.
        m_table.add(
            {"taille", {{"contenu", commands::ArgType::Text}}, [this](const nlohmann::json& args, app::SharedState&) {
                 ++m_runs;
                 return commands::Outcome::text(std::to_string(args["contenu"].get<std::string>().size()));
             }});
        // This command always fails, to show how the bridge carries an error message.
        m_table.add({"echec", {}, [](const nlohmann::json&, app::SharedState&) {
                         return commands::Outcome::failure("Écriture fichier impossible : disque plein");
                     }});
        // The token given here must show up in the served page and in the X-Vorela-Jeton header of
        // every accepted bridge call.
        m_server = std::make_unique<shell::BrowserServer>(m_state, m_table, "jeton-de-test");
        // Port 0 picks a free port, and port() reports the real one for the Host header and every
        // connection.
        ASSERT_TRUE(m_server->listen(0).ok());
        m_host = "127.0.0.1:" + std::to_string(m_server->port());
        // The join in TearDown returns only after stop makes serve return, so stop must come
        // first.
        m_thread = std::thread([this] { m_server->serve(); });
        // As the browser the program opens: the launch address sets the cookie.
        const std::string launch = m_server->launch_address();
        // Only the path and query of the launch address are requested, and the answer must be a
        // 303 that sets the cookie.
        const auto answer = send_raw(m_server->port(), get_request(launch.substr(launch.find("/?")), m_host));
        ASSERT_EQ(answer.status, 303) << answer.raw;
        const auto at = answer.head.find("Set-Cookie: ");
        ASSERT_NE(at, std::string::npos);
        // 12 is the length of "Set-Cookie: ", and the value runs to the end of that header line.
        const std::string line = answer.head.substr(at + 12, answer.head.find("\r\n", at) - at - 12);
        EXPECT_NE(line.find("; HttpOnly; SameSite=Strict"), std::string::npos) << line;
        // Only name=value is kept, without the attributes, which is the form a browser sends back.
        m_cookie = line.substr(0, line.find(';'));
        EXPECT_EQ(m_cookie.rfind(m_server->cookie_name() + "=", 0), 0u) << m_cookie;
    }
    void TearDown() override {
        m_server->stop();
        m_thread.join();
    }

    // A page request from the browser holding the cookie.
    std::string page_request(const std::string& path) const {
        // The cookie follows an unrelated one, so the server must pick its own out of several.
        return "GET " + path + " HTTP/1.1\r\nHost: " + m_host + "\r\nCookie: autre=1; " + m_cookie +
               "\r\nConnection: close\r\n\r\n";
    }

    std::string invoke_request(const std::string& name, const std::string& body, const std::string& token,
                               const std::string& host, const std::string& cookie = "*") {
        // "*" selects the fixture's cookie; any other value, even an empty one, is sent as given,
        // which lets a test send no cookie or a wrong one.
        return "POST /__hote/invoke HTTP/1.1\r\nHost: " + host + "\r\nCookie: " + (cookie == "*" ? m_cookie : cookie) +
               "\r\nX-Vorela-Jeton: " + token + "\r\nX-Vorela-Commande: " + name +
               "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
               body;
    }

    app::SharedState m_state;
    commands::CommandTable m_table;
    std::unique_ptr<shell::BrowserServer> m_server;
    std::thread m_thread;
    std::string m_host;
    std::string m_cookie;
    int m_runs = 0;
};

TEST_F(BrowserServerTest, ServesThePageWithTheBridgeForAnyUnknownPath) {
    // Unknown paths, including a missing asset and a query string, all get the same page rather
    // than a 404.
    for (const char* path : {"/", "/index.html", "/assets/absent.js", "/rejoindre-equipe?invite=123456"}) {
        const auto answer = send_raw(m_server->port(), page_request(path));
        EXPECT_EQ(answer.status, 200) << path;
        EXPECT_NE(answer.head.find("Content-Type: text/html; charset=utf-8"), std::string::npos) << path;
        EXPECT_NE(answer.body.find("Chargement de VORELA Kadenzo..."), std::string::npos) << path;
        // The bridge script sits inside the head, bound to this run's token.
        const auto script = answer.body.find("jeton-de-test");
        ASSERT_NE(script, std::string::npos) << path;
        EXPECT_LT(script, answer.body.find("</head>")) << path;
    }
}

TEST_F(BrowserServerTest, ServesPackagedAssetsWithTheirType) {
    const auto answer = send_raw(m_server->port(), get_request("/icones/accueil.svg", m_host));
    EXPECT_EQ(answer.status, 200);
    EXPECT_NE(answer.head.find("Content-Type: image/svg+xml"), std::string::npos);
    // Assets are served as packaged, with no token inserted into them.
    EXPECT_EQ(answer.body.find("jeton-de-test"), std::string::npos);
}

TEST_F(BrowserServerTest, OnlyFilesNamedByTheirContentMayBeKeptByTheBrowser) {
    std::string asset;
    // This takes any packaged script under /assets/ (the loop keeps the last match), and the
    // assert fails if the package has none.
    for (const auto& entry : app::packaged_table())
        if (std::string_view(entry.path).starts_with("/assets/") && std::string_view(entry.path).ends_with(".js"))
            asset = entry.path;
    ASSERT_FALSE(asset.empty());
    // The expected Cache-Control line for each request; 31536000 seconds is 365 days and applies
    // only to the content-named script.
    const struct {
        std::string request;
        const char* cache;
    } cases[] = {
        {get_request(asset, m_host), "Cache-Control: public, max-age=31536000, immutable\r\n"},
        {get_request("/icones/accueil.svg", m_host), "Cache-Control: no-store\r\n"},
        {page_request("/"), "Cache-Control: no-store\r\n"},
        // A missing asset is answered with the page, which is never kept.
        {page_request("/assets/absent.js"), "Cache-Control: no-store\r\n"},
    };
    for (const auto& c : cases) {
        const auto answer = send_raw(m_server->port(), c.request);
        EXPECT_EQ(answer.status, 200) << c.request;
        EXPECT_NE(answer.head.find(c.cache), std::string::npos) << c.request << answer.head;
    }
}

TEST_F(BrowserServerTest, RefusesForeignHostsAndWrongTokensWithoutRunningAnything) {
    const std::string body = R"({"contenu":"abc"})";
    // An unknown host, the right address without its port and a missing Host all get 403, as do
    // bridge calls with a foreign host or a wrong or empty token. DELETE gets 405, and an
    // unparsable request line gets 400.
    const struct {
        std::string request;
        int status;
    } cases[] = {
        {get_request("/", "exemple.com"), 403},
        {get_request("/", "127.0.0.1"), 403},
        {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", 403},
        {invoke_request("taille", body, "jeton-de-test", "evil.example:" + std::to_string(m_server->port())), 403},
        {invoke_request("taille", body, "mauvais", m_host), 403},
        {invoke_request("taille", body, "", m_host), 403},
        {"DELETE / HTTP/1.1\r\nHost: " + m_host + "\r\n\r\n", 405},
        {"n'importe quoi\r\n\r\n", 400},
    };
    for (const auto& c : cases) EXPECT_EQ(send_raw(m_server->port(), c.request).status, c.status) << c.request;
    // None of the eight requests reached the command.
    EXPECT_EQ(m_runs, 0);
}

TEST_F(BrowserServerTest, ThePageAndTheBridgeAreOnlyForTheBrowserTheProgramOpened) {
    // This cookie has the right name but a made-up 64-character value.
    const std::string other_cookie = m_server->cookie_name() + "=" + std::string(64, 'a');
    // This is the right value under a different cookie name.
    const std::string wrong_port_cookie = "vorela_kadenzo_1=" + m_cookie.substr(m_cookie.find('=') + 1);
    // Without the cookie (or with another program's), every page answer is the short French page.
    for (const std::string& cookie : {std::string(), other_cookie, wrong_port_cookie}) {
        // /?lancement=faux is a launch-style query whose value is not the secret.
        for (const char* path : {"/", "/index.html", "/assets/absent.js", "/?lancement=faux"}) {
            // When the cookie is empty, no Cookie header is sent at all.
            const std::string request = "GET " + std::string(path) + " HTTP/1.1\r\nHost: " + m_host +
                                        (cookie.empty() ? "" : "\r\nCookie: " + cookie) + "\r\n\r\n";
            const auto answer = send_raw(m_server->port(), request);
            EXPECT_EQ(answer.status, 403) << path << cookie;
            EXPECT_NE(answer.body.find("démarrez VORELA Kadenzo"), std::string::npos) << path;
            EXPECT_EQ(answer.body.find("jeton-de-test"), std::string::npos) << path;
        }
        // The bridge refuses a call with the right token but not the cookie.
        const auto call =
            send_raw(m_server->port(), invoke_request("taille", R"({"contenu":"a"})", "jeton-de-test", m_host, cookie));
        EXPECT_EQ(call.status, 403) << cookie;
    }
    EXPECT_EQ(m_runs, 0);
    // The launch secret served once: seen again, it opens nothing.
    const std::string launch = m_server->launch_address();
    // SetUp already spent the secret, so replaying the same launch address now gets 403.
    EXPECT_EQ(send_raw(m_server->port(), get_request(launch.substr(launch.find("/?")), m_host)).status, 403);
    // Scripts and icons carry no secret and stay public.
    EXPECT_EQ(send_raw(m_server->port(), get_request("/icones/accueil.svg", m_host)).status, 200);
}

TEST_F(BrowserServerTest, SlowHeadsAreCutAndConnectionsAreCapped) {
    // A deadline long enough for all eight to be taken in before the first is
    // cut, even on a loaded machine.
    m_server->set_head_deadline_ms(3000);
    // Both limits are set to 8, so the eight connections below fill the budget.
    m_server->budget().set_limits(8, 8);
    std::vector<test_support::RawSocket> trickling;
    for (int i = 0; i < 8; ++i) {
        const auto fd = test_support::connect_from(m_server->port(), "127.0.0.1", 10);
        ASSERT_NE(fd, test_support::k_no_raw_socket);
        // Each connection sends only the request line, never the blank line that ends the head, so
        // it stays in header reading until the deadline.
        test_support::send_some(fd, "GET / HTTP/1.1\r\n", 16);
        trickling.push_back(fd);
    }
    // The ninth finds the budget spent and is told so at once.
    for (int tries = 0; tries < 1000 && m_server->budget().in_use() < 8; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Acceptance happens on the server thread, so the test polls for up to 1000 × 10 ms for all
    // eight to be counted.
    ASSERT_EQ(m_server->budget().in_use(), 8u);
    // A ninth, complete and valid request is refused with 503 because no place is left.
    EXPECT_EQ(send_raw(m_server->port(), page_request("/"), 10).status, 503);
    // The trickling ones are answered 408 at the deadline, and their places come back.
    for (const auto fd : trickling) {
        std::string raw;
        char buffer[512];
        // Reading continues until the server closes the connection; the answer must start with the
        // 408 status line.
        for (long n; (n = test_support::receive_some(fd, buffer, sizeof buffer)) > 0;)
            raw.append(buffer, static_cast<std::size_t>(n));
        EXPECT_EQ(raw.rfind("HTTP/1.1 408", 0), 0u) << raw;
        test_support::close_socket(fd);
    }
    // Places are released after the server closes each connection, which can trail the client's
    // reads, so the test polls again for up to one second.
    for (int tries = 0; tries < 100 && m_server->budget().in_use() > 0; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(m_server->budget().in_use(), 0u);
    // With the budget empty again, an ordinary request succeeds.
    EXPECT_EQ(send_raw(m_server->port(), page_request("/"), 10).status, 200);
}

TEST_F(BrowserServerTest, BridgeAnswersResultsErrorsAndUnknownCommands) {
    auto answer =
        send_raw(m_server->port(), invoke_request("taille", R"({"contenu":"abcd"})", "jeton-de-test", m_host));
    EXPECT_EQ(answer.status, 200);
    // The text result is wrapped as resultat beside ok true, and the keys come out in sorted
    // order.
    EXPECT_EQ(answer.body, R"({"ok":true,"resultat":"4"})");

    answer = send_raw(m_server->port(), invoke_request("echec", "{}", "jeton-de-test", m_host));
    EXPECT_EQ(nlohmann::json::parse(answer.body)["erreur"], "Écriture fichier impossible : disque plein");

    // The command name header is percent-decoded, so %20 reaches both the lookup and the error
    // message as a space.
    answer = send_raw(m_server->port(), invoke_request("inconnue%20ici", "{}", "jeton-de-test", m_host));
    EXPECT_EQ(nlohmann::json::parse(answer.body)["erreur"], "Commande inconnue : inconnue ici");
}

TEST_F(BrowserServerTest, BridgeCarriesSixtyFourMebibytes) {
    // 64 × 1024 × 1024 + 17 = 67 108 881 bytes, which is the number taille must report.
    const std::string payload(64 * 1024 * 1024 + 17, 'A');
    const std::string body = R"({"contenu":")" + payload + R"("})";
    const auto answer = send_raw(m_server->port(), invoke_request("taille", body, "jeton-de-test", m_host), 120);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, R"({"ok":true,"resultat":")" + std::to_string(payload.size()) + R"("})");
}

TEST_F(BrowserServerTest, BridgeTakesOneArgumentAsRawBytesOrText) {
    std::string bytes;
    // 769 bytes cycle through every value from 0 to 255 three times and then one more zero byte,
    // so NUL and high bytes are all sent.
    for (int i = 0; i < 3 * 256 + 1; ++i) bytes.push_back(static_cast<char>(i % 256));
    const std::string text = R"({"tables":{"a":["é « x »"]}})";
    const auto raw_request = [&](const std::string& arguments, const std::string& header, const std::string& body) {
        // The other arguments travel percent-encoded in X-Vorela-Arguments, while the body carries
        // a single argument named by X-Vorela-Octets for bytes or X-Vorela-Texte for text.
        return "POST /__hote/invoke HTTP/1.1\r\nHost: " + m_host + "\r\nCookie: " + m_cookie +
               "\r\nX-Vorela-Jeton: jeton-de-test\r\nX-Vorela-Commande: taille\r\nX-Vorela-Arguments: " + arguments +
               "\r\n" + header + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    // Base64 of 769 bytes takes ceil(769 / 3) = 257 groups of four characters, 1028 in all. An
    // empty arguments header counts as no other arguments.
    const struct {
        std::string arguments, header, body, answer;
    } cases[] = {
        // 769 bytes arrive as their 1 028 characters of base64, whatever the bytes.
        {"%7B%22autre%22%3Atrue%7D", "X-Vorela-Octets: contenu", bytes, R"({"ok":true,"resultat":"1028"})"},
        {"", "X-Vorela-Octets: contenu", bytes, R"({"ok":true,"resultat":"1028"})"},
        // A text arrives as it is, quotes and accents unescaped.
        {"%7B%7D", "X-Vorela-Texte: contenu", text,
         R"({"ok":true,"resultat":")" + std::to_string(text.size()) + R"("})"},
        {"%5B1%5D", "X-Vorela-Octets: contenu", bytes,
         R"({"erreur":"Arguments invalides pour la commande taille : un objet JSON est attendu","ok":false})"},
        {"%7B%7D", "X-Vorela-Texte: ailleurs", text,
         R"({"erreur":"Argument manquant pour la commande taille : contenu","ok":false})"},
    };
    for (const auto& c : cases) {
        const auto answer = send_raw(m_server->port(), raw_request(c.arguments, c.header, c.body));
        EXPECT_EQ(answer.status, 200) << c.header;
        EXPECT_EQ(answer.body, c.answer) << c.header;
    }
    // Three of the five cases reach the command: arguments that are not an object, and a body
    // named for another argument, are refused before it runs.
    EXPECT_EQ(m_runs, 3);
}

TEST_F(BrowserServerTest, OnlyTheBridgeScriptRunsInline) {
    std::string nonces[2];
    for (std::string& nonce : nonces) {
        const auto answer = send_raw(m_server->port(), page_request("/"));
        // The policy names a nonce drawn for this answer, and only the bridge carries it.
        const auto at = answer.body.find("script-src 'self' 'nonce-");
        ASSERT_NE(at, std::string::npos) << answer.body.substr(0, 600);
        // 25 is the length of "script-src 'self' 'nonce-", and the nonce is the next 32
        // characters.
        nonce = answer.body.substr(at + 25, 32);
        EXPECT_NE(answer.body.find("<script nonce=\"" + nonce + "\">"), std::string::npos);
        // Neither form of unsafe-eval may appear in the served page.
        EXPECT_EQ(answer.body.find("unsafe-inline' 'unsafe-eval"), std::string::npos);
        EXPECT_EQ(answer.body.find("'unsafe-eval'"), std::string::npos);
    }
    // Two page answers must draw different nonces.
    EXPECT_NE(nonces[0], nonces[1]);
}

TEST(ContentSecurityPolicy, PageAndWindowAgreeAndAllowNoInlineScriptNorEval) {
    const auto page = app::read_packaged("/index.html");
    ASSERT_TRUE(page);
    // The packaged page's meta tag must carry exactly the policy constant that the web view host
    // also sends as a header.
    EXPECT_NE(page->bytes.find(std::string("content=\"") + app::k_content_security_policy + "\""), std::string::npos);
    const std::string policy = app::k_content_security_policy;
    // This cuts out the script-src directive up to the next semicolon; only 'self' and
    // wasm-unsafe-eval may appear, which lets WebAssembly compile without allowing eval.
    const std::string scripts = policy.substr(policy.find("script-src"),
                                              policy.find(';', policy.find("script-src")) - policy.find("script-src"));
    EXPECT_EQ(scripts, "script-src 'self' 'wasm-unsafe-eval'");
    EXPECT_EQ(policy.find("'unsafe-eval'"), std::string::npos);
}

TEST(WindowNavigation, StaysOnItsOwnPages) {
    // Only the app's own origin, blobs made from it and two about: pages are allowed; lookalike
    // hosts, other schemes and other about: pages are refused.
    const std::pair<const char*, bool> cases[] = {
        {"vorela://app/index.html", true},
        {"vorela://app/", true},
        {"blob:vorela://app/3f1c-41", true},
        {"about:blank", true},
        {"about:srcdoc", true},
        {"https://wa.me/242060000000", false},  // opened in the default browser instead
        {"http://192.168.1.10:47820/", false},
        {"vorela://app.evil/", false},
        {"vorela://autre/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<script>1</script>", false},
        {"about:config", false},
    };
    for (const auto& [uri, allowed] : cases) EXPECT_EQ(shell::window_may_navigate(uri), allowed) << uri;
}

}  // namespace
