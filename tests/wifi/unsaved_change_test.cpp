// A change the main device cannot write to its state file (full or
// inaccessible disk) is refused, never answered as accepted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "wifi_test_support.hpp"

namespace {

using wifi_test::json;

class UnsavedChangeTest : public wifi_test::RunningServer {
  protected:
    // The state file's folder becomes a plain file: nothing can be written there.
    void break_state_folder() {
        const auto folder = m_home.state_file().parent_path();
        std::filesystem::remove_all(folder);
        std::ofstream(folder) << "occupé";
    }
    void mend_state_folder() { std::filesystem::remove(m_home.state_file().parent_path()); }
};

TEST_F(UnsavedChangeTest, AChangeThatCannotBeWrittenIsRefusedAndNotKept) {
    const std::string awa = sign_in("awa", "pin-awa", "mdp-awa");
    const auto revision = command("etat_serveur_wifi", json::object())["revision"];
    break_state_folder();
    const struct {
        const char* what;
        wifi_test::ApiAnswer answer;
    } refusals[] = {
        {"upsert", upsert(awa, "op-plein", {{"id", "n1"}, {"client", "Ama"}})},
        {"delete", remove(awa, "op-plein-2", "v1")},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(r.answer.status, 503) << r.what;
        EXPECT_EQ(r.answer.body["erreur"],
                  "L'appareil maître ne peut pas enregistrer la modification (disque plein ou inaccessible).")
            << r.what;
    }
    // Nothing of them was kept: not served, not pending, no revision raised.
    const auto served = call("GET", "/api/wifi/snapshot", nullptr, awa).body;
    ASSERT_EQ(served["tables"]["ventes_licences_beats"].size(), 1u);
    EXPECT_EQ(served["tables"]["ventes_licences_beats"][0]["id"], "v1");
    EXPECT_EQ(served["revision"], revision);
    EXPECT_TRUE(command("tirer_mutations_wifi", json::object())["mutations"].empty());

    // Once the disk takes it again, the same change goes through (its id was not marked applied).
    mend_state_folder();
    const auto answer = upsert(awa, "op-plein", {{"id", "n1"}, {"client", "Ama"}});
    EXPECT_EQ(answer.status, 200);
    EXPECT_FALSE(answer.body.contains("idempotent"));
    std::ifstream file(m_home.state_file());
    const json saved = json::parse(file);
    EXPECT_EQ(saved["mutations_en_attente"].size(), 1u);
    EXPECT_EQ(saved["applied_op_uuids"].back(), "op-plein");
}

}  // namespace
