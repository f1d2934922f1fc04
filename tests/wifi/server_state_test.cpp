/*
 * Tests how the Wi-Fi server reads snapshots into ServerState and keeps that state on disk.
 * canonical_json and read_snapshot turn JSON text into canonical record text and typed snapshot
 * fields. take_in_snapshot merges a snapshot into the state, bumps its revision from the initial 1
 * and revokes sessions, and pull_changes hands pending changes over. write_state_file and
 * load_state_file persist the state under a per-test DataHome folder. They handle damaged,
 * unreadable and leftover files at load.
 */
#include "wifi/server_state.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>

#include "platform/atomic_file.hpp"
#include "wifi/canonical_json.hpp"
#include "wifi/snapshot.hpp"
#include "wifi_test_support.hpp"

namespace {

using wifi_test::json;

// When reading fails it records a test failure and returns an empty Snapshot, so the calling test
// goes on rather than aborting.
wifi::Snapshot snapshot_of(const json& value) {
    auto s = wifi::read_snapshot(value.dump());
    EXPECT_TRUE(s.ok());
    return s.ok() ? std::move(*s) : wifi::Snapshot{};
}

// Builds a session that expires 86,400,000 ms after creation; for example, created 1000 gives
// expire_le_ms 86,401,000.
json session(const std::string& token, const std::string& compte_id, std::int64_t created, bool revoked = false) {
    return {{"token", token},
            {"compte_id", compte_id},
            {"identifiant", "x"},
            {"nom_complet", "X"},
            {"role", "operateur"},
            {"device_label", "Tel"},
            {"cree_le_ms", created},
            {"derniere_activite_ms", created},
            {"expire_le_ms", created + 86'400'000},
            {"revoquee", revoked}};
}

// canonical_json must output exactly what json::parse(text).dump() gives. That means keys sorted
// byte-wise, the last duplicate kept, and numbers and escapes written as nlohmann::json writes
// them. Every input that nlohmann's non-throwing parse rejects must be refused here too.
TEST(CanonicalJson, WritesWhatNlohmannWrites) {
    const char* texts[] = {
        R"({"b":1,"a":{"d":[1,2,{"z":null,"y":true}],"c":"é"}})",
        R"({"a":1,"a":2})",
        R"([1.50, -0, 1e2, 1E-7, 12345678901234567890, -9223372036854775808, 123456789012345678901234])",
        R"("\u00e9\ud83d\ude00\u0001\u001f\/\b\f\n\r\t\"\\\u007f")",
        "\xEF\xBB\xBF  {\"x\" : [ ] , \"w\":{}}  ",
        R"({"":0,"\u0000":1,"A":2,"a":3,"é":4})",
    };
    for (const char* text : texts) {
        const auto ours = wifi::canonical_json(text);
        ASSERT_TRUE(ours) << text;
        EXPECT_EQ(*ours, json::parse(text).dump()) << text;
    }
    // As in nlohmann::json, a NUL byte after the value ends the input.
    const std::string_view nul_ended("{\"a\":[1]} \0 reste", 17);
    EXPECT_EQ(wifi::canonical_json(nul_ended), json::parse(nul_ended).dump());
    EXPECT_FALSE(wifi::canonical_json(std::string_view("[1,\0]", 5)));
    for (const char* refused : {"", "[1,]", "{\"a\" 1}", "\"\\ud800\"", "\"\\udc00\"", "01", "1.", "-", "[1e400]",
                                "\"\x01\"", "\"\xC3\x28\"", "tru", "{} {}", "[\"\\x\"]", "nul"}) {
        EXPECT_FALSE(wifi::canonical_json(refused)) << refused;
        EXPECT_TRUE(json::parse(refused, nullptr, false).is_discarded()) << refused;
    }
}

// A typed field is kept only when its value has the expected type, so the number version and the
// array structure are dropped. Each table record is stored as canonical sorted text with its id,
// which is empty when absent, and a table that is not a list is flagged.
TEST(Snapshot, ReadsTypedKeysAndFallsBackOnDeepNesting) {
    auto s = wifi::read_snapshot(R"({"app_nom":"A","app_version":3,"structure":[],"comptes":[{"id":"c"}],
        "tables":{"t":[{"id":"r1","b":2,"a":1},{"x":1},5],"u":{"pas":"une liste"}},"inconnue":[1],"tombstones":{}})");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->app_nom, "A");
    EXPECT_FALSE(s->app_version);
    EXPECT_FALSE(s->structure);
    EXPECT_FALSE(s->tombstones);
    EXPECT_EQ(s->comptes, json::parse(R"([{"id":"c"}])"));
    ASSERT_TRUE(s->tables);
    const auto& t = s->tables->at("t");
    ASSERT_EQ(t.records.size(), 3u);
    EXPECT_EQ(t.records[0].id, "r1");
    EXPECT_EQ(t.records[0].text, R"({"a":1,"b":2,"id":"r1"})");
    EXPECT_EQ(t.records[1].id, "");
    EXPECT_EQ(t.records[2].text, "5");
    EXPECT_FALSE(s->tables->at("u").is_list);

    // The last of repeated keys counts, even when it is of another type.
    s = wifi::read_snapshot(R"({"app_nom":"A","app_nom":1,"tables":{"t":[]},"tables":{"v":[]}})");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->app_nom);
    EXPECT_EQ(s->tables->count("t"), 0u);

    // Nesting deeper than 64 levels is refused before anything is built from it.
    std::string deep = R"({"tables":{"t":[{"id":"d","n":)" + std::string(300, '[') + std::string(300, ']') + "}]}}";
    s = wifi::read_snapshot(deep);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error(), "JSON trop imbriqué (64 niveaux au plus).");

    const auto bad = wifi::read_snapshot("{\"tables\":");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().find("parse error"), std::string::npos) << bad.error();
}

// Each intake raises the revision by one (1, then 2, then 3). A field is overwritten only when the
// snapshot gives it with the right type. A number for app_nom, a string structure, null comptes
// and an array for tables all leave the earlier values.
TEST(ServerState, IntakeKeepsWhatIsNotGivenWithItsType) {
    wifi::ServerState state;
    wifi::take_in_snapshot(state, snapshot_of({{"app_nom", "V"},
                                               {"structure", {{"nomOrganisme", "S"}}},
                                               {"comptes", json::array()},
                                               {"tables", {{"t", json::array()}}}}));
    EXPECT_EQ(state.revision, 2u);
    wifi::take_in_snapshot(
        state, snapshot_of({{"app_nom", 5}, {"structure", "x"}, {"comptes", {}}, {"tables", json::array()}}));
    EXPECT_EQ(state.revision, 3u);
    EXPECT_EQ(state.app_nom, "V");
    EXPECT_EQ(state.app_version, "1.2.0");
    EXPECT_EQ(state.structure.get(), json({{"nomOrganisme", "S"}}));
    EXPECT_EQ(state.tables.text(), R"({"t":[]})");
}

// Sessions whose account is missing from the snapshot, or whose actif is anything but the boolean
// true, are revoked at intake; active_sessions then counts the one left.
TEST(ServerState, DeactivatedOrRemovedAccountsEndSessionsAtIntake) {
    wifi::ServerState state;
    state.now = [] { return std::int64_t{1000}; };
    state.sessions = {session("a", "c1", 1000), session("b", "c2", 1000), session("c", "c3", 1000)};
    wifi::take_in_snapshot(
        state, snapshot_of({{"comptes", {{{"id", "c1"}, {"actif", true}}, {{"id", "c2"}, {"actif", "oui"}}}}}));
    EXPECT_EQ(state.sessions[0]["revoquee"], false);
    EXPECT_EQ(state.sessions[1]["revoquee"], true);  // only the boolean true is active
    EXPECT_EQ(state.sessions[2]["revoquee"], true);  // account gone
    EXPECT_EQ(wifi::active_sessions(state).size(), 1u);
}

// pull_changes hands over the pending mutations and the changed comptes, then clears both. A
// second pull therefore returns an empty list and null updates, with keys sorted in the dump.
TEST(ServerState, PullHandsChangesOverOnce) {
    wifi::ServerState state;
    state.pending.push_back({{"op_uuid", "o1"}, {"type", "delete"}, {"table", "t"}, {"id", "r"}, {"utilisateur", "u"}});
    state.comptes_changed = true;
    state.comptes = json::array({{{"id", "c1"}}});
    const json first = wifi::pull_changes(state);
    EXPECT_EQ(first["mutations"].size(), 1u);
    EXPECT_EQ(first["comptes_maj"], state.comptes);
    EXPECT_TRUE(first["invitations_maj"].is_null());
    const json second = wifi::pull_changes(state);
    EXPECT_EQ(second.dump(),
              R"({"comptes_maj":null,"invitations_maj":null,"mutations":[],"revision":1,"sessions":[]})");
}

// After a write and a load, only the live session remains. The revoked one and the one 1 ms past
// its day-long expiry are gone, while the op uuid and the revision survive. The file has four
// top-level keys, mode 0600 off Windows, and is alone in its folder.
TEST(ServerState, StateFileRoundTrip) {
    wifi_test::DataHome home;
    const std::int64_t now = 5'000'000;
    wifi::ServerState state;
    state.now = [&] { return now; };
    state.identifiant_paquet = "com.vorela.kadenzo_app";
    state.sessions = {session("live", "c1", now - 1000), session("revoked", "c1", now, true),
                      session("expired", "c1", now - 86'400'001)};
    state.applied_op_uuids.append("op-1");
    state.revision = 7;
    wifi::write_state_file(state);

    const auto path = home.state_file("com.vorela.kadenzo_app");
#ifndef _WIN32
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);  // it holds session tokens
#endif
    // Only the file itself in its folder: the temporary one was renamed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
    EXPECT_EQ(json::parse(*platform::read_whole_file(path)).size(), 4u);

    wifi::ServerState restored;
    restored.now = [&] { return now; };
    restored.identifiant_paquet = "com.vorela.kadenzo_app";
    wifi::load_state_file(restored);
    ASSERT_EQ(restored.sessions.size(), 1u);
    EXPECT_EQ(restored.sessions[0]["token"], "live");
    EXPECT_TRUE(restored.applied_op_uuids.contains("op-1"));
    EXPECT_EQ(restored.revision, 7u);

    // A name that tries to leave the data folder stays inside it.
    restored.identifiant_paquet = "com/../evil";
    // A package name containing .. falls back to the default state file.
    EXPECT_EQ(wifi::state_file_path(restored), home.state_file());
    restored.identifiant_paquet = "/etc/evil";
    // Slashes become underscores, so even an absolute path stays a single folder under the data
    // home.
    EXPECT_EQ(wifi::state_file_path(restored), home.path() / "VORELA" / "_etc_evil" / "wifi_state.json");
}

// Text that is not JSON, or JSON whose fields have the wrong types, leaves the in-memory sessions
// and revision unchanged. The fresh load after the loop shows that the string entries of
// applied_op_uuids are still taken and the number is skipped.
TEST(ServerState, UnreadableStateFilesChangeNothing) {
    wifi_test::DataHome home;
    std::filesystem::create_directories(home.state_file().parent_path());
    for (const char* content : {"pas du json", R"({"sessions":"x","applied_op_uuids":[1,"a"],"revision":-4})"}) {
        std::ofstream(home.state_file()) << content;
        wifi::ServerState state;
        state.sessions = {session("keep", "c1", 1)};
        wifi::load_state_file(state);
        EXPECT_EQ(state.sessions.size(), 1u) << content;
        EXPECT_EQ(state.revision, 1u) << content;
    }
    wifi::ServerState state;
    wifi::load_state_file(state);
    EXPECT_TRUE(state.applied_op_uuids.contains("a"));
    EXPECT_EQ(state.applied_op_uuids.size(), 1u);
}

// Each damaged content is renamed to the path plus .endommage- and the current time, and a message
// on stderr names the copy. This covers text that is not JSON, truncated JSON, too deep a nesting,
// a non-object and binary bytes. now advances per case so that each copy gets its own name.
TEST(ServerState, DamagedStateFileIsKeptAsideAndSaid) {
    wifi_test::DataHome home;
    const auto path = home.state_file();
    std::filesystem::create_directories(path.parent_path());
    const std::string cases[] = {"pas du json", R"({"sessions":[{"token":"ab)", std::string(100, '['), "[1,2]",
                                 std::string("\x00\x01\x02", 3)};
    std::int64_t now = 1'000;
    for (const std::string& content : cases) {
        std::ofstream(path, std::ios::binary) << content;
        wifi::ServerState state;
        state.now = [&] { return now; };
        testing::internal::CaptureStderr();
        wifi::load_state_file(state);
        const std::string said = testing::internal::GetCapturedStderr();
        const auto kept = platform::path_text(path) + ".endommage-" + std::to_string(now);
        EXPECT_NE(said.find("Fichier d'état Wi-Fi endommagé"), std::string::npos) << content;
        EXPECT_NE(said.find(kept), std::string::npos) << said;
        EXPECT_EQ(platform::read_whole_file(platform::path_from_text(kept)).value(), content);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(state.revision, 1u);
        ++now;
    }
    // Unreadable (here a folder in its place): set aside the same way.
    std::filesystem::create_directory(path);
    wifi::ServerState state;
    state.now = [&] { return now; };
    testing::internal::CaptureStderr();
    wifi::load_state_file(state);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("illisible"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(
        platform::path_from_text(platform::path_text(path) + ".endommage-" + std::to_string(now))));
    // The next write starts a fresh file; the copies stay.
    wifi::write_state_file(state);
    EXPECT_TRUE(json::parse(*platform::read_whole_file(path)).is_object());
    // Seven entries remain: five copied contents, the copied folder and the newly written state
    // file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 7);
}

// At load, files named after the state file plus the platform's temporary suffix are deleted. The
// suffix is six letters or digits off Windows, and twelve hex digits plus .tmp on Windows. Damaged
// copies, other files and names whose suffix does not fit are kept.
TEST(ServerState, LeftoverTemporaryFilesAreRemovedAtLoad) {
    wifi_test::DataHome home;
    const auto folder = home.state_file().parent_path();
    std::filesystem::create_directories(folder);
    // The temporary names of each system's atomic replacement.
#ifdef _WIN32
    const char* leftovers[] = {"wifi_state.json.0a1b2c3d4e5f.tmp", "wifi_state.json.ffffffffffff.tmp"};
    const char* kept[] = {"wifi_state.json.endommage-5", "wifi_state.json.zzzzzzzzzzzz.tmp",
                          "wifi_state.json.0a1b2c3d4e5.tmp", "autre.json.0a1b2c3d4e5f.tmp"};
#else
    const char* leftovers[] = {"wifi_state.json.Ab3dE9", "wifi_state.json.zzzzzz"};
    const char* kept[] = {"wifi_state.json.endommage-5", "wifi_state.jsonXabcdef", "autre.json.Ab3dE9"};
#endif
    for (const char* name : leftovers) std::ofstream(folder / name) << "x";
    for (const char* name : kept) std::ofstream(folder / name) << "x";
    wifi::ServerState state;
    wifi::load_state_file(state);
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.insert(platform::path_text(entry.path().filename()));
    EXPECT_EQ(left, std::set<std::string>(std::begin(kept), std::end(kept)));
}

// Starting one below the maximum, two intakes leave the revision at the maximum instead of
// wrapping to zero.
TEST(ServerState, RevisionSaturatesInsteadOfWrapping) {
    wifi::ServerState state;
    state.revision = std::numeric_limits<std::uint64_t>::max() - 1;
    wifi::take_in_snapshot(state, snapshot_of(json::object()));
    wifi::take_in_snapshot(state, snapshot_of(json::object()));
    EXPECT_EQ(state.revision, std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
