// Sign-in over the Wi-Fi against a whole network of guessers: accounts with a
// PIN alone stay out, an identifier tried from many addresses is locked, and
// the salt route tells nothing about which identifiers exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "wifi/limits.hpp"
#include "wifi_test_support.hpp"

namespace {

using test_support::send_raw;
using wifi_test::json;
using wifi_test::request_bytes;

class SignInGuardTest : public wifi_test::RunningServer {
  protected:
    wifi_test::ApiAnswer from(const std::string& source, const std::string& method, const std::string& target,
                              const json& body = nullptr, const std::string& bearer = "") {
        const auto answer = send_raw(m_port, request_bytes(method, target, body.is_null() ? "" : body.dump(), bearer),
                                     15, source.c_str());
        return {answer.status, json::parse(answer.body, nullptr, false)};
    }
    // A loopback address of its own for the n-th guesser.
    static std::string guesser(int n) { return "127.0.1." + std::to_string(n + 1); }
    static json lea(const char* pin) {
        return {{"identifiant", "lea"}, {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", "mdp-lea"}};
    }
};

TEST_F(SignInGuardTest, AnAccountWithoutPasswordCannotSignInOverTheNetwork) {
    const auto salt = call("GET", "/api/wifi/salt?identifiant=patron");
    EXPECT_EQ(salt.status, 403);
    const auto login = call("POST", "/api/wifi/login", {{"identifiant", "patron"}, {"pin_hash_hex", "pin-patron"}});
    EXPECT_EQ(login.status, 403);
    EXPECT_EQ(login.body["erreur"], "Ce compte doit avoir un mot de passe pour se connecter depuis le Wi-Fi.");
    EXPECT_EQ(command("etat_serveur_wifi", json::object())["sessions"].size(), 0u);
}

TEST_F(SignInGuardTest, GuessesFromManyAddressesLockTheIdentifierWithGrowingWaits) {
    const std::string open_session = sign_in("lea", "pin-lea", "mdp-lea");
    // One wrong PIN from each address: no address reaches its own limit.
    for (int i = 0; i < wifi::k_identifier_failure_limit; ++i)
        ASSERT_EQ(from(guesser(i), "POST", "/api/wifi/login", lea("000000")).status, 401) << i;
    const std::string fresh = guesser(wifi::k_identifier_failure_limit);
    EXPECT_EQ(from(fresh, "POST", "/api/wifi/login", lea("pin-lea")).status, 429);
    EXPECT_EQ(from(fresh, "GET", "/api/wifi/salt?identifiant=lea").status, 429);
    // The open session keeps working, and other identifiers are not touched.
    EXPECT_EQ(call("GET", "/api/wifi/snapshot", nullptr, open_session).status, 200);
    EXPECT_EQ(from(fresh, "POST", "/api/wifi/login",
                   {{"identifiant", "awa"}, {"pin_hash_hex", "pin-awa"}, {"mot_de_passe_hash_hex", "mdp-awa"}})
                  .status,
              200);

    // Each failure after a lock doubles the wait, which never passes 15 minutes.
    std::int64_t wait = wifi::k_identifier_first_lock_ms;
    for (int i = 0; i < 8; ++i) {
        m_now += wait - 1;
        EXPECT_EQ(from(fresh, "POST", "/api/wifi/login", lea("pin-lea")).status, 429) << i;
        m_now += 1;
        EXPECT_EQ(from(guesser(40 + i), "POST", "/api/wifi/login", lea("111111")).status, 401) << i;
        wait = std::min(wait * 2, wifi::k_identifier_longest_lock_ms);
    }
    EXPECT_EQ(wait, wifi::k_identifier_longest_lock_ms);
    m_now += wait - 1;
    EXPECT_EQ(from(fresh, "POST", "/api/wifi/login", lea("pin-lea")).status, 429);
    m_now += 1;
    EXPECT_EQ(from(fresh, "POST", "/api/wifi/login", lea("pin-lea")).status, 200);
}

TEST_F(SignInGuardTest, UnknownIdentifiersGetAStableSaltLikeARealOneAndAreThrottled) {
    const auto real = call("GET", "/api/wifi/salt?identifiant=awa");
    const auto ghost = call("GET", "/api/wifi/salt?identifiant=fantome");
    ASSERT_EQ(ghost.status, 200);
    EXPECT_EQ(ghost.body.size(), real.body.size());
    EXPECT_EQ(ghost.body["a_mot_de_passe"], true);
    EXPECT_EQ(ghost.body["premier_acces"], false);
    const std::string salt = ghost.body["sel_hex"];
    EXPECT_EQ(salt.size(), 32u);
    EXPECT_EQ(salt.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(call("GET", "/api/wifi/salt?identifiant=FANTOME").body["sel_hex"], salt);
    EXPECT_NE(call("GET", "/api/wifi/salt?identifiant=autre").body["sel_hex"], salt);
    // Signing in under it reads like a wrong PIN.
    const auto login = call("POST", "/api/wifi/login",
                            {{"identifiant", "fantome"}, {"pin_hash_hex", "x"}, {"mot_de_passe_hash_hex", "y"}});
    EXPECT_EQ(login.status, 401);
    EXPECT_EQ(login.body["erreur"], "Code PIN incorrect.");
    // Asking for it counted as failures, as the sign-in did: the fifth locks the pair.
    call("GET", "/api/wifi/salt?identifiant=fantome");
    call("GET", "/api/wifi/salt?identifiant=fantome");
    EXPECT_EQ(call("GET", "/api/wifi/salt?identifiant=fantome").status, 429);
}

}  // namespace
