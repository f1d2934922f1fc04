#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

#include "wifi/limits.hpp"
#include "wifi_test_support.hpp"

namespace {

using wifi_test::json;

// Twenty collaborators write at once while the main device pulls, applies and
// pushes snapshots as its sharing cycle does. Afterwards every accepted change
// was pulled exactly once and the served table is what the changes made it.
class WifiConcurrencyTest : public wifi_test::RunningServer {};

TEST_F(WifiConcurrencyTest, TwentyClientsLoseAndRepeatNothing) {
    constexpr int k_clients = 20;
    constexpr int k_requests = 200;
    const std::string table = "ventes_licences_beats";
    const std::string token = sign_in("awa", "pin-awa", "mdp-awa");
    // Twenty devices, all on the loopback address here: one address's share is theirs together.
    m_state->runtime.budget.set_limits(wifi::k_max_connections, wifi::k_max_connections);

    struct Accepted {
        std::set<std::string> ops;
        std::map<std::string, std::optional<int>> final_values;  // id → value, nullopt once deleted
        int failures = 0;
    };
    std::vector<Accepted> accepted(k_clients);
    std::atomic<bool> writing{true};

    // The main device: its own copy of the table, built only from pulled changes.
    std::map<std::string, json> store;
    const json first = snapshot();
    for (const auto& r : first["tables"][table]) store[r["id"]] = r;
    std::vector<json> pulled;
    const auto cycle = [&] {
        const json result = command("tirer_mutations_wifi", json::object());
        for (const auto& m : result["mutations"]) {
            pulled.push_back(m);
            if (m["type"] == "upsert")
                store[m["record"]["id"]] = m["record"];
            else
                store.erase(m["id"].get<std::string>());
        }
        json next = snapshot();
        next["tables"][table] = json::array();
        for (const auto& [id, record] : store) next["tables"][table].push_back(record);
        command("maj_snapshot_wifi", {{"snapshotJson", next.dump()}});
    };
    std::thread main_device([&] {
        while (writing) {
            cycle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    std::vector<std::thread> clients;
    for (int c = 0; c < k_clients; ++c) {
        clients.emplace_back([&, c] {
            Accepted& mine = accepted[c];
            for (int i = 0; i < k_requests; ++i) {
                const std::string op = "op-" + std::to_string(c) + "-" + std::to_string(i);
                wifi_test::ApiAnswer answer;
                std::string id;
                if (i % 4 == 3) {  // delete the record written just before
                    id = "c" + std::to_string(c) + "-r" + std::to_string(i - 1);
                    answer = remove(token, op, id, table);
                } else if (i % 10 == 9) {  // replay the change just made: must be idempotent
                    const std::string previous = "c" + std::to_string(c) + "-r" + std::to_string(i - 1);
                    answer = upsert(token, "op-" + std::to_string(c) + "-" + std::to_string(i - 1),
                                    {{"id", previous}, {"valeur", i - 1}}, std::nullopt, false, table);
                    if (answer.status != 200 || !answer.body.value("idempotent", false)) ++mine.failures;
                    continue;
                } else {
                    id = "c" + std::to_string(c) + "-r" + std::to_string(i);
                    answer = upsert(token, op, {{"id", id}, {"valeur", i}}, std::nullopt, false, table);
                }
                if (answer.status != 200 || answer.body.value("idempotent", false)) {
                    ++mine.failures;
                    continue;
                }
                mine.ops.insert(op);
                if (i % 4 == 3)
                    mine.final_values[id] = std::nullopt;
                else
                    mine.final_values[id] = i;
            }
        });
    }
    for (auto& t : clients) t.join();
    writing = false;
    main_device.join();
    cycle();

    std::set<std::string> all_accepted;
    std::map<std::string, int> expected_table = {{"v1", -1}};  // from the first snapshot
    for (int c = 0; c < k_clients; ++c) {
        EXPECT_EQ(accepted[c].failures, 0) << "client " << c;
        all_accepted.insert(accepted[c].ops.begin(), accepted[c].ops.end());
        for (const auto& [id, value] : accepted[c].final_values)
            if (value) expected_table[id] = *value;
    }

    // Pulled exactly the accepted changes, each once.
    std::multiset<std::string> pulled_ops;
    for (const auto& m : pulled) pulled_ops.insert(m["op_uuid"].get<std::string>());
    EXPECT_EQ(pulled_ops.size(), all_accepted.size());
    EXPECT_EQ(std::set<std::string>(pulled_ops.begin(), pulled_ops.end()), all_accepted);

    // The served table and the main device's copy both match the changes.
    const auto served = call("GET", "/api/wifi/snapshot", nullptr, token);
    ASSERT_EQ(served.status, 200);
    std::map<std::string, int> served_table;
    for (const auto& r : served.body["tables"][table])
        served_table[r["id"]] = r.contains("valeur") ? r["valeur"].get<int>() : -1;
    EXPECT_EQ(served_table, expected_table);
    std::map<std::string, int> store_table;
    for (const auto& [id, r] : store) store_table[id] = r.contains("valeur") ? r["valeur"].get<int>() : -1;
    EXPECT_EQ(store_table, expected_table);
    EXPECT_EQ(served.body["tables"][table].size(), expected_table.size());
}

}  // namespace
