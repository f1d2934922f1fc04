// The Windows side of the platform layer, run under Wine by tools/release.sh --check.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../../support/portable.hpp"
#include "app/shared_state.hpp"
#include "commands/command_table.hpp"
#include "platform/atomic_file.hpp"
#include "platform/folders.hpp"
#include "platform/launch.hpp"
#include "platform/machine_id.hpp"
#include "platform/private_files.hpp"
#include "platform/random.hpp"
#include "platform/resources.hpp"
#include "platform/socket.hpp"
#include "platform/windows/folders_choice.hpp"
#include "platform/windows/launch_seam.hpp"
#include "platform/windows/text.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Names with accents and a character outside the BMP, written as UTF-8.
const std::string k_user = "Adèle Ngoma-Éyé";
// The name mixes accented letters, a space and a four-byte UTF-8 sequence, so any conversion that
// assumes one byte or one UTF-16 unit per character would corrupt it.
const std::string k_odd_folder = "vorela-été ñ \xF0\x9F\x8E\xB5-";

// Each row blanks one more source, so the expected column shows the order: the shell's known
// folder as is, else the profile plus Documents, else local app data, else the temporary folder.
TEST(WindowsFolders, DocumentsFollowTheShellThenTheProfileThenLocalDataThenTemp) {
    const fs::path known = platform::path_from_text("D:\\Synchro\\Mes documents");
    const fs::path profile = platform::path_from_text("C:\\Users\\" + k_user);
    const fs::path local = platform::path_from_text("C:\\Users\\" + k_user + "\\AppData\\Local");
    const fs::path temp = platform::path_from_text("C:\\Temp");
    struct Case {
        std::optional<fs::path> known, profile, local;
        fs::path expected;
    } cases[] = {
        {known, profile, local, known},
        {std::nullopt, profile, local, profile / L"Documents"},
        {std::nullopt, std::nullopt, local, local},
        {std::nullopt, std::nullopt, std::nullopt, temp},
    };
    // The expected path is streamed through path_text so that a failing case shows it as UTF-8
    // text.
    for (const auto& c : cases)
        EXPECT_EQ(platform::windows::choose_documents(c.known, c.profile, c.local, temp), c.expected)
            << platform::path_text(c.expected);
    // Appending a wide component to a path built from UTF-8 must give back the same UTF-8 text
    // with a backslash separator and the accents intact.
    EXPECT_EQ(platform::path_text(profile / L"Documents"), "C:\\Users\\" + k_user + "\\Documents");
    // Local app data falls back in its own order: its own candidate first, then the second
    // candidate, then temp.
    EXPECT_EQ(platform::windows::choose_local_app_data(local, known, temp), local);
    EXPECT_EQ(platform::windows::choose_local_app_data(std::nullopt, known, temp), known);
    EXPECT_EQ(platform::windows::choose_local_app_data(std::nullopt, std::nullopt, temp), temp);
}

// These are the real lookups; whichever fallback they land on, each result must be an absolute
// path to an existing directory.
TEST(WindowsFolders, TheSystemFoldersExist) {
    for (const fs::path& folder :
         {platform::documents_folder(), platform::local_app_data_folder(), platform::temp_folder()}) {
        EXPECT_TRUE(folder.is_absolute()) << platform::path_text(folder);
        EXPECT_TRUE(fs::is_directory(folder)) << platform::path_text(folder);
    }
}

// Each string, including the empty one and one with &, a space and backslashes, must survive UTF-8
// to UTF-16 and back unchanged.
TEST(WindowsText, Utf8AndUtf16RoundTrip) {
    for (const std::string& text : {std::string(), k_user, k_odd_folder, std::string("C:\\a&b\\c d.pdf")})
        EXPECT_EQ(platform::windows::to_utf8(platform::windows::to_wide(text)), text);
    EXPECT_EQ(platform::windows::to_wide("é"), std::wstring(L"\u00E9"));
    // Four UTF-8 bytes for one code point become two UTF-16 units, not one and not four.
    EXPECT_EQ(platform::windows::to_wide("\xF0\x9F\x8E\xB5").size(), 2u);  // a surrogate pair
    // error_text turns a numeric system error code into non-empty message text.
    EXPECT_FALSE(platform::windows::error_text(2).empty());                // ERROR_FILE_NOT_FOUND
}

// The save command writes into the user's Documents folder (an accented one
// when the release check runs Wine as such a user), answers the path as UTF-8,
// and the file replaces an older one in one step.
TEST(WindowsFiles, TheSaveCommandKeepsAccentedPathsWhole) {
    // The profile folder is named after the accented user and nested in an accented temporary
    // folder, which is removed at the end of the test.
    const fs::path root = test_support::make_temp_folder(k_odd_folder);
    const fs::path profile = root / platform::path_from_text(k_user);
    fs::create_directories(profile);
    // This is the real Documents folder of the running user, because the save command resolves the
    // folder itself and is never told it.
    const fs::path documents = platform::documents_folder();

    commands::CommandTable table = commands::host_commands();
    app::SharedState state;
    // Both calls send the same folder and file name, so the second must replace the first rather
    // than sit beside it.
    const auto save = [&](const std::string& content64) {
        return table.invoke("enregistrer_fichier_local",
                            json{{"dossierApp", "VORELA Essai été"},
                                 {"nomFichier", "CON.pdf"},
                                 {"contenuBase64", content64},
                                 {"ouvrirApres", false}}
                                .dump(),
                            state);
    };
    const auto first = save("QUJD");  // "ABC"
    ASSERT_TRUE(first.ok) << first.error;
    const auto second = save("Qm9uam91cg==");  // "Bonjour"
    ASSERT_TRUE(second.ok) << second.error;
    // Accents of the folder are replaced by the sanitiser; a device name gets a "_".
    const fs::path expected = documents / L"VORELA Essai _t_" / L"_CON.pdf";
    // The answer is the full path as UTF-8, built from the sanitised names rather than the names
    // that were asked for.
    EXPECT_EQ(*second.value, platform::path_text(expected));
    EXPECT_EQ(*platform::read_whole_file(expected), "Bonjour");
    // A single entry shows that the replacement left no temporary file behind and that the first
    // save did not survive beside the second.
    EXPECT_EQ(std::distance(fs::directory_iterator(expected.parent_path()), {}), 1);
    fs::remove_all(expected.parent_path());

    // A large file sent in pieces replaces an older one only at its last piece.
    const auto piece = [&](const char* rank, const std::string& content64) {
        // Every piece shares one envoi value, which groups the pieces of one upload; the morceau
        // rank marks the piece as first, middle or last.
        return table.invoke("enregistrer_fichier_local",
                            json{{"dossierApp", "VORELA Essai morceaux"},
                                 {"nomFichier", "sauvegarde été.json"},
                                 {"contenuBase64", content64},
                                 {"ouvrirApres", false},
                                 {"envoi", "a1b2"},
                                 {"morceau", rank}}
                                .dump(),
                            state);
    };
    // The expected name already carries the sanitiser's replacement for the accented part, because
    // that is where the command writes.
    const fs::path backup = documents / L"VORELA Essai morceaux" / platform::path_from_text("sauvegarde _t_.json");
    fs::remove_all(backup.parent_path());
    fs::create_directories(backup.parent_path());
    // An older file is put in place first so the test can see that it stays untouched until the
    // last piece arrives.
    ASSERT_TRUE(platform::replace_file_atomically(backup, "ancien"));
    ASSERT_TRUE(piece("premier", "QUJD").ok);  // "ABC"
    ASSERT_TRUE(piece("suivant", "REVG").ok);  // "DEF"
    // After two of the three pieces the older content is still whole, so the earlier pieces have
    // not touched the target.
    EXPECT_EQ(*platform::read_whole_file(backup), "ancien");
    const auto last = piece("dernier", "R0g=");  // "GH"
    ASSERT_TRUE(last.ok) << last.error;
    // The last piece triggers the replacement with all the pieces joined in order: 3 + 3 + 2 = 8
    // bytes.
    EXPECT_EQ(*platform::read_whole_file(backup), "ABCDEFGH");
    // One entry means no piece files or temporaries are left beside the result.
    EXPECT_EQ(std::distance(fs::directory_iterator(backup.parent_path()), {}), 1);
    fs::remove_all(backup.parent_path());

    // The atomic replacement itself, in a folder whose name is all accents,
    // quick and flushed to disk alike.
    const fs::path file = profile / platform::path_from_text("reçu été.json");
    ASSERT_TRUE(platform::replace_file_atomically(file, "{\"a\":1}"));
    // The second write takes the owner-only, synced path through the replacement and must still
    // swap in the new content.
    ASSERT_TRUE(platform::replace_file_atomically(file, "{\"a\":2}", platform::FileAccess::OwnerOnly,
                                                  platform::Durability::Synced));
    EXPECT_EQ(*platform::read_whole_file(file), "{\"a\":2}");
    // Still one file, because each replacement took the place of the previous one.
    EXPECT_EQ(std::distance(fs::directory_iterator(profile), {}), 1);
    // A missing file reads as no value, not as empty content.
    EXPECT_FALSE(platform::read_whole_file(profile / L"absent.json"));
    // Replacing into a folder that does not exist fails, and the unchanged count below shows that
    // nothing was created.
    EXPECT_FALSE(platform::replace_file_atomically(profile / L"absent" / L"x.json", "x"));
    EXPECT_EQ(std::distance(fs::directory_iterator(profile), {}), 1);

    // What an interrupted replacement leaves (<name>.<12 hex>.tmp) goes; lookalikes stay.
    for (const char* name : {"reçu été.json.00aa11bb22cc.tmp", "reçu été.json.00AA11BB22C.tmp",
                             "reçu été.json.00aa11bb22cc.tmpx", "reçu.json.00aa11bb22cc.tmp"})
        ASSERT_TRUE(platform::replace_file_atomically(profile / platform::path_from_text(name), "x"));
    // Of the four lookalikes only the first matches: the second has upper-case hex and only eleven
    // digits, the third a longer extension and the fourth another base name, so the count is 1.
    EXPECT_EQ(platform::remove_leftover_temporaries(file), 1);
    EXPECT_FALSE(fs::exists(profile / platform::path_from_text("reçu été.json.00aa11bb22cc.tmp")));
    // The target plus the three lookalikes remain: 1 + 4 - 1 = 4.
    EXPECT_EQ(std::distance(fs::directory_iterator(profile), {}), 4);
    fs::remove_all(root);
}

// The automatic copies go under %LOCALAPPDATA%\VORELA\copies of the user
// (an accented one under the release check) and come back byte for byte.
TEST(WindowsFiles, AnAutomaticCopyIsWrittenUnderLocalAppDataAndReadBack) {
    // The copies folder is derived from local app data, so an accented user folder carries into
    // it.
    const fs::path folder = platform::automatic_copies_folder();
    EXPECT_EQ(folder, platform::local_app_data_folder() / L"VORELA" / L"copies");
    commands::CommandTable table = commands::host_commands();
    app::SharedState state;
    // The base arguments name the upload and the piece, and update merges the extra fields in,
    // overwriting any keys with the same name.
    const auto piece = [&](const char* rank, const std::string& content64, json extra = json::object()) {
        json args = {{"envoi", "essai-windows"}, {"morceau", rank}, {"contenuBase64", content64}};
        args.update(extra);
        return table.invoke("ecrire_copie_auto", args.dump(), state);
    };
    // The first piece carries no content, only the metadata that the final answer echoes back.
    ASSERT_TRUE(piece("premier", "", {{"nomOrganisme", "Studio Élan"}, {"fiches", {{"module1", 2}}}}).ok);
    ASSERT_TRUE(piece("suivant", "eyJhIjoiw6l0w6kifQ==").ok);  // {"a":"été"}
    const auto last = piece("dernier", "");
    ASSERT_TRUE(last.ok) << last.error;
    // The last piece's answer is a JSON entry for the copy, including the name under which it was
    // stored.
    const json entry = json::parse(*last.value);
    EXPECT_EQ(entry["nomOrganisme"], "Studio Élan");

    const auto listed = table.invoke("lister_copies_auto", "{}", state);
    ASSERT_TRUE(listed.ok) << listed.error;
    const json list = json::parse(*listed.value);
    EXPECT_EQ(list["dossier"], platform::path_text(folder));
    bool found = false;
    // The listing may hold other copies as well, so the test only looks for its own name among
    // them.
    for (const json& c : list["copies"]) found = found || c["nom"] == entry["nom"];
    EXPECT_TRUE(found);
    // Reading from position 0 returns the stored text, and the accents show that the bytes were
    // kept as UTF-8.
    const auto back = table.invoke("lire_copie_auto", json{{"nom", entry["nom"]}, {"position", 0}}.dump(), state);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(*back.value, "{\"a\":\"été\"}");
    // Only this test's copy is removed; the shared folder and any other copies stay.
    fs::remove(folder / platform::path_from_text(entry["nom"].get<std::string>()));
}

// The replacement opener is a plain function pointer, so the targets it sees are kept in globals,
// and the mutex serialises appends to the list.
std::mutex g_opened_lock;
std::vector<std::wstring> g_opened;

// This opener records each target it receives and reports success.
std::intptr_t record_open(const wchar_t* target) {
    std::lock_guard lock(g_opened_lock);
    g_opened.emplace_back(target);
    return 42;  // above 32: success
}

// This opener always fails with a system code, so the error text of the command can be checked.
std::intptr_t refuse_open(const wchar_t*) { return 2; }  // ERROR_FILE_NOT_FOUND

class WindowsOpener : public ::testing::Test {
  protected:
    void SetUp() override {
        // The list is global, so each test starts by emptying it.
        g_opened.clear();
        // replace_shell_open hands back the opener that was in place, which TearDown puts back so
        // later tests use the usual one.
        m_previous = platform::windows::replace_shell_open(record_open);
    }
    void TearDown() override { platform::windows::replace_shell_open(m_previous); }
    platform::windows::ShellOpen m_previous = nullptr;
};

TEST_F(WindowsOpener, AnAddressReachesTheShellWholeAsOneTarget) {
    commands::CommandTable table = commands::host_commands();
    app::SharedState state;
    // Each address holds &, quotes, |, ^ or non-ASCII text, none of which may split the address or
    // be altered on its way to the opener.
    const std::vector<std::string> addresses = {
        "https://wa.me/242060000000?text=Bonjour%20%26%20merci&x=1",
        "https://wa.me/242060000000?text=a&calc.exe",
        "https://vorela.africa/pass?a=\"b\"|c^d",
        "https://boutique.vorela.africa/été",
    };
    for (const auto& url : addresses) {
        const auto outcome = table.invoke("ouvrir_url_externe", json{{"url", url}}.dump(), state);
        EXPECT_TRUE(outcome.ok) << outcome.error;
    }
    ASSERT_EQ(g_opened.size(), addresses.size());
    // The comparison is on wide text: the opener must get the UTF-16 form of the exact UTF-8
    // address.
    for (std::size_t i = 0; i < addresses.size(); ++i) EXPECT_EQ(g_opened[i], platform::windows::to_wide(addresses[i]));

    // Refused addresses never reach the shell.
    const auto refused = table.invoke("ouvrir_url_externe", json{{"url", "http://wa.me/1&x"}}.dump(), state);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(g_opened.size(), addresses.size());
}

TEST_F(WindowsOpener, AShellFailureIsReportedWithTheSystemText) {
    // This replaces the fixture's recording opener for this test only; TearDown still restores the
    // original one.
    platform::windows::replace_shell_open(refuse_open);
    commands::CommandTable table = commands::host_commands();
    app::SharedState state;
    const auto outcome = table.invoke("ouvrir_url_externe", json{{"url", "https://wa.me/242060000000"}}.dump(), state);
    ASSERT_FALSE(outcome.ok);
    // rfind from position 0 tests for a prefix: the message must start with the fixed lead and
    // then carry the system's text for code 2.
    EXPECT_EQ(outcome.error.rfind("Ouverture externe impossible : ", 0), 0u) << outcome.error;
    EXPECT_GT(outcome.error.size(), std::string("Ouverture externe impossible : ").size());
}

TEST(WindowsSystem, MachineIdentifierAndRandomBytes) {
    const std::string id = platform::machine_identifier();
    EXPECT_EQ(id, platform::machine_identifier());
    EXPECT_NE(id, platform::k_machine_id_fallback);  // Windows (and Wine) keep MachineGuid
    // 36 characters is a GUID written with hyphens and without braces: 32 hex digits plus 4
    // hyphens.
    EXPECT_EQ(id.size(), 36u) << id;
    const auto a = platform::secure_token_hex();
    // 64 hex characters encode 32 random bytes, and two draws must differ.
    EXPECT_EQ(a.size(), 64u);
    EXPECT_NE(a, platform::secure_token_hex());
}

// A port another program listens on is never shared: binding it fails, so the
// browser mode reports it instead of quietly serving beside the other program.
// A connection knows its peer's address, and input already waiting is
// thrown away without blocking when nothing more comes.
TEST(WindowsSockets, PeerAddressAndDiscardingWaitingInput) {
    // Port 0 lets the system pick a free port, which local_port then reads back.
    auto listener = platform::listen_tcp("127.0.0.1", 0);
    ASSERT_TRUE(listener) << listener.error();
    const std::uint16_t port = platform::local_port(*listener);
    const auto client = test_support::connect_from(port, "127.0.0.2", 5);
    ASSERT_NE(client, test_support::k_no_raw_socket);
    // Waiting until the listener is readable means the accept below does not block.
    ASSERT_EQ(platform::wait_readable(*listener, 5000), platform::Wait::Ready);
    auto connection = platform::accept_connection(*listener);
    ASSERT_TRUE(connection) << connection.error();
    EXPECT_EQ(platform::peer_address(*connection), "127.0.0.2");
    // A default-constructed socket has no peer and yields an empty string.
    EXPECT_EQ(platform::peer_address(platform::Socket()), "");

    const std::string sent(10'000, 'x');
    ASSERT_EQ(test_support::send_some(client, sent.data(), sent.size()), static_cast<long>(sent.size()));
    ASSERT_EQ(platform::wait_readable(*connection, 5000), platform::Wait::Ready);
    const auto start = std::chrono::steady_clock::now();
    // The first call drains the 10 000 bytes already waiting; the one-second bound checks that
    // neither call blocks once no input is left.
    platform::discard_available_input(*connection);
    platform::discard_available_input(*connection);  // nothing left: returns at once
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // The connection still works after draining: two bytes go back to the client.
    EXPECT_TRUE(platform::send_all(*connection, "ok", 1000));
    char answer[8] = {};
    EXPECT_EQ(test_support::receive_some(client, answer, sizeof answer), 2);
    test_support::close_socket(client);
    // Sockets are not C runtime descriptors: the limit asked for is there.
    EXPECT_GE(platform::raise_open_file_limit(), 3000);
}

TEST(WindowsSockets, ABusyPortCannotBeTaken) {
    auto first = platform::listen_tcp("127.0.0.1", 0);
    ASSERT_TRUE(first) << first.error();
    const std::uint16_t port = platform::local_port(*first);
    // This asks for the first listener's exact port, and a bind that allowed sharing would succeed
    // here.
    auto second = platform::listen_tcp("127.0.0.1", port);
    ASSERT_FALSE(second);
    EXPECT_FALSE(second.error().empty());
}

}  // namespace
