#include <filesystem>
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

Outcome save_local_file(const nlohmann::json& args, app::SharedState&) {
    const std::string folder_name = util::sanitize_name(args["dossierApp"].get<std::string>(), k_default_folder);
    const std::string file_name = util::sanitize_name(args["nomFichier"].get<std::string>(), k_default_file);

    // Decoding comes first so that a bad payload creates nothing on disk.
    auto bytes = util::decode_base64(args["contenuBase64"].get_ref<const std::string&>());
    if (!bytes) return Outcome::failure(bytes.error());

    std::error_code ec;
    fs::path base = platform::documents_folder();
    if (fs::path absolute = fs::absolute(base, ec); !ec) base = std::move(absolute);
    const fs::path folder = base / folder_name;
    fs::create_directories(folder, ec);
    if (ec) return Outcome::failure("Création dossier impossible : " + ec.message());

    const fs::path target = folder / file_name;
    if (auto written = platform::replace_file_atomically(target, *bytes, platform::FileAccess::OrdinaryDocument); !written)
        return Outcome::failure("Écriture fichier impossible : " + written.error());

    // Whether the default program manages to show the file does not change the answer.
    if (args["ouvrirApres"].get<bool>()) (void)platform::open_with_default_program(target.string());
    return Outcome::text(target.string());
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
