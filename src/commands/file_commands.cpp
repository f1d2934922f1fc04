#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "commands/command_table.hpp"
#include "platform/folders.hpp"
#include "platform/launch.hpp"
#include "platform/machine_id.hpp"
#include "platform/random.hpp"
#include "util/allowed_addresses.hpp"
#include "util/base64.hpp"
#include "util/hex.hpp"
#include "util/name_sanitizer.hpp"

namespace commands {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view k_default_folder = "VORELA";
constexpr std::string_view k_default_file = "document-vorela.pdf";

std::string system_text(int error) { return std::generic_category().message(error); }

// Writes the bytes beside the target under a temporary name, then renames it
// over the target: a failed or interrupted write never leaves a truncated
// file where the previous one was, and an existing link of that name is
// replaced rather than followed.
util::Status write_replacing(const fs::path& target, std::string_view bytes) {
    const fs::path temporary =
        target.parent_path() / (".vorela-" + util::to_hex(platform::secure_random_bytes(8)) + ".tmp");
    errno = 0;
    std::FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (!file) return util::Status::failure(system_text(errno ? errno : EIO));

    int error = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) error = errno ? errno : EIO;
    if (std::fclose(file) != 0 && error == 0) error = errno ? errno : EIO;
    std::error_code ec;
    if (error == 0) {
        fs::rename(temporary, target, ec);
        if (ec) error = ec.value();
    }
    if (error != 0) {
        fs::remove(temporary, ec);
        return util::Status::failure(system_text(error));
    }
    return util::success();
}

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
    if (auto written = write_replacing(target, *bytes); !written)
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
