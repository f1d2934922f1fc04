/*
 * Drives the copy commands that register_copy_commands puts in a CommandTable, with XDG_DATA_HOME
 * pointed at a fresh mkdtemp folder so every copy lands under folder(). The helpers build each
 * copy from three pieces ranked premier, suivant and dernier. The middle piece goes as raw bytes
 * through invoke_with_bytes and the others as base64 in the JSON. Other helpers list the copies,
 * or read one back by position until an empty answer comes. Every command call shares m_table and
 * m_state, so one test's calls see each other's uploads.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "commands/command_table.hpp"
#include "util/base64.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class CopyCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        // The old value is kept only when the variable is set, so TearDown can tell a variable to
        // restore from one to unset.
        if (const char* v = std::getenv("XDG_DATA_HOME")) m_saved = v;
        // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern is a mutable
        // string that is read back after the call.
        std::string pattern = (fs::temp_directory_path() / "vorela-copies-XXXXXX").string();
        // On failure ASSERT returns from SetUp, and gtest then skips the test body.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // This is set before registration and before any command runs, so each command call
        // resolves the copy folder under m_root.
        setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        register_copy_commands(m_table);
    }
    void TearDown() override {
        if (m_saved)
            setenv("XDG_DATA_HOME", m_saved->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        // This also deletes the hidden .partiel file that the killed child leaves behind.
        fs::remove_all(m_root);
    }

    fs::path folder() const { return m_root / "VORELA" / "copies"; }

    commands::Outcome piece(const std::string& upload, const std::string& rank, const std::string& bytes,
                            json extra = json::object()) {
        // update merges extra into the object, so the premier piece can carry nomOrganisme and
        // fiches beside the common keys. A key in extra would override a common one.
        json args = {{"envoi", upload}, {"morceau", rank}, {"contenuBase64", util::encode_base64(bytes)}};
        args.update(extra);
        return m_table.invoke("ecrire_copie_auto", args.dump(), m_state);
    }

    // The same piece with its bytes sent raw beside the arguments, as browser mode does.
    commands::Outcome raw_piece(const std::string& upload, const std::string& rank, const std::string& bytes) {
        // The raw bytes are attached under the same contenuBase64 key in AsBase64 mode, so the
        // handler sees the argument name that piece uses.
        return m_table.invoke_with_bytes("ecrire_copie_auto", json{{"envoi", upload}, {"morceau", rank}}.dump(),
                                         "contenuBase64", bytes, commands::CommandTable::Bytes::AsBase64, m_state);
    }

    // A whole copy in three pieces, the middle one raw; answers the listing entry.
    json write(const std::string& upload, const std::string& payload, std::int64_t records = 3) {
        // These are integer thirds. For a 10-byte payload, third is 3, so the pieces are bytes
        // 0-2, 3-5 and 6-9, and the last piece takes the remainder.
        const std::size_t third = payload.size() / 3;
        EXPECT_TRUE(piece(upload, "premier", payload.substr(0, third),
                          {{"nomOrganisme", "Studio Élan"}, {"fiches", {{"module1", records}, {"module2", 0}}}})
                        .ok);
        EXPECT_TRUE(raw_piece(upload, "suivant", payload.substr(third, third)).ok);
        const auto last = piece(upload, "dernier", payload.substr(2 * third));
        EXPECT_TRUE(last.ok) << last.error;
        // value_or keeps a failed last piece from throwing. It then parses to an empty object, and
        // the caller's checks fail instead.
        return json::parse(last.value.value_or("{}"));
    }

    json list() {
        const auto out = m_table.invoke("lister_copies_auto", "{}", m_state);
        EXPECT_TRUE(out.ok) << out.error;
        return json::parse(*out.value);
    }

    // The whole payload of a copy, read back piece after piece as the page does.
    std::string read_back(const std::string& name) {
        std::string out;
        for (;;) {
            // position is the byte count read so far, so each call asks for the slice that
            // follows.
            const auto got =
                m_table.invoke("lire_copie_auto", json{{"nom", name}, {"position", out.size()}}.dump(), m_state);
            EXPECT_TRUE(got.ok) << got.error;
            // An empty answer marks the end of the copy. Returning on failure keeps a refused read
            // from looping forever.
            if (!got.ok || got.value->empty()) return out;
            out += *got.value;
        }
    }

    commands::CommandTable m_table;
    app::SharedState m_state;
    std::optional<std::string> m_saved;
    fs::path m_root;
};

TEST_F(CopyCommands, WritesPrivateFilesNamedByTheHostListsAndReadsThemBack) {
    // Accented text cut across pieces must come back whole.
    std::string payload = "{\"application\":\"com.vorela.kadenzo_app\",\"note\":\"";
    // Each repetition holds multi-byte UTF-8 characters, so cutting the payload by bytes into
    // thirds can land inside a character.
    for (int i = 0; i < 3000; ++i) payload += "Café à 10 000 FCFA — ";
    payload += "\"}";
    const json entry = write("envoi-1", payload);
    EXPECT_EQ(entry["total"], 3);
    EXPECT_EQ(entry["nomOrganisme"], "Studio Élan");
    // The size is compared with the payload's byte count, not its character count.
    EXPECT_EQ(entry["taille_contenu"], payload.size());

    const json listed = list();
    ASSERT_EQ(listed["copies"].size(), 1u);
    EXPECT_EQ(listed["copies"][0], entry);
    EXPECT_EQ(fs::path(listed["dossier"].get<std::string>()), folder());
    EXPECT_EQ(read_back(entry["nom"]), payload);

    struct stat st {};
    ASSERT_EQ(::stat(folder().c_str(), &st), 0);
    // Only the permission bits are compared: owner-only access for the folder, and owner read and
    // write for the file.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((folder() / entry["nom"].get<std::string>()).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Names from the page are never paths.
    for (const char* name : {"../../etc/passwd", "copie-1797249600000-0123abcd.json", ".ecriture-envoi-1.partiel"}) {
        // Three names are tried: a traversal, a name in the copy-file shape that was never written
        // here, and the hidden partial-file name. The test expects each one to be refused.
        const auto refused = m_table.invoke("lire_copie_auto", json{{"nom", name}, {"position", 0}}.dump(), m_state);
        EXPECT_FALSE(refused.ok) << name;
    }
    // A piece of a write that was never started is refused and creates nothing.
    EXPECT_FALSE(piece("inconnu", "dernier", "x").ok);
    // An upload id holding a path is refused even when the header keys are present.
    EXPECT_FALSE(piece("../x", "premier", "x", {{"nomOrganisme", ""}, {"fiches", json::object()}}).ok);
    // A premier piece without nomOrganisme and fiches is refused.
    EXPECT_FALSE(piece("sans-entete", "premier", "x").ok);
    // None of the refused calls added a listed copy.
    EXPECT_EQ(list()["copies"].size(), 1u);
}

TEST_F(CopyCommands, AProgramKilledBetweenPiecesLeavesTheOlderCopiesWholeAndListsNoHalfFile) {
    const std::string older = "{\"a\":\"" + std::string(100'000, 'x') + "\"}";
    const json first = write("envoi-1", older);

    // The child gets its own copy of the fixture. It sends two pieces of envoi-2 and then dies by
    // SIGKILL, so no dernier piece is sent and no cleanup runs.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        piece("envoi-2", "premier", "{\"b\":\"", {{"nomOrganisme", "Studio"}, {"fiches", {{"module1", 9}}}});
        piece("envoi-2", "suivant", std::string(50'000, 'y'));
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WIFSIGNALED confirms that the child died by the signal; a normal exit would mean it ran on
    // into the rest of the test.
    ASSERT_TRUE(WIFSIGNALED(status));

    const json listed = list();
    ASSERT_EQ(listed["copies"].size(), 1u);
    EXPECT_EQ(listed["copies"][0]["nom"], first["nom"]);
    EXPECT_EQ(read_back(first["nom"]), older);
    // The half file is still on disk, hidden; the next write works beside it.
    std::size_t partials = 0;
    // extension() of a hidden name such as .x.partiel is .partiel, so each leftover partial file
    // counts once.
    for (const auto& f : fs::directory_iterator(folder())) partials += f.path().extension() == ".partiel";
    EXPECT_EQ(partials, 1u);
    write("envoi-3", "{}");
    EXPECT_EQ(list()["copies"].size(), 2u);
}

TEST_F(CopyCommands, PruningRemovesOnlyWhatTheRotationLetsGo) {
    for (int i = 0; i < 12; ++i) {
        // The first copy records 50 under module1 and each later copy records 1, so the first
        // holds more records than the newest.
        write("envoi-" + std::to_string(i), "{}", i == 0 ? 50 : 1);
        ::usleep(3000);  // distinct instants, so "newest" is not a tie
    }
    const auto pruned = m_table.invoke("elaguer_copies_auto", "{}", m_state);
    ASSERT_TRUE(pruned.ok) << pruned.error;
    // All written today: the ten newest and today's newest stay; the first
    // copy holds more records than the newest, so it stays too.
    EXPECT_EQ(json::parse(*pruned.value)["supprimees"].size(), 1u);
    const json listed = list();
    ASSERT_EQ(listed["copies"].size(), 11u);
    // The test expects the surviving first copy, total 50, at the end of the listing, after the
    // newer ones.
    EXPECT_EQ(listed["copies"].back()["total"], 50);
}

}  // namespace
