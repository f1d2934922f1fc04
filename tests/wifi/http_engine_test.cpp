/*
 * Exercises the Wi-Fi HTTP engine end to end through a running server, and its file, page and
 * listener helpers by direct calls. Each HttpEngineTest case sends raw request bytes to m_port,
 * which the RunningServer fixture provides. It then compares the status, head and body it gets
 * back, with sign_in supplying a bearer token where an API call needs one. The plain TESTs call
 * serve_file, serve_interface_page, file_content_type, port_range, open_listener and the
 * local-address probes without a server. They pin the exact rules those helpers apply to paths,
 * extensions, ports and addresses.
 */
#include "wifi/http_engine.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/network.hpp"
#include "wifi/limits.hpp"
#include "wifi/listener.hpp"
#include "wifi_test_support.hpp"

namespace {

using test_support::get_request;
using test_support::send_raw;
using wifi_test::json;
using wifi_test::request_bytes;
using wifi_test::send_and_close;

// Counts matches, overlapping ones included, because each search restarts one byte past the
// previous match. With an empty needle it would count every position plus one. The tests use it to
// prove the host marker appears exactly once.
std::size_t count_of(const std::string& text, std::string_view needle) {
    std::size_t n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

class HttpEngineTest : public wifi_test::RunningServer {};

// Checks the exact bytes of the engine's own short answers first. OPTIONS on any path gets an
// empty 204, and a non-GET method on the root gets 405 with the reason as its body.
TEST_F(HttpEngineTest, ExactHeadAndEngineAnswers) {
    auto answer = send_raw(m_port, "OPTIONS /n/importe/quoi HTTP/1.1\r\n\r\n");
    EXPECT_EQ(answer.raw,
              "HTTP/1.1 204 No Content\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n"
              "Cache-Control: no-store\r\nConnection: close\r\n\r\n");

    answer = send_raw(m_port, "DELETE / HTTP/1.1\r\n\r\n");
    // Content-Length 18 is the byte count of "Method Not Allowed", so head and body must agree
    // exactly.
    EXPECT_EQ(answer.raw,
              "HTTP/1.1 405 Method Not Allowed\r\nContent-Type: text/plain\r\nContent-Length: 18\r\n"
              "Cache-Control: no-store\r\nConnection: close\r\n\r\nMethod Not Allowed");

    // An API path asked with another method is not an API request.
    EXPECT_EQ(send_raw(m_port, request_bytes("PUT", "/api/wifi/mutate", "{}")).status, 405);
    // A GET on the login API path is answered with the HTML interface page, as its content type
    // shows, and carries the marker once like the other page routes.
    answer = send_raw(m_port, request_bytes("GET", "/api/wifi/login"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_NE(answer.head.find("Content-Type: text/html; charset=utf-8"), std::string::npos);
    EXPECT_EQ(count_of(answer.body, wifi::k_host_marker), 1u);

    // This target decodes to /../secret.txt (see the request tests). The plain-text 404 therefore
    // shows that traversal is refused after decoding, not only in the raw bytes.
    answer = send_raw(m_port, get_request("/%2e%2e/secret.txt", "127.0.0.1"));
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.body, "Not Found");
    EXPECT_NE(answer.head.find("Content-Type: text/plain\r\n"), std::string::npos);
}

// Every route tried here, including query strings and sub-paths, must yield the packaged
// index.html with the marker inserted just before </head>.
TEST_F(HttpEngineTest, InterfacePageCarriesTheMarkerOnce) {
    const auto page = app::read_packaged("/index.html");
    ASSERT_TRUE(page);
    for (const char* path :
         {"/", "/rejoindre-equipe?invite=123456", "/rejoindre-equipe/x", "/equipe", "/api/wifi/info/x"}) {
        const auto answer = send_raw(m_port, get_request(path, "127.0.0.1"));
        EXPECT_EQ(answer.status, 200) << path;
        EXPECT_EQ(count_of(answer.body, wifi::k_host_marker), 1u) << path;
        EXPECT_NE(answer.body.find(std::string(wifi::k_host_marker) + "</head>"), std::string::npos) << path;
        // The body must be the page plus one marker and nothing more. For example, a 1000-byte
        // page and a 20-byte marker must give a 1020-byte body, which rules out a second insertion
        // or any other change.
        EXPECT_EQ(answer.body.size(), page->bytes.size() + wifi::k_host_marker.size()) << path;
    }
    // HEAD is answered like GET, body included.
    const auto head = send_raw(m_port, "HEAD / HTTP/1.1\r\n\r\n");
    // Comparing the whole raw answers shows HEAD keeps every header and the body equal to GET.
    EXPECT_EQ(head.raw, send_raw(m_port, "GET / HTTP/1.1\r\n\r\n").raw);
}

// A known packaged file is served with its own type. An unknown asset path falls back to the raw
// index.html, which differs from the page routes only by lacking the marker.
TEST_F(HttpEngineTest, FilesComeFromThePackagedTable) {
    auto answer = send_raw(m_port, get_request("/icones/accueil.svg", "127.0.0.1"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_NE(answer.head.find("Content-Type: image/svg+xml\r\n"), std::string::npos);

    // The packaged lookup ends on index.html: the raw page, without the marker.
    answer = send_raw(m_port, get_request("/assets/absent.js", "127.0.0.1"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_NE(answer.head.find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos);
    EXPECT_EQ(answer.body, app::read_packaged("/index.html")->bytes);
}

// Each malformed input must end with nothing written back. One case is a head that reaches the
// limit with no blank line, another goes past it, a third has a request line without a target, and
// a fourth lacks the closing blank line.
TEST_F(HttpEngineTest, MalformedRequestsGetNoAnswer) {
    const std::string start = "GET / HTTP/1.1\r\nX: ";
    // The filler makes the whole buffer exactly k_max_head_bytes long with no empty line, the
    // largest head the reader still waits on.
    const std::string no_blank_line = start + std::string(wifi::k_max_head_bytes - start.size(), 'a');
    ASSERT_EQ(no_blank_line.size(), wifi::k_max_head_bytes);
    EXPECT_EQ(send_and_close(m_port, no_blank_line, true).raw, "");
    // Going 5000 bytes past the head limit must be refused as well.
    EXPECT_EQ(send_and_close(m_port, no_blank_line + std::string(5000, 'a'), false).raw, "");
    EXPECT_EQ(send_and_close(m_port, "GET\r\n\r\n", false).raw, "");
    EXPECT_EQ(send_and_close(m_port, "GET / HTTP/1.1\r\n", true).raw, "");
    // A request line with method and target is enough.
    EXPECT_EQ(send_and_close(m_port, "GET /\r\n\r\n", false).status, 200);
}

// The three connections that sent only a request line stay open while two fresh requests are
// answered, so a read pending on one socket does not block the others.
TEST_F(HttpEngineTest, ASlowClientDoesNotHoldUpOthers) {
    // Three clients that have sent half a request and then nothing.
    std::vector<test_support::RawSocket> slow;
    for (int i = 0; i < 3; ++i) {
        const auto fd = test_support::connect_from(m_port);
        ASSERT_NE(fd, test_support::k_no_raw_socket);
        const std::string half = "GET /api/wifi/info HTTP/1.1\r\n";
        ASSERT_GT(test_support::send_some(fd, half.data(), half.size()), 0);
        slow.push_back(fd);
    }
    // Others are served meanwhile, API and pages alike.
    EXPECT_EQ(send_raw(m_port, request_bytes("GET", "/api/wifi/info")).status, 200);
    EXPECT_EQ(send_raw(m_port, request_bytes("GET", "/")).status, 200);
    // The slow ones are still waited on, and answered once they finish.
    for (const auto fd : slow) {
        // Sending the missing blank line completes each slow request; the loop then reads until
        // the server closes the connection.
        ASSERT_GT(test_support::send_some(fd, "\r\n", 2), 0);
        std::string raw;
        char buffer[4096];
        for (long n; (n = test_support::receive_some(fd, buffer, sizeof buffer)) > 0;)
            raw.append(buffer, static_cast<std::size_t>(n));
        // rfind with position 0 tests that the raw answer starts with the 200 status line.
        EXPECT_EQ(raw.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << raw;
        test_support::close_socket(fd);
    }
}

// A Content-Length of 9999999 is capped at k_max_body_bytes, so the server reads exactly the
// padded JSON and ignores the bytes after it, and the mutation succeeds. A non-numeric length
// counts as zero, so the body is not taken and the mutate handler answers 400 for missing
// parameters.
TEST_F(HttpEngineTest, DeclaredLengthIsCappedAndNonNumbersCountAsZero) {
    const std::string token = sign_in("awa", "pin-awa", "mdp-awa");
    // Valid JSON filling exactly 4 MiB, then bytes that would spoil it.
    std::string body =
        json({{"type", "upsert"}, {"table", "caisse_beatmaking"}, {"op_uuid", "op-cap"}, {"record", {{"id", "cap"}}}})
            .dump();
    // Trailing spaces keep the JSON valid while making its size equal to the cap, so any byte read
    // past the cap would spoil the parse.
    body.resize(wifi::k_max_body_bytes, ' ');
    const std::string bytes = "POST /api/wifi/mutate HTTP/1.1\r\nAuthorization: Bearer " + token +
                              "\r\nContent-Length: 9999999\r\n\r\n" + body + "}}}garbage";
    auto answer = send_and_close(m_port, bytes, false);
    EXPECT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(json::parse(answer.body)["record"]["id"], "cap");

    answer =
        send_and_close(m_port,
                       "POST /api/wifi/mutate HTTP/1.1\r\nAuthorization: Bearer " + token +
                           "\r\nContent-Length: douze\r\n\r\n{\"type\":\"upsert\",\"table\":\"t\",\"op_uuid\":\"x\"}",
                       false);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(json::parse(answer.body)["erreur"], "Paramètres de mutation incomplets (table/op_uuid).");
}

// The header name is matched in any case, but the scheme word only as "Bearer" or "bearer". Every
// other form counts as no token and gets the missing-token 401.
TEST_F(HttpEngineTest, OnlyTheBearerFormGivesAToken) {
    const std::string token = sign_in("awa", "pin-awa", "mdp-awa");
    const struct {
        std::string header;
        int status;
    } cases[] = {
        {"Authorization: Bearer " + token, 200}, {"authorization: bearer " + token, 200},
        {"Authorization: BEARER " + token, 401}, {"Authorization: Basic " + token, 401},
        {"Authorization: " + token, 401},
    };
    for (const auto& c : cases) {
        const auto answer = send_raw(m_port, "GET /api/wifi/snapshot HTTP/1.1\r\n" + c.header + "\r\n\r\n");
        EXPECT_EQ(answer.status, c.status) << c.header;
        if (c.status == 401) {
            EXPECT_EQ(json::parse(answer.body)["erreur"], "Jeton de session manquant.");
        }
    }
}

// With an empty packaged table, serve_file reads from the development folder. A .txt file gets the
// default type, while an absent file or a path containing .. gets 404. serve_interface_page
// returns its own 404 text when no index.html exists, and appends the marker when the page has no
// </head>.
TEST(HttpEngineFiles, DevelopmentFolderAfterThePackagedTable) {
    wifi_test::TempFolder dev;
    std::ofstream(dev.path() / "notes.txt") << "bonjour";
    // The braces give an empty packaged table and the temporary folder as the development folder.
    const wifi::FileSource empty{{}, dev.path()};
    auto answer = wifi::serve_file("/notes.txt", empty);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "bonjour");
    EXPECT_EQ(answer.content_type, "application/octet-stream");
    EXPECT_EQ(wifi::serve_file("/absent.js", empty).status, 404);
    EXPECT_EQ(wifi::serve_file("/a/../notes.txt", empty).status, 404);

    // No index.html anywhere.
    answer = wifi::serve_interface_page(empty);
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.body, "index.html introuvable");

    // A page without "</head>" gets the marker at its end.
    std::ofstream(dev.path() / "index.html") << "<p>page</p>";
    answer = wifi::serve_interface_page(empty);
    EXPECT_EQ(answer.body, "<p>page</p>" + std::string(wifi::k_host_marker));
    // insert_host_marker puts a marker before each </head>, not only the first.
    EXPECT_EQ(
        wifi::insert_host_marker("<head></head><head></head>"),
        "<head>" + std::string(wifi::k_host_marker) + "</head><head>" + std::string(wifi::k_host_marker) + "</head>");
}

// Extensions are matched without regard to case, and .mjs maps like .js. A dot in a folder name
// when the file name has none gives the default type, so only the last path segment is examined.
TEST(HttpEngineFiles, ContentTypes) {
    const std::pair<const char*, const char*> cases[] = {
        {"/a.HTML", "text/html; charset=utf-8"},
        {"/assets/app.js", "application/javascript; charset=utf-8"},
        {"/x.mjs", "application/javascript; charset=utf-8"},
        {"/x.css", "text/css; charset=utf-8"},
        {"/x.JPEG", "image/jpeg"},
        {"/x.json", "application/json; charset=utf-8"},
        {"/x.woff2", "font/woff2"},
        {"/x.txt", "application/octet-stream"},
        {"/dossier.v2/fichier", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(wifi::file_content_type(path), type) << path;
}

// port_range gives ten ports from the base, with 0 meaning 47820, and clips the end at 65534. For
// example, 65530 gives 65530 to 65534, only five ports. The server binds to all interfaces by
// default.
TEST(WifiListener, TenPortsThenTheSystemChooses) {
    EXPECT_EQ(wifi::port_range(0), std::make_pair(47820u, 47829u));
    EXPECT_EQ(wifi::port_range(47900), std::make_pair(47900u, 47909u));
    EXPECT_EQ(wifi::port_range(65525), std::make_pair(65525u, 65534u));
    EXPECT_EQ(wifi::port_range(65530), std::make_pair(65530u, 65534u));
    EXPECT_EQ(wifi::ServerRuntime().listen_address, "0.0.0.0");

    // Holding k_port_attempts consecutive listeners finds a base whose whole range was free at
    // once; base is the first of them.
    auto held = wifi_test::hold_consecutive_ports(wifi::k_port_attempts);
    ASSERT_EQ(held.size(), static_cast<std::size_t>(wifi::k_port_attempts));
    const std::uint16_t base = platform::local_port(held[0]);

    // Base taken, the next one free: the next one.
    for (std::size_t i = 1; i < held.size(); ++i) held[i].close();
    {
        // Only the base is still held, so open_listener moves on and binds base + 1.
        auto opened = wifi::open_listener("127.0.0.1", base);
        ASSERT_TRUE(opened) << opened.error();
        EXPECT_EQ(opened->port, base + 1);
    }
    // All ten taken: a port chosen by the system, outside the range.
    held.clear();
    // This re-listens on the whole range. If another program took one of the ports in between, the
    // full block cannot be rebuilt and the test skips rather than failing.
    held.push_back(std::move(*platform::listen_tcp("127.0.0.1", base)));
    for (int i = 1; i < wifi::k_port_attempts; ++i) {
        auto again = platform::listen_tcp("127.0.0.1", static_cast<std::uint16_t>(base + i));
        if (!again) GTEST_SKIP() << "port " << base + i << " was taken by another program meanwhile";
        held.push_back(std::move(*again));
    }
    auto opened = wifi::open_listener("127.0.0.1", base);
    ASSERT_TRUE(opened) << opened.error();
    // With all ten taken, the port the system chooses must lie outside the range.
    EXPECT_TRUE(opened->port < base || opened->port >= base + wifi::k_port_attempts) << opened->port;
}

TEST(WifiListener, LocalAddressFromProbes) {
    const std::pair<const char*, bool> addresses[] = {
        {"192.168.1.20", true}, {"10.1.2.3", true},     {"127.0.0.1", false},  {"127.1.2.3", false},
        {"0.0.0.0", false},     {"169.254.3.4", false}, {"169.253.0.1", true}, {"256.1.1.1", false},
        {"1.2.3", false},       {"a.b.c.d", false},     {"", false},
    };
    for (const auto& [address, usable] : addresses) EXPECT_EQ(wifi::usable_local_address(address), usable) << address;

    std::vector<std::string> asked;
    const auto only_link_local = [&](const std::string& ip, std::uint16_t port) {
        asked.push_back(ip + ":" + std::to_string(port));
        // The probe records each ip:port asked and answers a link-local address every time.
        return util::Result<std::string>("169.254.10.20");
    };
    EXPECT_EQ(wifi::detect_local_address(only_link_local), "127.0.0.1");
    EXPECT_EQ(asked, (std::vector<std::string>{"192.168.1.1:80", "192.168.0.1:80", "192.168.137.1:80",
                                               "192.168.43.1:80", "10.0.0.1:80", "172.16.0.1:80", "8.8.8.8:80"}));

    const auto third_answers = [](const std::string& ip, std::uint16_t) {
        // The first probe fails and the second answers a loopback address, so both are skipped and
        // the third answer is returned.
        if (ip == "192.168.1.1") return util::Result<std::string>::failure("Network is unreachable");
        if (ip == "192.168.0.1") return util::Result<std::string>("127.0.1.1");
        return util::Result<std::string>("192.168.137.5");
    };
    EXPECT_EQ(wifi::detect_local_address(third_answers), "192.168.137.5");
}

}  // namespace
