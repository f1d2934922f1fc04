/*
 * Drives the Wi-Fi API end to end through wifi_test::RunningServer: call() sends an HTTP request
 * to a route, and command() issues the main device's commands (snapshot push, change pull, state
 * dump, session revocation). Tests move the server's clock by advancing m_now. They read the
 * server's in-memory state under server_mutex to check what the answers imply. Each test signs in
 * through the fixture's accounts and invitations, then checks exact status codes, error texts and
 * bodies. Refusals, session lifetimes, role checks, versioning, tombstones and idempotent replays
 * are covered.
 */
#include "wifi/api.hpp"

#include <gtest/gtest.h>

#include "wifi/limits.hpp"
#include "wifi_test_support.hpp"

namespace {

using wifi_test::json;

// Adds two readers of the server state; each holds server_mutex while scanning, because the same
// state is served to requests from other threads.
class WifiApiTest : public wifi_test::RunningServer {
  protected:
    // Returns a copy of the account whose "id" equals id, taken under the lock, or a JSON null
    // when no account matches.
    json account(const std::string& id) {
        std::lock_guard lock(m_state->server_mutex);
        for (const auto& a : m_state->server.comptes)
            if (a["id"] == id) return a;
        return nullptr;
    }
    // Returns the "statut" of the invitation with that code, or an empty string when none has it.
    std::string invitation_status(const std::string& code) {
        std::lock_guard lock(m_state->server_mutex);
        for (const auto& i : m_state->server.invitations)
            if (i["code"] == code) return i["statut"];
        return "";
    }
};

TEST_F(WifiApiTest, InfoAndSalt) {
    auto answer = call("GET", "/api/wifi/info");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, json({{"mode_principal", true},
                                 {"app_nom", "VORELA Kadenzo"},
                                 {"app_version", "1.0.1"},
                                 {"structure_nom", "Studio Lumière"},
                                 {"revision", 2}}));

    // The identifier arrives URL-encoded, padded with spaces and in capitals, yet it finds the
    // stored lowercase account, so the salt lookup ignores surrounding spaces and case.
    answer = call("GET", "/api/wifi/salt?identifiant=%20%20AWA%20");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body,
              json({{"ok", true}, {"sel_hex", "sel-c1"}, {"a_mot_de_passe", true}, {"premier_acces", false}}));
    // An account still awaiting first access reports premier_acces true; it is the one the 123456
    // invitation leads to in the next test.
    EXPECT_EQ(call("GET", "/api/wifi/salt?identifiant=nouveau").body["premier_acces"], true);

    // A revoked account and an account without a password are both refused with 403 before any
    // salt is given, each with its own error text.
    const struct {
        const char* target;
        int status;
        const char* error;
    } refusals[] = {
        {"/api/wifi/salt?identifiant=ancien", 403, "Ce compte a été révoqué par le Propriétaire."},
        {"/api/wifi/salt?identifiant=patron", 403,
         "Ce compte doit avoir un mot de passe pour se connecter depuis le Wi-Fi."},
    };
    for (const auto& r : refusals) {
        answer = call("GET", r.target);
        EXPECT_EQ(answer.status, r.status) << r.target;
        EXPECT_EQ(answer.body, json({{"ok", false}, {"erreur", r.error}})) << r.target;
    }
    // Without a structure name the default one is reported.
    command("maj_snapshot_wifi", {{"snapshotJson", R"({"structure":{"ville":"Abidjan"}})"}});
    EXPECT_EQ(call("GET", "/api/wifi/info").body["structure_nom"], "Mon Entreprise");
}

TEST_F(WifiApiTest, JoiningWithAnInvitationCode) {
    // Each code hits a different refusal: unknown gives 404, used, cancelled or expired gives 400,
    // and a revoked collaborator gives 403. The expired code is sent padded with spaces, so codes
    // are trimmed before lookup.
    const struct {
        const char* code;
        int status;
        const char* error;
    } refusals[] = {
        {"999999", 404, "Code d'invitation introuvable sur l'appareil maître."},
        {"333333", 400, "Cette invitation a déjà été utilisée."},
        {"444444", 400, "Cette invitation a été annulée."},
        {"555555", 403, "Ce compte collaborateur a été révoqué."},
        {" 222222 ", 400, "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire."},
    };
    for (const auto& r : refusals) {
        const auto answer = call("POST", "/api/wifi/rejoindre", {{"code", r.code}, {"device_label", "Tel"}});
        EXPECT_EQ(answer.status, r.status) << r.code;
        EXPECT_EQ(answer.body["erreur"], r.error) << r.code;
    }
    // The main device sees the expired status after its next pull.
    auto pulled = command("tirer_mutations_wifi", json::object());
    // The join attempt on the expired code changed its stored status, so the pull carries
    // invitation updates. Index 1 depends on the order of invitations in the fixture's state.
    ASSERT_TRUE(pulled["invitations_maj"].is_array());
    EXPECT_EQ(pulled["invitations_maj"][1]["statut"], "expiree");
    // A second pull straight after reports null, so invitation updates are handed over once and
    // cleared by the pull that returns them.
    EXPECT_TRUE(command("tirer_mutations_wifi", json::object())["invitations_maj"].is_null());

    // No device_label is sent here, and the join still succeeds.
    const auto answer = call("POST", "/api/wifi/rejoindre", {{"code", "123456"}});
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, json({{"ok", true},
                                 {"identifiant", "nouveau"},
                                 {"nom_complet", "Nom nouveau"},
                                 {"role", "operateur"},
                                 {"premier_acces", true},
                                 {"a_mot_de_passe", true},
                                 {"sel_hex", "sel-c4"}}));
    // Joining only reserves the invitation; the first-access sign-in later in the next test turns
    // it into "consommee".
    EXPECT_EQ(invitation_status("123456"), "reservee");
    // A used code is reported as used even long after its 15 minutes.
    m_now += 3'600'000;
    EXPECT_EQ(call("POST", "/api/wifi/rejoindre", {{"code", "333333"}}).body["erreur"],
              "Cette invitation a déjà été utilisée.");
}

TEST_F(WifiApiTest, SignInChecksAndFirstAccess) {
    // An unknown identifier gets the same 401 PIN error as a known one. A wrong or empty PIN with
    // the right password reports the PIN, and the right PIN with a wrong password reports the
    // password. A first access that sends only two of the three new values is refused with 400.
    const struct {
        json body;
        int status;
        const char* error;
    } refusals[] = {
        {{{"identifiant", "personne"}, {"pin_hash_hex", "x"}}, 401, "Code PIN incorrect."},
        {{{"identifiant", "patron"}, {"pin_hash_hex", "pin-patron"}},
         403,
         "Ce compte doit avoir un mot de passe pour se connecter depuis le Wi-Fi."},
        {{{"identifiant", "ancien"}, {"pin_hash_hex", "pin-ancien"}},
         403,
         "Ce compte collaborateur a été révoqué par le Propriétaire."},
        {{{"identifiant", "awa"}, {"pin_hash_hex", "mauvais"}, {"mot_de_passe_hash_hex", "mdp-awa"}},
         401,
         "Code PIN incorrect."},
        {{{"identifiant", "awa"}, {"pin_hash_hex", ""}, {"mot_de_passe_hash_hex", "mdp-awa"}},
         401,
         "Code PIN incorrect."},
        {{{"identifiant", "awa"}, {"pin_hash_hex", "pin-awa"}, {"mot_de_passe_hash_hex", "faux"}},
         401,
         "Mot de passe incorrect."},
        {{{"identifiant", "nouveau"},
          {"pin_hash_hex", "pin-nouveau"},
          {"mot_de_passe_hash_hex", "mdp-nouveau"},
          {"nouveau_sel_hex", "s2"},
          {"nouveau_pin_hash_hex", "p2"}},
         400,
         "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) et votre nouveau PIN "
         "à 6 chiffres."},
    };
    for (const auto& r : refusals) {
        const auto answer = call("POST", "/api/wifi/login", r.body);
        EXPECT_EQ(answer.status, r.status) << r.body;
        EXPECT_EQ(answer.body, json({{"ok", false}, {"erreur", r.error}})) << r.body;
    }
    // The refused first-access attempt left account c4 still flagged for first access.
    EXPECT_EQ(account("c4")["premier_acces"], true);

    // " LEA " finds the account stored as "lea". The 100-character device label comes back cut to
    // 80 characters in the session listed below.
    auto answer = call("POST", "/api/wifi/login",
                       {{"identifiant", " LEA "},
                        {"pin_hash_hex", "pin-lea"},
                        {"mot_de_passe_hash_hex", "mdp-lea"},
                        {"device_label", std::string(100, 'e')}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    // The session token is exactly 64 lowercase hexadecimal characters.
    EXPECT_EQ(answer.body["token"].get<std::string>().size(), 64u);
    EXPECT_EQ(answer.body["token"].get<std::string>().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(answer.body["compte"], json({{"id", "c2"},
                                           {"identifiant", "lea"},
                                           {"nom_complet", "Nom lea"},
                                           {"role", "lecteur"},
                                           {"actif", true},
                                           {"premier_acces", false}}));
    EXPECT_EQ(answer.body["structure"], json({{"nomOrganisme", "Studio Lumière"}}));
    // The clock has not moved since the start. Creation and last activity both equal k_start_ms,
    // and expiry is k_start_ms + 86,400,000 ms, i.e. 24 hours later.
    const auto state = command("etat_serveur_wifi", json::object());
    ASSERT_EQ(state["sessions"].size(), 1u);
    EXPECT_EQ(state["sessions"][0], json({{"token", answer.body["token"]},
                                          {"compte_id", "c2"},
                                          {"identifiant", "lea"},
                                          {"nom_complet", "Nom lea"},
                                          {"role", "lecteur"},
                                          {"device_label", std::string(80, 'e')},
                                          {"cree_le_ms", k_start_ms},
                                          {"derniere_activite_ms", k_start_ms},
                                          {"expire_le_ms", k_start_ms + 86'400'000},
                                          {"revoquee", false}}));

    // First access with the three new values, consuming the invitation.
    call("POST", "/api/wifi/rejoindre", {{"code", "123456"}});
    // code_invite is padded with spaces and still matches. Sending all three new values clears
    // first access and consumes the reserved invitation.
    answer = call("POST", "/api/wifi/login",
                  {{"identifiant", "nouveau"},
                   {"pin_hash_hex", "pin-nouveau"},
                   {"mot_de_passe_hash_hex", "mdp-nouveau"},
                   {"code_invite", " 123456 "},
                   {"nouveau_sel_hex", "s2"},
                   {"nouveau_pin_hash_hex", "p2"},
                   {"nouveau_mdp_hash_hex", "m2"}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.body["compte"]["premier_acces"], false);
    EXPECT_EQ(invitation_status("123456"), "consommee");

    // Until the main device has pulled it, its older copy does not replace the account.
    command("maj_snapshot_wifi", {{"snapshotJson", snapshot().dump()}});
    EXPECT_EQ(call("GET", "/api/wifi/salt?identifiant=nouveau").body["sel_hex"], "s2");
    const auto pulled = command("tirer_mutations_wifi", json::object());
    // The pull hands the main device the account with its new PIN hash; index 3 depends on the
    // fixture's account order.
    EXPECT_EQ(pulled["comptes_maj"][3]["pin_hash_hex"], "p2");
    EXPECT_EQ(pulled["invitations_maj"][0]["statut"], "consommee");
    // After the pull the account signs in with its new PIN and password hashes.
    EXPECT_EQ(call("POST", "/api/wifi/login",
                   {{"identifiant", "nouveau"}, {"pin_hash_hex", "p2"}, {"mot_de_passe_hash_hex", "m2"}})
                  .status,
              200);
}

TEST_F(WifiApiTest, RepeatedSignInFailuresAreThrottled) {
    const json wrong = {{"identifiant", "awa"}, {"pin_hash_hex", "000000"}, {"mot_de_passe_hash_hex", "mdp-awa"}};
    const json right = {{"identifiant", "awa"}, {"pin_hash_hex", "pin-awa"}, {"mot_de_passe_hash_hex", "mdp-awa"}};
    // k_login_failure_limit wrong PINs, one second apart, each still get the ordinary 401; the
    // lock only applies to the attempt after the last of them.
    for (int i = 0; i < wifi::k_login_failure_limit; ++i) {
        EXPECT_EQ(call("POST", "/api/wifi/login", wrong).status, 401) << i;
        m_now += 1000;
    }
    // Even the right PIN is refused while the identifier is locked; others are not.
    auto answer = call("POST", "/api/wifi/login", right);
    // A locked identifier gets 429 and a fixed "too many attempts" text, whatever its credentials.
    EXPECT_EQ(answer.status, 429);
    EXPECT_EQ(answer.body,
              json({{"ok", false}, {"erreur", "Trop de tentatives de connexion. Réessayez dans quelques minutes."}}));
    EXPECT_EQ(call("POST", "/api/wifi/login",
                   {{"identifiant", "lea"}, {"pin_hash_hex", "pin-lea"}, {"mot_de_passe_hash_hex", "mdp-lea"}})
                  .status,
              200);

    // After a further k_login_lock_ms the lock has lapsed and the right credentials are accepted
    // again.
    m_now += wifi::k_login_lock_ms;
    EXPECT_EQ(call("POST", "/api/wifi/login", right).status, 200);
    // A success cleared the count: four more failures do not lock.
    for (int i = 0; i < wifi::k_login_failure_limit - 1; ++i) call("POST", "/api/wifi/login", wrong);
    // The counter restarted after the success, so one attempt short of the limit leaves the right
    // credentials accepted.
    EXPECT_EQ(call("POST", "/api/wifi/login", right).status, 200);
}

TEST_F(WifiApiTest, SessionEndings) {
    const std::string token = sign_in("awa", "pin-awa", "mdp-awa");
    EXPECT_EQ(call("GET", "/api/wifi/snapshot", nullptr, token).status, 200);

    // 5 minutes of activity keep it; 5 minutes and 1 ms of silence end it for good.
    m_now += 300'000;
    EXPECT_EQ(call("GET", "/api/wifi/snapshot", nullptr, token).status, 200);
    // The total is now 300,001 ms of silence since the activity at +300,000. That is 1 ms past the
    // 5-minute idle limit, so the limit itself is still allowed.
    m_now += 300'001;
    auto answer = call("GET", "/api/wifi/snapshot", nullptr, token);
    EXPECT_EQ(answer.status, 401);
    EXPECT_EQ(answer.body["erreur"], "Session expirée après 5 minutes d'inactivité.");
    // One more millisecond later the error is the revocation text, so idle expiry left the session
    // marked as revoked.
    m_now += 1;
    EXPECT_EQ(call("GET", "/api/wifi/snapshot", nullptr, token).body["erreur"],
              "Session révoquée par le Propriétaire.");

    // 24 hours after sign-in, however active.
    const std::string day = sign_in("awa", "pin-awa", "mdp-awa");
    // Sets the newest session's last activity to the current clock, under the lock, so only the
    // 24-hour limit can end it.
    const auto active_until_now = [&] {
        std::lock_guard lock(m_state->server_mutex);
        m_state->server.sessions.back()["derniere_activite_ms"] = m_now.load();
    };
    // Exactly 86,400,000 ms after sign-in the session still answers; 1 ms more ends it, so the
    // maximum age is inclusive.
    m_now += 86'400'000;
    active_until_now();
    EXPECT_EQ(call("GET", "/api/wifi/snapshot", nullptr, day).status, 200);
    m_now += 1;
    active_until_now();
    EXPECT_EQ(call("GET", "/api/wifi/snapshot", nullptr, day).body["erreur"],
              "Session expirée (durée maximale de 24 heures atteinte).");

    // Sign-out, and revocation by the owner.
    const std::string out = sign_in("awa", "pin-awa", "mdp-awa");
    EXPECT_EQ(call("POST", "/api/wifi/logout", nullptr, out).body, json({{"ok", true}}));
    EXPECT_EQ(call("GET", "/api/wifi/snapshot", nullptr, out).body["erreur"], "Session révoquée par le Propriétaire.");
    // Logout without any token still answers 200.
    EXPECT_EQ(call("POST", "/api/wifi/logout").status, 200);
    const std::string revoked = sign_in("lea", "pin-lea", "mdp-lea");
    // The revocation command returns null, for a live token and for an empty one alike.
    EXPECT_TRUE(command("revoquer_session_wifi", {{"token", revoked}}).is_null());
    EXPECT_TRUE(command("revoquer_session_wifi", {{"token", ""}}).is_null());
    EXPECT_EQ(call("GET", "/api/wifi/snapshot", nullptr, revoked).body["erreur"],
              "Session révoquée par le Propriétaire.");
    // A well-formed token the server never issued gets the "unknown or expired" text, unlike
    // revoked or signed-out tokens.
    EXPECT_EQ(call("GET", "/api/wifi/snapshot", nullptr, std::string(64, 'a')).body["erreur"],
              "Session inconnue ou expirée.");
}

TEST_F(WifiApiTest, AccountChangesReachSessions) {
    const std::string lea = sign_in("lea", "pin-lea", "mdp-lea");
    const std::string ope = sign_in("ope", "pin-ope", "mdp-ope");
    // By the trailing comments, comptes[1] is the reader account and comptes[2] the operator in
    // the fixture's snapshot.
    json next = snapshot();
    next["comptes"][1]["role"] = "gestionnaire";  // lea
    next["comptes"][2]["actif"] = false;          // ope
    command("maj_snapshot_wifi", {{"snapshotJson", next.dump()}});

    // A new role holds at once for the sessions already open, in the snapshot and for writes.
    auto answer = call("GET", "/api/wifi/snapshot", nullptr, lea);
    EXPECT_EQ(answer.body["compte"]["role"], "gestionnaire");
    // The promoted session's write is accepted at once; as a reader the same upsert would be
    // refused with 403.
    EXPECT_EQ(upsert(lea, "op-1", {{"id", "n1"}}).status, 200);
    EXPECT_EQ(command("etat_serveur_wifi", json::object())["sessions"][0]["role"], "gestionnaire");
    // A deactivated account's sessions were revoked by the snapshot.
    EXPECT_EQ(call("GET", "/api/wifi/snapshot", nullptr, ope).body["erreur"], "Session révoquée par le Propriétaire.");
    // Only the promoted session is still listed, so the deactivated account's session was removed
    // from the state, not merely flagged.
    EXPECT_TRUE(command("etat_serveur_wifi", json::object())["sessions"].size() == 1);

    // A removed account ends its sessions at the next snapshot as well.
    next["comptes"].erase(1);
    command("maj_snapshot_wifi", {{"snapshotJson", next.dump()}});
    EXPECT_EQ(call("GET", "/api/wifi/snapshot", nullptr, lea).body["erreur"], "Session révoquée par le Propriétaire.");
}

TEST_F(WifiApiTest, ADemotedManagerStopsDeletingAtOnce) {
    const std::string awa = sign_in("awa", "pin-awa", "mdp-awa");
    // Each step pushes a snapshot with a new role for the first account, then tries one upsert and
    // one delete. An operator may upsert but not delete, a reader may do neither, and a manager
    // may do both.
    const struct {
        const char* role;
        int upsert_status, delete_status;
    } steps[] = {{"operateur", 200, 403}, {"lecteur", 403, 403}, {"gestionnaire", 200, 200}};
    // op gives every request a fresh id (op-r1, op-r2, …), so no attempt is taken as a replay of
    // an earlier one.
    int op = 0;
    for (const auto& step : steps) {
        json next = snapshot();
        next["comptes"][0]["role"] = step.role;
        command("maj_snapshot_wifi", {{"snapshotJson", next.dump()}});
        EXPECT_EQ(upsert(awa, "op-r" + std::to_string(++op), {{"id", "r1"}}).status, step.upsert_status) << step.role;
        EXPECT_EQ(remove(awa, "op-r" + std::to_string(++op), "v1").status, step.delete_status) << step.role;
    }
}

TEST_F(WifiApiTest, SnapshotAnswer) {
    const std::string token = sign_in("awa", "pin-awa", "mdp-awa");
    const auto answer = call("GET", "/api/wifi/snapshot", nullptr, token);
    ASSERT_EQ(answer.status, 200);
    // The served account is the snapshot's own entry minus its salt and its two hashes; tables and
    // structure come back as pushed, with no tombstones yet.
    json expected_account = snapshot()["comptes"][0];
    expected_account.erase("sel_hex");
    expected_account.erase("pin_hash_hex");
    expected_account.erase("mot_de_passe_hash_hex");
    EXPECT_EQ(answer.body, json({{"ok", true},
                                 {"revision", 2},
                                 {"structure", snapshot()["structure"]},
                                 {"compte", expected_account},
                                 {"tables", snapshot()["tables"]},
                                 {"tombstones", json::array()}}));
}

TEST_F(WifiApiTest, RolesComeBeforeEverythingElse) {
    const std::string awa = sign_in("awa", "pin-awa", "mdp-awa");
    const std::string lea = sign_in("lea", "pin-lea", "mdp-lea");
    const std::string ope = sign_in("ope", "pin-ope", "mdp-ope");
    // The first account applies op-a so that the reader's request below replays an operation
    // already applied.
    ASSERT_EQ(upsert(awa, "op-a", {{"id", "n1"}}).status, 200);

    // A reader is refused even the replay of a change already applied.
    auto answer = upsert(lea, "op-a", {{"id", "n1"}});
    EXPECT_EQ(answer.status, 403);
    EXPECT_EQ(answer.body["erreur"], "Rôle Lecteur : accès strictement en lecture seule.");
    EXPECT_EQ(remove(lea, "op-b", "n1").status, 403);

    answer = remove(ope, "op-c", "n1");
    EXPECT_EQ(answer.status, 403);
    // An operator's delete is refused with its own text, while its upserts go through.
    EXPECT_EQ(answer.body["erreur"], "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.");
    EXPECT_EQ(upsert(ope, "op-d", {{"id", "n2"}}).status, 200);
    // A second upsert of n2 under a new op id raises the record's version from 1 to 2.
    EXPECT_EQ(upsert(ope, "op-e", {{"id", "n2"}}).body["record"]["version_enregistrement"], 2);
}

TEST_F(WifiApiTest, ChangeRequestChecks) {
    const std::string token = sign_in("awa", "pin-awa", "mdp-awa");
    // Each malformed body gets 400 with its own text. A missing table or op_uuid shares one
    // message, a record that is not an object counts as missing, a numeric id counts as a missing
    // id, and an unknown table name is echoed in the error.
    const struct {
        json body;
        const char* error;
    } cases[] = {
        {{{"type", "upsert"}, {"op_uuid", "o"}, {"record", {{"id", "x"}}}},
         "Paramètres de mutation incomplets (table/op_uuid)."},
        {{{"type", "upsert"}, {"table", "caisse_beatmaking"}, {"record", {{"id", "x"}}}},
         "Paramètres de mutation incomplets (table/op_uuid)."},
        {{{"type", "remplacer"}, {"table", "caisse_beatmaking"}, {"op_uuid", "o"}}, "Type de mutation inconnu."},
        {{{"type", "upsert"}, {"table", "caisse_beatmaking"}, {"op_uuid", "o"}, {"record", "x"}},
         "Enregistrement manquant."},
        {{{"type", "upsert"}, {"table", "caisse_beatmaking"}, {"op_uuid", "o"}, {"record", {{"id", 7}}}},
         "Identifiant d'enregistrement manquant."},
        {{{"type", "delete"}, {"table", "caisse_beatmaking"}, {"op_uuid", "o"}}, "Identifiant à supprimer manquant."},
        {{{"type", "upsert"}, {"table", "t"}, {"op_uuid", "o"}, {"record", {{"id", "x"}}}},
         "Table de module inconnue : t"},
    };
    for (const auto& c : cases) {
        const auto answer = call("POST", "/api/wifi/mutate", c.body, token);
        EXPECT_EQ(answer.status, 400) << c.body;
        EXPECT_EQ(answer.body["erreur"], c.error) << c.body;
    }
    // A body that is not JSON gets the same incomplete-parameters text as one lacking table and
    // op_uuid.
    const auto garbage =
        test_support::send_raw(m_port, wifi_test::request_bytes("POST", "/api/wifi/mutate", "{pas du json", token));
    EXPECT_EQ(json::parse(garbage.body)["erreur"], "Paramètres de mutation incomplets (table/op_uuid).");
    // The revision is still 2, so none of the refused requests changed the state.
    EXPECT_EQ(command("etat_serveur_wifi", json::object())["revision"], 2);
}

TEST_F(WifiApiTest, UpsertsVersionsAndConflicts) {
    const std::string token = sign_in("awa", "pin-awa", "mdp-awa");
    const std::string now_text = "2024-06-10T06:13:20.000Z";

    // Unknown record: version 1 and a fresh creation time whatever the client sent.
    auto answer = upsert(token, "op-new",
                         {{"id", "n1"},
                          {"client", "Ama"},
                          {"version_enregistrement", 9},
                          {"cree_le", "1999-01-01T00:00:00.000Z"},
                          {"est_formation", true}});
    ASSERT_EQ(answer.status, 200);
    const json first_record = answer.body["record"];
    // The server ignores the client's version and creation time. It sets version 1, stamps cree_le
    // and modifie_le with the current time, records op_uuid, and forces est_formation to false.
    EXPECT_EQ(answer.body["record"], json({{"id", "n1"},
                                           {"client", "Ama"},
                                           {"version_enregistrement", 1},
                                           {"cree_le", now_text},
                                           {"modifie_le", now_text},
                                           {"op_uuid", "op-new"},
                                           {"est_formation", false}}));
    // The accepted change raised the revision from 2 to 3.
    EXPECT_EQ(answer.body["revision"], 3);

    // The same change again: idempotent, nothing moves.
    answer = upsert(token, "op-new", {{"id", "n1"}, {"client", "Autre"}});
    // Sending an applied op id again ignores the new content and changes neither the record nor
    // the revision.
    EXPECT_EQ(answer.body, json({{"ok", true}, {"idempotent", true}, {"revision", 3}}));

    // Stored at version 5: base 3 conflicts, with the stored record in `current`.
    answer = upsert(token, "op-old", {{"id", "v1"}, {"client", "Kwame"}}, 3);
    EXPECT_EQ(answer.status, 409);
    EXPECT_EQ(answer.body, json({{"ok", false},
                                 {"conflit", true},
                                 {"erreur", "Conflit de version : cette fiche a été modifiée ailleurs."},
                                 {"current", snapshot()["tables"]["ventes_licences_beats"][0]},
                                 {"revision", 3}}));
    // The same op id is retried with the fifth argument true. The refused attempt did not mark
    // op-old as applied, so this is no replay; the version becomes stored 5 + 1 = 6 and the stored
    // creation time is kept.
    answer = upsert(token, "op-old", {{"id", "v1"}, {"client", "Kwame"}}, 3, true);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body["record"]["version_enregistrement"], 6);
    EXPECT_EQ(answer.body["record"]["cree_le"], "2024-01-02T03:04:05.006Z");
    // A base ahead of the stored version wins: max(6, 10) + 1.
    EXPECT_EQ(upsert(token, "op-ahead", {{"id", "v1"}}, 10).body["record"]["version_enregistrement"], 11);

    // The pull holds exactly the three accepted changes, op-new, op-old and op-ahead, in that
    // order. The conflicting attempt and the replay are absent, and each entry names the signed-in
    // user.
    const auto pulled = command("tirer_mutations_wifi", json::object());
    ASSERT_EQ(pulled["mutations"].size(), 3u);
    EXPECT_EQ(pulled["mutations"][0], json({{"op_uuid", "op-new"},
                                            {"type", "upsert"},
                                            {"table", "ventes_licences_beats"},
                                            {"record", first_record},
                                            {"utilisateur", "Awa"}}));
}

TEST_F(WifiApiTest, DeletesLeaveMarkers) {
    const std::string token = sign_in("awa", "pin-awa", "mdp-awa");
    // An id the table does not hold still leaves a marker and raises the revision.
    auto answer = remove(token, "op-d1", "absent", "catalogue_instrumentales");
    // Each delete raises the revision by one: 2 to 3, then 3 to 4.
    EXPECT_EQ(answer.body, json({{"ok", true}, {"revision", 3}}));
    answer = remove(token, "op-d2", "v1");
    EXPECT_EQ(answer.body, json({{"ok", true}, {"revision", 4}}));
    answer = call("GET", "/api/wifi/snapshot", nullptr, token);
    // The table's only record is gone from the served snapshot, and each delete left one tombstone
    // stamped with the time and the user.
    EXPECT_EQ(answer.body["tables"]["ventes_licences_beats"], json::array());
    EXPECT_EQ(answer.body["tombstones"], json({{{"table", "catalogue_instrumentales"},
                                                {"id", "absent"},
                                                {"deleted_at", "2024-06-10T06:13:20.000Z"},
                                                {"deleted_by", "Awa"}},
                                               {{"table", "ventes_licences_beats"},
                                                {"id", "v1"},
                                                {"deleted_at", "2024-06-10T06:13:20.000Z"},
                                                {"deleted_by", "Awa"}}}));
    // Recreating the record removes its marker.
    upsert(token, "op-u", {{"id", "v1"}});
    // Recreating v1 dropped its tombstone, leaving only the one for "absent".
    EXPECT_EQ(call("GET", "/api/wifi/snapshot", nullptr, token).body["tombstones"].size(), 1u);
    // Index 1 is the second accepted change, op-d2, after op-d1; a delete entry carries the id
    // instead of a record.
    EXPECT_EQ(command("tirer_mutations_wifi", json::object())["mutations"][1], json({{"op_uuid", "op-d2"},
                                                                                     {"type", "delete"},
                                                                                     {"table", "ventes_licences_beats"},
                                                                                     {"id", "v1"},
                                                                                     {"utilisateur", "Awa"}}));
}

TEST_F(WifiApiTest, PendingChangesStayVisibleAcrossSnapshots) {
    const std::string token = sign_in("awa", "pin-awa", "mdp-awa");
    upsert(token, "op-1", {{"id", "n1"}}, std::nullopt, false, "sessions_enregistrement");
    remove(token, "op-2", "v1");
    // The main device pushes a snapshot built before it saw the changes.
    command("maj_snapshot_wifi", {{"snapshotJson", snapshot().dump()}});
    // The served tables lay the unpulled changes over the pushed snapshot: n1 is present and v1
    // stays deleted.
    auto tables = call("GET", "/api/wifi/snapshot", nullptr, token).body["tables"];
    EXPECT_EQ(tables["sessions_enregistrement"].size(), 1u);
    EXPECT_EQ(tables["sessions_enregistrement"][0]["id"], "n1");
    EXPECT_EQ(tables["ventes_licences_beats"], json::array());
    // Once pulled, the next snapshot is the reference again.
    command("tirer_mutations_wifi", json::object());
    command("maj_snapshot_wifi", {{"snapshotJson", snapshot().dump()}});
    tables = call("GET", "/api/wifi/snapshot", nullptr, token).body["tables"];
    // After the pull nothing is pending, so the pushed tables are served unchanged.
    EXPECT_EQ(tables, snapshot()["tables"]);
}

TEST_F(WifiApiTest, AppliedIdsKeepTheNewestThousand) {
    // Straight calls on the state: a thousand round trips would only slow the test.
    const std::string token = sign_in("awa", "pin-awa", "mdp-awa");
    // The lock is held for the rest of the test while wifi::handle_api runs directly on the state,
    // so the state is never read or changed by two threads at once.
    std::lock_guard lock(m_state->server_mutex);
    auto& state = m_state->server;
    wifi::Request request;
    request.bearer = token;
    const auto send = [&](const std::string& op) {
        request.body =
            json({{"type", "upsert"}, {"table", "caisse_beatmaking"}, {"op_uuid", op}, {"record", {{"id", "r"}}}})
                .dump();
        return json::parse(wifi::handle_api(wifi::ApiRoute::Mutate, request, state).body);
    };
    // The loop runs k_applied_op_window + 1 times, applying op-0 through op-<window>, one id more
    // than the window keeps.
    for (int i = 0; i <= static_cast<int>(wifi::k_applied_op_window); ++i) {
        // The main device pulls now and then, as it does every two seconds.
        if (i % 100 == 0) wifi::pull_changes(state);
        ASSERT_EQ(send("op-" + std::to_string(i)).value("ok", false), true) << i;
    }
    // The set of applied ids is capped at the window size, so the oldest id, op-0, was dropped.
    EXPECT_EQ(state.applied_op_uuids.size(), wifi::k_applied_op_window);
    // op-1 is now the oldest id kept, so resending it is still a replay.
    EXPECT_TRUE(send("op-1").contains("idempotent"));
    EXPECT_FALSE(send("op-0").contains("idempotent"));  // fell out of the window
}

}  // namespace
