#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "commands/command_table.hpp"
#include "platform/atomic_file.hpp"
#include "platform/folders.hpp"
#include "platform/launch.hpp"
#include "platform/machine_id.hpp"
#include "platform/partial_file.hpp"
#include "util/allowed_addresses.hpp"
#include "util/base64.hpp"
#include "util/name_sanitizer.hpp"

namespace commands {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view k_default_folder = "VORELA";
constexpr std::string_view k_default_file = "document-vorela.pdf";

// A multi-piece save: the page sends a large file (a backup of a big studio
// is hundreds of megabytes) as several calls carrying the same "envoi" id and
// "morceau" = "premier", "suivant" … "dernier". The pieces go to a hidden
// file beside the target, which replaces the target in one rename after the
// last piece; until then the target is untouched. Any failure removes the
// partial file.
struct Piece {
    std::string upload_id;
    enum class Rank { First, Next, Last } rank;
};

constexpr std::size_t k_max_upload_id = 64;

util::Result<std::optional<Piece>> piece_of(const nlohmann::json& args) {
    const auto id = args.find("envoi");
    if (id == args.end() || id->is_null()) return std::optional<Piece>{};
    const auto rank = args.find("morceau");
    if (!id->is_string() || rank == args.end() || !rank->is_string())
        return util::Result<std::optional<Piece>>::failure("Envoi en plusieurs morceaux invalide");
    const std::string& text = id->get_ref<const std::string&>();
    const bool id_ok =
        !text.empty() && text.size() <= k_max_upload_id &&
        std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
    const std::string& r = rank->get_ref<const std::string&>();
    if (!id_ok || (r != "premier" && r != "suivant" && r != "dernier"))
        return util::Result<std::optional<Piece>>::failure("Envoi en plusieurs morceaux invalide");
    return std::optional<Piece>{Piece{text, r == "premier"   ? Piece::Rank::First
                                            : r == "suivant" ? Piece::Rank::Next
                                                             : Piece::Rank::Last}};
}

// What one piece and one whole file in pieces may weigh: a piece is decoded
// in memory, and the page sends pieces of 8 MiB.
constexpr std::size_t k_max_piece_bytes = 16u * 1024 * 1024;
constexpr std::uint64_t k_max_upload_bytes = 4ull * 1024 * 1024 * 1024;
// An upload whose pieces stopped coming this long ago no longer holds its id.
constexpr auto k_upload_idle = std::chrono::minutes(10);
// Partial files left by an interrupted save are removed at start after this age.
constexpr auto k_stale_partial_age = std::chrono::hours(24);

// The uploads under way, by partial file: one at a time per id, each piece
// written alone, and the total counted.
struct Upload {
    std::uint64_t bytes = 0;
    bool writing = false;
    std::chrono::steady_clock::time_point last;
};
std::mutex g_uploads_mutex;
std::map<std::string, Upload> g_uploads;

// Takes the upload's turn for one piece: a first piece opens it (refused while
// another upload holds the id), a later one must follow its own first piece.
util::Status take_turn(const std::string& key, Piece::Rank rank, std::size_t size) {
    std::lock_guard lock(g_uploads_mutex);
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(g_uploads,
                  [&](const auto& entry) { return !entry.second.writing && now - entry.second.last > k_upload_idle; });
    auto it = g_uploads.find(key);
    if (rank == Piece::Rank::First) {
        if (it != g_uploads.end())
            return util::Status::failure("un enregistrement portant cet identifiant est déjà en cours");
        it = g_uploads.emplace(key, Upload{}).first;
    } else if (it == g_uploads.end() || it->second.writing) {
        return util::Status::failure("envoi inconnu ou interrompu, recommencez l'enregistrement");
    }
    if (it->second.bytes + size > k_max_upload_bytes) {
        g_uploads.erase(it);
        return util::Status::failure("fichier trop volumineux (4 Gio au plus)");
    }
    it->second.bytes += size;
    it->second.writing = true;
    it->second.last = now;
    return util::success();
}

bool upload_active(const std::string& key) {
    std::lock_guard lock(g_uploads_mutex);
    return g_uploads.count(key) != 0;
}

void end_turn(const std::string& key, bool upload_over) {
    std::lock_guard lock(g_uploads_mutex);
    const auto it = g_uploads.find(key);
    if (it == g_uploads.end()) return;
    if (upload_over)
        g_uploads.erase(it);
    else
        it->second.writing = false;
}

Outcome save_local_file(const nlohmann::json& args, Content content, app::SharedState&) {
    const std::string folder_name = util::sanitize_name(args["dossierApp"].get<std::string>(), k_default_folder);
    const std::string file_name = util::sanitize_name(args["nomFichier"].get<std::string>(), k_default_file);
    auto piece = piece_of(args);
    if (!piece) return Outcome::failure(piece.error());

    std::error_code ec;
    fs::path base = platform::documents_folder();
    if (fs::path absolute = fs::absolute(base, ec); !ec) base = std::move(absolute);
    const fs::path folder = base / folder_name;
    const fs::path partial = *piece ? folder / ("." + file_name + "." + (*piece)->upload_id + ".partiel") : fs::path();
    // What the content weighs once decoded, known before decoding.
    const std::size_t content_size = content.raw ? content.data.size() : content.data.size() / 4 * 3;

    if (*piece) {
        const std::string key = platform::path_text(partial);
        // Measured before decoding, so that it costs no memory; it ends the
        // upload as a bad piece does.
        if (content_size > k_max_piece_bytes + k_max_piece_bytes / 16) {
            if ((*piece)->rank != Piece::Rank::First || !upload_active(key)) {
                end_turn(key, true);
                fs::remove(partial, ec);
            }
            return Outcome::failure("Écriture fichier impossible : morceau trop volumineux (16 Mio au plus)");
        }
        if (auto turn = take_turn(key, (*piece)->rank, content_size); !turn) {
            // Left by an upload that is over (or was never started here): dropped.
            // Another upload's own partial file is never touched.
            if (!upload_active(key)) fs::remove(partial, ec);
            return Outcome::failure("Écriture fichier impossible : " + turn.error());
        }
    }
    bool upload_over = true;
    struct TurnEnd {
        const std::optional<Piece>& piece;
        const fs::path& partial;
        bool& over;
        ~TurnEnd() {
            if (piece) end_turn(platform::path_text(partial), over);
        }
    } turn_end{*piece, partial, upload_over};

    // Decoding comes first so that a bad payload creates nothing on disk (and
    // ends a save in pieces: its earlier pieces are dropped).
    std::string decoded;
    if (!content.raw) {
        auto bytes = util::decode_base64(content.data);
        if (!bytes) {
            if (*piece) fs::remove(partial, ec);
            return Outcome::failure(bytes.error());
        }
        decoded = std::move(*bytes);
    }
    const std::string_view bytes = content.raw ? content.data : std::string_view(decoded);
    if (*piece && bytes.size() > k_max_piece_bytes) {
        fs::remove(partial, ec);
        return Outcome::failure("Écriture fichier impossible : morceau trop volumineux (16 Mio au plus)");
    }

    // A sub-folder that is a link would take the file elsewhere.
    if (fs::is_symlink(fs::symlink_status(folder, ec)))
        return Outcome::failure("Création dossier impossible : " + platform::path_text(folder) + " est un lien");
    fs::create_directories(folder, ec);
    if (ec) return Outcome::failure("Création dossier impossible : " + ec.message());

    const fs::path target = folder / file_name;
    if (*piece) {
        const auto rank = (*piece)->rank;
        if (auto written = platform::write_piece(partial, bytes, rank == Piece::Rank::First); !written) {
            if (rank != Piece::Rank::First || fs::is_regular_file(fs::symlink_status(partial, ec)))
                fs::remove(partial, ec);
            return Outcome::failure("Écriture fichier impossible : " + written.error());
        }
        if (rank != Piece::Rank::Last) {
            upload_over = false;
            return Outcome::nothing();
        }
        fs::rename(partial, target, ec);
        if (ec) {
            fs::remove(partial, ec);
            return Outcome::failure("Écriture fichier impossible : " + ec.message());
        }
    } else if (auto written = platform::replace_file_atomically(target, bytes, platform::FileAccess::OrdinaryDocument);
               !written) {
        return Outcome::failure("Écriture fichier impossible : " + written.error());
    }

    // Whether the default program manages to show the file does not change the answer.
    if (args["ouvrirApres"].get<bool>()) (void)platform::open_with_default_program(platform::path_text(target));
    return Outcome::text(platform::path_text(target));
}

Outcome open_external_address(const nlohmann::json& args, app::SharedState&) {
    const std::string& url = args["url"].get_ref<const std::string&>();
    if (!util::is_allowed_address(url)) return Outcome::failure(util::k_address_refused_message);
    if (auto opened = platform::open_with_default_program(url); !opened)
        return Outcome::failure("Ouverture externe impossible : " + opened.error());
    return Outcome::nothing();
}

Outcome read_device_source(const nlohmann::json&, app::SharedState&) {
    return Outcome::text(platform::machine_identifier());
}

}  // namespace

int remove_stale_partial_files() {
    namespace chrono = std::chrono;
    std::error_code ec;
    const fs::path base = platform::documents_folder();
    const auto limit = fs::file_time_type::clock::now() - k_stale_partial_age;
    int removed = 0;
    for (fs::directory_iterator folders(base, ec), end; !ec && folders != end; folders.increment(ec)) {
        // Only the program's own folders: a link is never followed.
        if (!fs::is_directory(folders->symlink_status(ec))) continue;
        for (fs::directory_iterator files(folders->path(), ec); !ec && files != end; files.increment(ec)) {
            const std::string name = platform::path_text(files->path().filename());
            if (name.size() < 10 || name.front() != '.' || !name.ends_with(".partiel")) continue;
            if (!fs::is_regular_file(files->symlink_status(ec))) continue;
            const auto written = fs::last_write_time(files->path(), ec);
            if (!ec && written < limit && fs::remove(files->path(), ec)) ++removed;
        }
        ec.clear();
    }
    return removed;
}

void register_file_commands(CommandTable& table) {
    table.add({"enregistrer_fichier_local",
               {{"dossierApp", ArgType::Text},
                {"nomFichier", ArgType::Text},
                {"contenuBase64", ArgType::Text},
                {"ouvrirApres", ArgType::Boolean}},
               {},
               "contenuBase64",
               save_local_file});
    table.add({"ouvrir_url_externe", {{"url", ArgType::Text}}, open_external_address});
    table.add({"lire_source_appareil", {}, read_device_source});
}

}  // namespace commands
