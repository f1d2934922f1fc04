/*
 * Exercises the file commands from register_file_commands. These save base64 or raw bytes under
 * the Documents folder, save in pieces keyed by an upload id, open saved files and allowed URLs,
 * read the machine identifier, and sweep old partial files. SetUp sandboxes HOME, XDG_DATA_HOME
 * and TMPDIR inside one mkdtemp folder and puts a recording xdg-open script first on PATH;
 * opened_with polls the script's record file. Tests compare each outcome's path or error text, the
 * bytes on disk, and the sorted list of every file under the root, so a leftover temporary file
 * fails a check. TearDown restores or unsets all four variables and removes the root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "commands/command_table.hpp"
#include "platform/machine_id.hpp"
#include "util/base64.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads in binary so NUL and 0xff bytes survive the comparison. A file that cannot be opened
// yields an empty string.
std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every test runs with HOME, XDG_DATA_HOME and TMPDIR inside a fresh folder,
// and with a recording stand-in for xdg-open first on PATH.
class FileCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only variables that are set are saved, so TearDown unsets those that were absent.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "TMPDIR", "PATH"})
            if (const char* v = std::getenv(name)) m_saved_env[name] = v;
        std::string pattern = (fs::temp_directory_path() / "vorela-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_home = m_root / "home";
        fs::create_directories(m_home);
        fs::create_directories(m_root / "data");
        fs::create_directories(m_root / "tmp");
        fs::create_directories(m_root / "bin");
        // empty-bin stays empty: when PATH names it alone, no xdg-open can be found.
        fs::create_directories(m_root / "empty-bin");
        // With HOME here, documents() is the folder where saves are expected to land.
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        setenv("TMPDIR", (m_root / "tmp").c_str(), 1);

        // The stand-in writes its argument count and arguments, one a line,
        // then renames the record into place so that a reader never sees half of it.
        m_record = m_root / "opened.txt";
        const fs::path stand_in = m_root / "bin" / "xdg-open";
        // The script prints $# and then each argument on its own line into opened.txt.part. The &&
        // means the mv onto opened.txt runs only when printf succeeded.
        std::ofstream(stand_in) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << m_record.string()
                                << ".part' && mv '" << m_record.string() << ".part' '" << m_record.string() << "'\n";
        // owner_all includes execute permission, which a PATH lookup needs to run the script.
        fs::permissions(stand_in, fs::perms::owner_all);
        use_path(m_root / "bin");
        // Registration comes after the environment is in place, like every command call.
        register_file_commands(m_table);
    }

    void TearDown() override {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "TMPDIR", "PATH"}) {
            const auto it = m_saved_env.find(name);
            // A variable with no saved value is unset, so the test leaves no sandbox path behind.
            if (it == m_saved_env.end())
                unsetenv(name);
            else
                setenv(name, it->second.c_str(), 1);
        }
        fs::remove_all(m_root);
    }

    void use_path(const fs::path& bin) {
        const auto it = m_saved_env.find("PATH");
        // Prepends bin to the saved PATH, or to /usr/bin:/bin when none was saved. The script then
        // shadows any system xdg-open, while sh and mv inside it still resolve.
        setenv("PATH", (bin.string() + ":" + (it == m_saved_env.end() ? "/usr/bin:/bin" : it->second)).c_str(), 1);
    }

    commands::Outcome save(const std::string& folder, const std::string& name, const std::string& base64,
                           bool open_after = false) {
        const json args = {
            {"dossierApp", folder}, {"nomFichier", name}, {"contenuBase64", base64}, {"ouvrirApres", open_after}};
        return m_table.invoke("enregistrer_fichier_local", args.dump(), m_state);
    }

    commands::Outcome save_piece(const std::string& name, const std::string& base64, const std::string& upload,
                                 const std::string& rank) {
        // Same arguments as save, with the folder fixed, no opening, and the upload id and rank
        // added as envoi and morceau.
        const json args = {{"dossierApp", "VORELA Kadenzo"}, {"nomFichier", name}, {"contenuBase64", base64},
                           {"ouvrirApres", false},           {"envoi", upload},    {"morceau", rank}};
        return m_table.invoke("enregistrer_fichier_local", args.dump(), m_state);
    }

    commands::Outcome open_url(const std::string& url) {
        return m_table.invoke("ouvrir_url_externe", json{{"url", url}}.dump(), m_state);
    }

    // The stand-in's record: its arguments, or nothing once the wait is over.
    std::optional<std::vector<std::string>> opened_with(std::chrono::milliseconds wait = std::chrono::seconds(5)) {
        const auto until = std::chrono::steady_clock::now() + wait;
        // Polls every 10 ms. Because the script renames the record into place, its existence means
        // it is complete.
        while (!fs::exists(m_record)) {
            // With a zero wait, this returns after at most one 10 ms sleep, which is enough for
            // checks that expect no launch at all.
            if (std::chrono::steady_clock::now() > until) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::istringstream lines(read_file(m_record));
        std::string line;
        std::getline(lines, line);
        // The first line is $#, and stoi throws if it is not a number.
        const int count = std::stoi(line);
        std::vector<std::string> args;
        while (static_cast<int>(args.size()) < count && std::getline(lines, line)) args.push_back(line);
        return args;
    }

    fs::path documents() const { return m_home / "Documents"; }

    // Every regular file under the test's root, relative to it, apart from the stand-in.
    std::vector<std::string> files_written() const {
        std::vector<std::string> out;
        // Only files directly inside bin are skipped. The record file sits at the root, so it
        // would be listed if an opener had run.
        for (const auto& entry : fs::recursive_directory_iterator(m_root))
            if (entry.is_regular_file() && entry.path().parent_path() != m_root / "bin")
                out.push_back(fs::relative(entry.path(), m_root).string());
        // Sorted so the lists compare independently of the order in which directories are
        // iterated.
        std::sort(out.begin(), out.end());
        return out;
    }

    commands::CommandTable m_table;
    app::SharedState m_state;
    std::map<std::string, std::string> m_saved_env;
    fs::path m_root, m_home, m_record;
};

TEST_F(FileCommands, SavesUnderTheDocumentsFolderWhateverTheNames) {
    const struct {
        std::string folder;
        std::string name;
        std::string relative;  // under $HOME/Documents
    } cases[] = {
        {"VORELA Kadenzo", "fiche-vente.pdf", "VORELA Kadenzo/fiche-vente.pdf"},
        {"VORELA Kadenzo", "../rapport.pdf", "VORELA Kadenzo/_rapport.pdf"},
        {"VORELA Kadenzo", "a..b.pdf", "VORELA Kadenzo/document-vorela.pdf"},
        {"", "", "VORELA/document-vorela.pdf"},
        {"..", "../../../../etc/cron.d/x", "VORELA/document-vorela.pdf"},
        {"../..", "/etc/passwd", "_/_etc_passwd"},
        {"/tmp", "..\\..\\win.ini", "_tmp/document-vorela.pdf"},
        {"C:\\Users", "C:\\Windows\\a.txt", "C__Users/C__Windows_a.txt"},
        {"é#", "reçu été.pdf", "__/re_u _t_.pdf"},
        {"音楽", "报告.csv", "__/__.csv"},
        {".", ".sauvegarde.vorela.json.", "VORELA/sauvegarde.vorela.json"},
    };
    std::vector<std::string> expected_files;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The content ends in a NUL and 0xff, built with the length constructor so the NUL is not
        // read as a terminator. The index makes each case's bytes distinct.
        const std::string content = "%PDF-1.7 n°" + std::to_string(i) + std::string("\0\xff", 2);
        const auto outcome = save(c.folder, c.name, util::encode_base64(content));
        ASSERT_TRUE(outcome.ok) << c.name << " : " << outcome.error;
        const fs::path expected = documents() / c.relative;
        // The answer is expected to be the full path of the written file.
        EXPECT_EQ(outcome.value.value_or(""), expected.string()) << c.name;
        EXPECT_EQ(read_file(expected), content) << c.name;
        // Stored relative to m_root so it matches what files_written returns.
        expected_files.push_back(fs::relative(expected, m_root).string());
    }
    // Two cases fall back to the same default path; the second write replaced the first.
    std::sort(expected_files.begin(), expected_files.end());
    // std::unique drops only adjacent duplicates, hence the sort before it.
    expected_files.erase(std::unique(expected_files.begin(), expected_files.end()), expected_files.end());
    EXPECT_EQ(files_written(), expected_files);
    // A 300 ms grace is enough to show that no opener was launched.
    EXPECT_FALSE(opened_with(std::chrono::milliseconds(300)));  // ouvrirApres was false
}

TEST_F(FileCommands, DecodesLenientWhitespaceButRefusesOtherCharactersBeforeTouchingTheDisk) {
    // The CR LF pairs inside the input must be skipped by the decoder, not refused.
    auto outcome = save("VORELA Kadenzo", "lignes.txt", "Qm9u\r\nam91\r\ncg==\r\n");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(read_file(*outcome.value), "Bonjour");

    // Text after the padding is expected to be ignored rather than decoded or refused.
    outcome = save("VORELA Kadenzo", "fin.txt", "T0s=ceci est ignoré !");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(read_file(*outcome.value), "OK");

    // Removing Documents lets the later existence check show that refused saves created no folder.
    fs::remove_all(documents());
    // Each input has a character outside the standard alphabet and whitespace: '-' and '_' from
    // the URL-safe alphabet, and '!'.
    for (const char* bad : {"Qm9u-mpvdXI=", "Qm9u_mpvdXI=", "Qm9u amp!dXI="}) {
        outcome = save("Nouveau dossier", "x.pdf", bad);
        EXPECT_FALSE(outcome.ok) << bad;
        EXPECT_EQ(outcome.error, "Caractère base64 invalide") << bad;
    }
    // Refusal must happen before any folder is created, not just before the file is written.
    EXPECT_FALSE(fs::exists(documents()));
    EXPECT_TRUE(files_written().empty());
}

TEST_F(FileCommands, SavingTwiceReplacesTheFileAndAnswersTheSamePath) {
    const auto first = save("VORELA Kadenzo", "rapport.pdf", util::encode_base64("première version, plus longue"));
    const auto second = save("VORELA Kadenzo", "rapport.pdf", util::encode_base64("seconde"));
    ASSERT_TRUE(first.ok && second.ok);
    // Both answers are the same optional path, not two separate names.
    EXPECT_EQ(first.value, second.value);
    EXPECT_EQ(read_file(*second.value), "seconde");
    // A single file remains: the shorter second content replaced the longer one entirely, and no
    // temporary was left.
    EXPECT_EQ(files_written(), std::vector<std::string>{"home/Documents/VORELA Kadenzo/rapport.pdf"});

    // An empty payload is a valid, empty file.
    const auto empty = save("VORELA Kadenzo", "vide.csv", "");
    ASSERT_TRUE(empty.ok);
    // file_size is 0 on an existing file, so the empty save did create the file.
    EXPECT_EQ(fs::file_size(*empty.value), 0u);
}

TEST_F(FileCommands, SavesALargeFileInPiecesAndShowsItOnlyWhenComplete) {
    const fs::path target = documents() / "VORELA Kadenzo" / "kdz-sauvegarde-1.vorela.json";
    // The middle piece is 3 << 20 = 3,145,728 bytes of '7'.
    const std::string pieces[] = {"{\n  \"sel\": [\n", std::string(3 << 20, '7'), "\n  ]\n}"};
    // An existing file with old content lets the test check that pieces do not touch it before
    // dernier.
    ASSERT_TRUE(save("VORELA Kadenzo", "kdz-sauvegarde-1.vorela.json", util::encode_base64("ancienne")).ok);

    EXPECT_TRUE(save_piece(target.filename(), util::encode_base64(pieces[0]), "a1-b2", "premier").ok);
    EXPECT_TRUE(save_piece(target.filename(), util::encode_base64(pieces[1]), "a1-b2", "suivant").ok);
    EXPECT_EQ(read_file(target), "ancienne");  // the old file stays until the last piece
    const auto last = save_piece(target.filename(), util::encode_base64(pieces[2]), "a1-b2", "dernier");
    ASSERT_TRUE(last.ok) << last.error;
    EXPECT_EQ(last.value, target.string());
    EXPECT_EQ(read_file(target), pieces[0] + pieces[1] + pieces[2]);
    // Only the target is left; the partial file built from the pieces is gone.
    EXPECT_EQ(files_written(), std::vector<std::string>{fs::relative(target, m_root).string()});
}

// Browser mode sends a file's bytes raw beside the JSON arguments: they reach
// the handler as they are (every byte value, and "=" or "-" that base64 would
// refuse), in one piece or mixed with base64 pieces of the same save.
TEST_F(FileCommands, WritesRawBytesAsTheyCame) {
    using Bytes = commands::CommandTable::Bytes;
    std::string all_bytes;
    // Covers every byte value from 0 to 255.
    for (int b = 0; b < 256; ++b) all_bytes.push_back(static_cast<char>(b));
    // The tail adds '-', '_', '=', CR LF and a quote, which the base64 path would refuse or which
    // could upset the JSON.
    const std::string raw = all_bytes + "-_=\r\n\"fin";
    const auto send = [&](const json& args, std::string_view bytes) {
        // The JSON carries no contenuBase64 key; invoke_with_bytes supplies it from bytes.
        return m_table.invoke_with_bytes("enregistrer_fichier_local", args.dump(), "contenuBase64", bytes,
                                         Bytes::AsBase64, m_state);
    };
    const json whole = {{"dossierApp", "VORELA Kadenzo"}, {"nomFichier", "brut.bin"}, {"ouvrirApres", false}};
    const auto one = send(whole, raw);
    ASSERT_TRUE(one.ok) << one.error;
    EXPECT_EQ(read_file(documents() / "VORELA Kadenzo" / "brut.bin"), raw);

    json piece = {{"dossierApp", "VORELA Kadenzo"},
                  {"nomFichier", "morceaux.bin"},
                  {"ouvrirApres", false},
                  {"envoi", "r1"},
                  {"morceau", "premier"}};
    ASSERT_TRUE(send(piece, raw).ok);
    // A base64 piece in the middle of a raw upload must join the same file.
    ASSERT_TRUE(save_piece("morceaux.bin", util::encode_base64("|base64|"), "r1", "suivant").ok);
    piece["morceau"] = "dernier";
    // The last piece carries no bytes, and an empty string_view must still complete the save.
    const auto last = send(piece, std::string_view());
    ASSERT_TRUE(last.ok) << last.error;
    EXPECT_EQ(read_file(documents() / "VORELA Kadenzo" / "morceaux.bin"), raw + "|base64|");
}

TEST_F(FileCommands, RefusesBrokenOrForeignPieceSequencesAndLeavesNothingBehind) {
    const fs::path target = documents() / "VORELA Kadenzo" / "b.json";
    ASSERT_TRUE(save("VORELA Kadenzo", "b.json", util::encode_base64("intact")).ok);
    const struct {
        const char* upload;
        const char* rank;
        const char* error;
    } refused[] = {
        {"../../x", "premier", "Envoi en plusieurs morceaux invalide"},
        {"", "premier", "Envoi en plusieurs morceaux invalide"},
        {"a1", "milieu", "Envoi en plusieurs morceaux invalide"},
        {"jamais-commence", "suivant",
         "Écriture fichier impossible : envoi inconnu ou interrompu, recommencez l'enregistrement"},
        {"jamais-commence", "dernier",
         "Écriture fichier impossible : envoi inconnu ou interrompu, recommencez l'enregistrement"},
    };
    // Malformed ids and the unknown rank milieu fail validation with the first message. A
    // well-formed id with no premier fails as an unknown upload.
    for (const auto& r : refused) {
        const auto outcome = save_piece("b.json", "QQ==", r.upload, r.rank);
        EXPECT_FALSE(outcome.ok) << r.upload;
        EXPECT_EQ(outcome.error, r.error) << r.upload;
    }
    // A bad piece in the middle refuses the save and drops what came before.
    ASSERT_TRUE(save_piece("b.json", "QQ==", "c3", "premier").ok);
    // The '!' makes the middle piece undecodable. The test then expects even a valid dernier to be
    // refused, because the upload was dropped.
    EXPECT_FALSE(save_piece("b.json", "Q!Q=", "c3", "suivant").ok);
    EXPECT_FALSE(save_piece("b.json", "QQ==", "c3", "dernier").ok);
    EXPECT_EQ(read_file(target), "intact");
    // The target keeps its content and is the only file: no partial file remains.
    EXPECT_EQ(files_written(), std::vector<std::string>{fs::relative(target, m_root).string()});
}

TEST_F(FileCommands, ReplacesALinkInsteadOfWritingThroughIt) {
    const fs::path outside = m_root / "outside.txt";
    std::ofstream(outside) << "intact";
    fs::create_directories(documents() / "VORELA Kadenzo");
    // The target name is a symlink to a file outside Documents.
    fs::create_symlink(outside, documents() / "VORELA Kadenzo" / "lien.pdf");

    const auto outcome = save("VORELA Kadenzo", "lien.pdf", util::encode_base64("nouveau"));
    ASSERT_TRUE(outcome.ok) << outcome.error;
    // The link's target is unchanged, and the saved path is a regular file, so the save replaced
    // the link rather than following it.
    EXPECT_EQ(read_file(outside), "intact");
    EXPECT_FALSE(fs::is_symlink(*outcome.value));
    EXPECT_EQ(read_file(*outcome.value), "nouveau");
}

TEST_F(FileCommands, ReportsFolderAndWriteFailuresWithTheSystemText) {
    // Documents is a file: the folder cannot be created.
    std::ofstream(documents()) << "pas un dossier";
    auto outcome = save("VORELA Kadenzo", "a.pdf", "QQ==");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "Création dossier impossible : Not a directory");

    // The target name is taken by a folder: the write fails, the folder stays, no stray file.
    fs::remove(documents());
    // A directory now sits at the target file's name.
    fs::create_directories(documents() / "VORELA Kadenzo" / "a.pdf");
    outcome = save("VORELA Kadenzo", "a.pdf", "QQ==");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "Écriture fichier impossible : Is a directory");
    // files_written lists only regular files, so the blocking directory is absent; the empty list
    // shows that no temporary was left.
    EXPECT_TRUE(files_written().empty());
}

TEST_F(FileCommands, FallsBackToTheDataFolderThenTheTemporaryFolder) {
    // Without HOME, the save is expected to use XDG_DATA_HOME directly, with no Documents level.
    unsetenv("HOME");
    auto outcome = save("VORELA Kadenzo", "a.pdf", "QQ==");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(*outcome.value, (m_root / "data" / "VORELA Kadenzo" / "a.pdf").string());

    // Without either variable, TMPDIR is the last fallback.
    unsetenv("XDG_DATA_HOME");
    outcome = save("VORELA Kadenzo", "a.pdf", "QQ==");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(*outcome.value, (m_root / "tmp" / "VORELA Kadenzo" / "a.pdf").string());
}

TEST_F(FileCommands, OpensTheSavedFileWhenAskedWithoutCheckingTheLaunch) {
    auto outcome = save("VORELA Kadenzo", "ouvrir moi.pdf", "QQ==", true);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    // The name has a space, yet the script received exactly one argument, the saved path.
    EXPECT_EQ(opened_with(), std::vector<std::string>{*outcome.value});

    // No opener on PATH: the file is saved all the same.
    setenv("PATH", (m_root / "empty-bin").c_str(), 1);
    outcome = save("VORELA Kadenzo", "b.pdf", "QQ==", true);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    // The launch failure does not fail the save.
    EXPECT_EQ(read_file(*outcome.value), "A");
}

TEST_F(FileCommands, OpensOnlyAllowedAddressesAsOneArgument) {
    // The URL holds $(...), backticks, ';' and '&'. The record must show it as one unchanged
    // argument, which shows that no shell split or expanded it.
    const std::string url = "https://wa.me/242060000000?text=Bonjour%20%26%20merci&x=$(touch /tmp/vorela-pwned);`id`";
    auto outcome = open_url(url);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    // A successful open answers no value.
    EXPECT_FALSE(outcome.value.has_value());
    EXPECT_EQ(opened_with(), std::vector<std::string>{url});

    // Refused in order: an http scheme, an uppercase host, an uppercase scheme, a host that only
    // begins with the allowed one, and another host.
    for (const char* refused : {"http://wa.me/242060000000", "https://WA.ME/242060000000", "HTTPS://wa.me/1",
                                "https://wa.me.example/", "https://exemple.com/"}) {
        outcome = open_url(refused);
        EXPECT_FALSE(outcome.ok) << refused;
        EXPECT_EQ(outcome.error,
                  "Seule l'ouverture volontaire de WhatsApp ou des Pass officiels VORELA est autorisée.");
    }

    // Unlike opening after a save, opening a URL reports a missing opener as an error.
    setenv("PATH", (m_root / "empty-bin").c_str(), 1);
    outcome = open_url("https://boutique.vorela.africa/pass");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "Ouverture externe impossible : No such file or directory");
}

TEST_F(FileCommands, ReadsTheMachineIdentifier) {
    const auto outcome = m_table.invoke("lire_source_appareil", "{}", m_state);
    ASSERT_TRUE(outcome.ok);
    // The command must answer exactly what platform::machine_identifier returns.
    EXPECT_EQ(outcome.value.value_or(""), platform::machine_identifier());
    EXPECT_FALSE(outcome.value->empty());
}

TEST_F(FileCommands, RefusesMissingOrMistypedArgumentsBeforeRunning) {
    // contenuBase64 is missing, and the error names the command and the key.
    auto outcome = m_table.invoke("enregistrer_fichier_local",
                                  R"({"dossierApp":"VORELA","nomFichier":"a.pdf","ouvrirApres":false})", m_state);
    EXPECT_EQ(outcome.error, "Argument manquant pour la commande enregistrer_fichier_local : contenuBase64");
    // ouvrirApres is a string where a boolean is required.
    outcome = m_table.invoke(
        "enregistrer_fichier_local",
        R"({"dossierApp":"VORELA","nomFichier":"a.pdf","contenuBase64":"QQ==","ouvrirApres":"non"})", m_state);
    EXPECT_EQ(outcome.error,
              "Argument invalide pour la commande enregistrer_fichier_local : ouvrirApres doit être de type booléen");
    // url is an array where text is required.
    outcome = m_table.invoke("ouvrir_url_externe", R"({"url":["https://wa.me/"]})", m_state);
    EXPECT_EQ(outcome.error, "Argument invalide pour la commande ouvrir_url_externe : url doit être de type texte");
    // Nothing ran: no Documents folder exists and no opener record appears.
    EXPECT_FALSE(fs::exists(documents()));
    EXPECT_FALSE(opened_with(std::chrono::milliseconds(0)));
}

}  // namespace

namespace {

TEST_F(FileCommands, PiecesGoOnlyToTheirOwnNewFileOneUploadPerIdAndWithinTheCaps) {
    const fs::path folder = documents() / "VORELA Kadenzo";
    fs::create_directories(folder);
    const fs::path outside = m_root / "outside.txt";
    std::ofstream(outside) << "intact";
    // A hard link planted at the partial name: the first piece makes a file of its own.
    fs::create_hard_link(outside, folder / ".d.json.h1.partiel");
    ASSERT_TRUE(save_piece("d.json", util::encode_base64("A"), "h1", "premier").ok);
    EXPECT_EQ(read_file(outside), "intact");
    // One planted between two pieces is refused, and nothing is written through it.
    fs::remove(outside);
    // outside now becomes a second link to the partial file, which gives the partial two links;
    // the next piece must be refused.
    fs::create_hard_link(folder / ".d.json.h1.partiel", outside);
    EXPECT_FALSE(save_piece("d.json", util::encode_base64("B"), "h1", "suivant").ok);
    EXPECT_EQ(read_file(outside), "A");
    // The failed piece also left no final file.
    EXPECT_FALSE(fs::exists(folder / "d.json"));

    // A second upload under the same id is refused; the first goes on unmixed.
    ASSERT_TRUE(save_piece("e.json", util::encode_base64("1"), "x1", "premier").ok);
    // A second premier under an id already in use is refused.
    const auto second = save_piece("e.json", util::encode_base64("2"), "x1", "premier");
    EXPECT_EQ(second.error,
              "Écriture fichier impossible : un enregistrement portant cet identifiant est déjà en cours");
    ASSERT_TRUE(save_piece("e.json", util::encode_base64("3"), "x1", "dernier").ok);
    // The result is pieces 1 and 3 only; the refused 2 was not mixed in.
    EXPECT_EQ(read_file(folder / "e.json"), "13");

    // A piece over 16 MiB is refused before it is decoded, and the upload ends.
    ASSERT_TRUE(save_piece("f.json", util::encode_base64("1"), "g1", "premier").ok);
    // 24u << 20 is 25,165,824 characters, above the 16 MiB cap of 16,777,216, so the piece is
    // refused by size alone.
    const auto big = save_piece("f.json", std::string(24u << 20, 'A'), "g1", "suivant");
    EXPECT_EQ(big.error, "Écriture fichier impossible : morceau trop volumineux (16 Mio au plus)");
    // The oversized piece ended the upload, so even a valid dernier is refused.
    EXPECT_FALSE(save_piece("f.json", util::encode_base64("2"), "g1", "dernier").ok);
    EXPECT_FALSE(fs::exists(folder / "f.json"));
}

TEST_F(FileCommands, RefusesASubFolderThatIsALink) {
    fs::create_directories(m_root / "ailleurs");
    fs::create_directories(documents());
    // A directory symlink stands where the subfolder would be created.
    fs::create_directory_symlink(m_root / "ailleurs", documents() / "Lien");
    const auto outcome = save("Lien", "a.pdf", util::encode_base64("x"));
    EXPECT_FALSE(outcome.ok);
    // rfind at position 0 checks only the prefix, since the system text after it may differ.
    EXPECT_EQ(outcome.error.rfind("Création dossier impossible : ", 0), 0u) << outcome.error;
    // Nothing was written through the link.
    EXPECT_TRUE(fs::is_empty(m_root / "ailleurs"));
}

TEST_F(FileCommands, RemovesPartialFilesOlderThanADayAtStart) {
    const fs::path folder = documents() / "VORELA Kadenzo";
    fs::create_directories(folder);
    // Writes one byte and then sets the file's modification time back by the given number of
    // hours.
    const auto age = [](const fs::path& file, std::chrono::hours hours) {
        std::ofstream(file) << "x";
        fs::last_write_time(file, fs::file_time_type::clock::now() - hours);
    };
    age(folder / ".vieux.json.a1.partiel", std::chrono::hours(30));
    age(folder / ".recent.json.a2.partiel", std::chrono::hours(2));
    age(folder / "document-ancien.pdf", std::chrono::hours(100));
    // Ages: 30 hours and 2 hours for two partial files, and 100 hours for an ordinary file and for
    // a name with .partiel only in its middle.
    age(folder / ".cache.partiel.txt", std::chrono::hours(100));
    // Exactly one file counts as removed: the partial file older than a day. The recent partial,
    // the ordinary file and the name that does not end in .partiel stay.
    EXPECT_EQ(commands::remove_stale_partial_files(), 1);
    EXPECT_FALSE(fs::exists(folder / ".vieux.json.a1.partiel"));
    for (const char* kept : {".recent.json.a2.partiel", "document-ancien.pdf", ".cache.partiel.txt"})
        EXPECT_TRUE(fs::exists(folder / kept)) << kept;
}

}  // namespace
