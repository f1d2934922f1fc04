#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "commands/command_table.hpp"
#include "platform/atomic_file.hpp"
#include "platform/folders.hpp"
#include "platform/launch.hpp"
#include "platform/machine_id.hpp"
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
    const bool id_ok = !text.empty() && text.size() <= k_max_upload_id &&
                       std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
    const std::string& r = rank->get_ref<const std::string&>();
    if (!id_ok || (r != "premier" && r != "suivant" && r != "dernier"))
        return util::Result<std::optional<Piece>>::failure("Envoi en plusieurs morceaux invalide");
    return std::optional<Piece>{Piece{text, r == "premier" ? Piece::Rank::First
                                             : r == "suivant" ? Piece::Rank::Next
                                                              : Piece::Rank::Last}};
}

util::Status append_piece(const fs::path& partial, const std::string& bytes, bool first) {
    std::error_code ec;
    // A link planted under the partial file's name is removed, never written through.
    if (first && fs::is_symlink(fs::symlink_status(partial, ec))) fs::remove(partial, ec);
    if (!first && !fs::is_regular_file(fs::symlink_status(partial, ec)))
        return util::Status::failure("envoi inconnu ou interrompu, recommencez l'enregistrement");
    std::ofstream out(partial, std::ios::binary | (first ? std::ios::trunc : std::ios::app));
    if (!out) return util::Status::failure(std::strerror(errno));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return util::Status::failure(std::strerror(errno));
    return util::success();
}

Outcome save_local_file(const nlohmann::json& args, app::SharedState&) {
    const std::string folder_name = util::sanitize_name(args["dossierApp"].get<std::string>(), k_default_folder);
    const std::string file_name = util::sanitize_name(args["nomFichier"].get<std::string>(), k_default_file);
    auto piece = piece_of(args);
    if (!piece) return Outcome::failure(piece.error());

    std::error_code ec;
    fs::path base = platform::documents_folder();
    if (fs::path absolute = fs::absolute(base, ec); !ec) base = std::move(absolute);
    const fs::path folder = base / folder_name;
    const fs::path partial =
        *piece ? folder / ("." + file_name + "." + (*piece)->upload_id + ".partiel") : fs::path();

    // Decoding comes first so that a bad payload creates nothing on disk (and
    // ends a save in pieces: its earlier pieces are dropped).
    auto bytes = util::decode_base64(args["contenuBase64"].get_ref<const std::string&>());
    if (!bytes) {
        if (*piece) fs::remove(partial, ec);
        return Outcome::failure(bytes.error());
    }

    fs::create_directories(folder, ec);
    if (ec) return Outcome::failure("Création dossier impossible : " + ec.message());

    const fs::path target = folder / file_name;
    if (*piece) {
        const auto rank = (*piece)->rank;
        if (auto written = append_piece(partial, *bytes, rank == Piece::Rank::First); !written) {
            fs::remove(partial, ec);
            return Outcome::failure("Écriture fichier impossible : " + written.error());
        }
        if (rank != Piece::Rank::Last) return Outcome::nothing();
        fs::rename(partial, target, ec);
        if (ec) {
            fs::remove(partial, ec);
            return Outcome::failure("Écriture fichier impossible : " + ec.message());
        }
    } else if (auto written = platform::replace_file_atomically(target, *bytes, platform::FileAccess::OrdinaryDocument);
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

void register_file_commands(CommandTable& table) {
    table.add({"enregistrer_fichier_local",
               {{"dossierApp", ArgType::Text},
                {"nomFichier", ArgType::Text},
                {"contenuBase64", ArgType::Text},
                {"ouvrirApres", ArgType::Boolean}},
               save_local_file});
    table.add({"ouvrir_url_externe", {{"url", ArgType::Text}}, open_external_address});
    table.add({"lire_source_appareil", {}, read_device_source});
}

}  // namespace commands
