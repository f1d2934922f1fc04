/*
 * Checks which Host headers this server answers. `classify_host` and `added_host_name` are tested
 * first as plain functions, with a table of headers and expected kinds against the machine name
 * "studio-pc". Then a running server is shown to refuse a foreign Host with 403 on pages, API and
 * icons before any handler runs. It still serves loopback, localhost, the machine name and its
 * .local form. After `maj_snapshot_wifi` adds the foreign name to `structure.nomsHoteWifi`, that
 * name is answered as well.
 */
#include "wifi/host_check.hpp"

#include <gtest/gtest.h>

#include "platform/host_name.hpp"
#include "wifi_test_support.hpp"

namespace {

using wifi::HostKind;
using wifi_test::json;

TEST(HostCheck, AddressesAndOwnNamesOnly) {
    const struct {
        const char* header;
        HostKind kind;
    } cases[] = {
        {"192.168.1.20:47820", HostKind::Address},
        {"10.0.0.5", HostKind::Address},
        {"[fe80::1%25eth0]:47820", HostKind::Invalid},
        {"[::1]:47820", HostKind::Address},
        {"studio-pc:47820", HostKind::Machine},
        {"STUDIO-PC.local.:47820", HostKind::Machine},
        {"localhost:47820", HostKind::Machine},
        {"evil.example:47820", HostKind::Name},
        {"studio-pc.evil.example", HostKind::Name},
        {"192.168.1.256", HostKind::Name},
        {"", HostKind::Absent},
        {"a b", HostKind::Invalid},
        {"host:port", HostKind::Invalid},
        {"[::1", HostKind::Invalid},
    };
    for (const auto& c : cases) EXPECT_EQ(wifi::classify_host(c.header, "studio-pc"), c.kind) << c.header;

    // The text form is split on commas, with case and port ignored, so "Mixage.lan:8080" matches
    // "mixage.lan"; in the list form the number 5 is passed over.
    const json text = {{"nomsHoteWifi", "caisse.studio, Mixage.lan:8080"}};
    const json list = {{"nomsHoteWifi", {"caisse.studio", 5}}};
    EXPECT_TRUE(wifi::added_host_name(text, "mixage.lan"));
    EXPECT_TRUE(wifi::added_host_name(text, "caisse.studio"));
    EXPECT_TRUE(wifi::added_host_name(list, "caisse.studio"));
    EXPECT_FALSE(wifi::added_host_name(list, "evil.example"));
    EXPECT_FALSE(wifi::added_host_name(json::object(), "caisse.studio"));
}

class HostCheckServerTest : public wifi_test::RunningServer {
  protected:
    // Sends matching Host and Origin headers; only POST carries a small body and its
    // Content-Length.
    int status_for(const std::string& host, const std::string& method, const std::string& target) {
        const std::string body = method == "POST" ? R"({"identifiant":"awa"})" : "";
        std::string r = method + " " + target + " HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host + "\r\n";
        if (!body.empty()) r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return test_support::send_raw(m_port, r + "\r\n" + body, 15).status;
    }
};

TEST_F(HostCheckServerTest, AForeignNameIsRefusedBeforeAnyWork) {
    const std::string port = ":" + std::to_string(m_port);
    const std::string machine = platform::machine_host_name();
    // A rebinding page: Host and Origin both name the attacker's site.
    for (const char* target : {"/", "/api/wifi/info", "/api/wifi/salt?identifiant=awa", "/icones/accueil.svg"})
        EXPECT_EQ(status_for("evil.example" + port, "GET", target), 403) << target;
    EXPECT_EQ(status_for("evil.example" + port, "POST", "/api/wifi/rejoindre"), 403);
    // Nothing was counted against the join throttle: the request did no work.
    {
        std::lock_guard lock(m_state->server_mutex);
        // An empty failure list shows the join handler never ran for the refused POST.
        EXPECT_TRUE(m_state->server.join_failures.empty());
    }
    for (const std::string& host : {"127.0.0.1" + port, "localhost" + port, machine + port, machine + ".local" + port})
        EXPECT_EQ(status_for(host, "GET", "/api/wifi/info"), 200) << host;
    // A name the owner added in the settings is served.
    command("maj_snapshot_wifi", {{"snapshotJson", json({{"structure", {{"nomsHoteWifi", "evil.example"}}}}).dump()}});
    EXPECT_EQ(status_for("evil.example" + port, "GET", "/api/wifi/info"), 200);
}

}  // namespace
