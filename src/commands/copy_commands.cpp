// The automatic copies of the store, kept by the host in its own data
// folder. The page sends a copy in pieces; the host names the file, writes
// the pieces to a hidden partial file and puts it in place in one durable
// rename after the last piece, so an interrupted copy never replaces or
// hides an older one and is never listed.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "commands/command_table.hpp"
#include "commands/copies.hpp"
#include "platform/folders.hpp"
#include "platform/private_files.hpp"
#include "platform/random.hpp"
#include "util/base64.hpp"
#include "util/hex.hpp"

namespace commands {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Upload ids become part of a file name, so they are limited to 64 letters, digits or dashes,
// which rules out path separators and dots.
constexpr std::size_t k_max_upload_id = 64;
// Partial files carry a leading dot and their own suffix, so is_copy_name never matches them and
// listing ignores them until the rename.
constexpr std::string_view k_partial_prefix = ".ecriture-";
constexpr std::string_view k_partial_suffix = ".partiel";

// Wall-clock milliseconds since 1970, used both for the instant written in a header and as "now"
// for rotation.
std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool valid_upload_id(const std::string& id) {
    return !id.empty() && id.size() <= k_max_upload_id &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
}

// Checks the lead byte and the count of continuation bytes of each sequence. A sequence cut at the
// end fails, so read_copy trims with utf8_complete_prefix first.
bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80             ? 1
                              : (c & 0xE0) == 0xC0 ? 2
                              : (c & 0xF0) == 0xE0 ? 3
                              : (c & 0xF8) == 0xF0 ? 4
                                                   : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

fs::path partial_path(const fs::path& folder, const std::string& upload_id) {
    return folder / (std::string(k_partial_prefix) + upload_id + std::string(k_partial_suffix));
}

// What a listing knows of one copy. The payload size and the offset where reading starts both
// follow from the file size and header_length.
struct Listed {
    std::string name;
    copies::Header header;
    std::uint64_t size = 0;
    std::size_t header_length = 0;
};

std::optional<Listed> read_listed(const fs::path& folder, const std::string& name) {
    const fs::path file = folder / name;
    std::error_code ec;
    // symlink_status does not follow links, so a link named like a copy is not listed. A missing
    // file is rejected here too.
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return std::nullopt;
    const auto size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    // This many bytes let parse_header see a break at index 4096, the furthest it accepts.
    const auto start = platform::read_file_range(file, 0, copies::k_max_header + 1);
    if (!start) return std::nullopt;
    Listed listed{name, {}, size, 0};
    auto header = copies::parse_header(*start, listed.header_length);
    if (!header) return std::nullopt;
    listed.header = std::move(*header);
    return listed;
}

std::vector<Listed> list_copies(const fs::path& folder) {
    std::vector<Listed> found;
    std::error_code ec;
    // An iteration error ends the loop without reporting, so a missing folder lists as empty.
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = platform::path_text(it->path().filename());
        // Files not named like a copy, partial files among them, and files whose header does not
        // parse are left out.
        if (!copies::is_copy_name(name)) continue;
        if (auto listed = read_listed(folder, name)) found.push_back(std::move(*listed));
    }
    // The order is the same as copies_to_remove's: newest first, with ties by name descending.
    std::sort(found.begin(), found.end(), [](const Listed& a, const Listed& b) {
        return a.header.instant_ms != b.header.instant_ms ? a.header.instant_ms > b.header.instant_ms : a.name > b.name;
    });
    return found;
}

json entry_json(const Listed& l) {
    json records = json::object();
    for (const auto& [key, count] : l.header.records) records[key] = count;
    // taille_contenu is the payload size (file size minus header line), the byte total the page
    // reads through `position`.
    return {{"nom", l.name},
            {"instant", copies::iso_instant(l.header.instant_ms)},
            {"instant_ms", l.header.instant_ms},
            {"nomOrganisme", l.header.organisation},
            {"fiches", records},
            {"total", l.header.total()},
            {"taille", l.size},
            {"taille_contenu", l.size - l.header_length}};
}

// Invalid UTF-8 in names is replaced instead of raising an exception out of the command.
std::string dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Partial files of writes that stopped (the program closed mid-copy) go
// once they are old enough not to be a write still running elsewhere.
void remove_stale_partials(const fs::path& folder, const fs::path& keep) {
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = platform::path_text(it->path().filename());
        // The current upload's own partial file is never removed here, whatever its age.
        if (!name.starts_with(k_partial_prefix) || !name.ends_with(k_partial_suffix) || it->path() == keep) continue;
        std::error_code ignored;
        const auto written = fs::last_write_time(it->path(), ignored);
        if (ignored) continue;
        // The age limit is k_stale_partial_ms (ten minutes). Removal errors are ignored, so one
        // file that cannot be removed does not stop the sweep.
        if (now - written > std::chrono::milliseconds(copies::k_stale_partial_ms)) fs::remove(it->path(), ignored);
    }
}

// Only the first piece carries the header facts. The instant is taken on the host at that moment.
util::Result<copies::Header> header_of_first_piece(const json& args) {
    using R = util::Result<copies::Header>;
    const auto name = args.find("nomOrganisme");
    const auto records = args.find("fiches");
    // At most 16 modules, each key in the format parse_header requires, so a header written from
    // these facts parses back.
    if (name == args.end() || !name->is_string() || records == args.end() || !records->is_object() ||
        records->size() > copies::k_max_modules)
        return R::failure("Copie automatique invalide : nomOrganisme et fiches sont attendus au premier morceau");
    copies::Header header;
    header.instant_ms = now_ms();
    header.organisation = name->get<std::string>();
    for (const auto& [key, count] : records->items()) {
        if (!count.is_number_integer() || count.get<std::int64_t>() < 0 || key.empty() || key.size() > 32 ||
            !std::all_of(key.begin(), key.end(),
                         [](unsigned char c) { return std::islower(c) || std::isdigit(c) || c == '_'; }))
            return R::failure("Copie automatique invalide : nombre de fiches incorrect");
        header.records[key] = count.get<std::int64_t>();
    }
    return header;
}

Outcome write_copy(const json& args, Content content, app::SharedState& state) {
    // `envoi` and `morceau` exist and are texts, because the table checks the declared rules
    // before calling.
    const std::string& upload_id = args["envoi"].get_ref<const std::string&>();
    const std::string& rank = args["morceau"].get_ref<const std::string&>();
    // A copy takes one "premier" call, any number of "suivant" calls and one "dernier" call, all
    // with the same envoi. Each call appends its bytes to the partial file.
    if (!valid_upload_id(upload_id) || (rank != "premier" && rank != "suivant" && rank != "dernier"))
        return Outcome::failure("Copie automatique invalide : envoi ou morceau incorrect");
    std::string decoded;
    // In window mode the content is base64 and is decoded here. In browser mode the raw bytes are
    // used as they are, with no copy.
    if (!content.raw) {
        auto text = util::decode_base64(content.data);
        if (!text) return Outcome::failure(text.error());
        decoded = std::move(*text);
    }
    const std::string_view bytes = content.raw ? content.data : std::string_view(decoded);

    // Held over all the file work, so pieces, listings, reads and pruning never interleave in the
    // folder.
    std::lock_guard lock(state.copies_mutex);
    const fs::path folder = platform::automatic_copies_folder();
    const fs::path partial = partial_path(folder, upload_id);
    if (rank == "premier") {
        auto header = header_of_first_piece(args);
        if (!header) return Outcome::failure(header.error());
        if (auto made = platform::create_private_folder(folder); !made)
            return Outcome::failure("Création du dossier des copies impossible : " + made.error());
        // Each new copy sweeps away partial files left by earlier interrupted writes.
        remove_stale_partials(folder, partial);
        // The header line goes first, with the first piece's bytes right after it.
        auto written = platform::append_private_file(partial, copies::header_line(*header) + std::string(bytes), true);
        if (!written) {
            std::error_code ec;
            // On a failed write the partial file is removed, so later pieces of this envoi fail
            // too and the page must start the copy again.
            fs::remove(partial, ec);
            return Outcome::failure("Écriture de la copie impossible : " + written.error());
        }
        return Outcome::nothing();
    }

    // A later piece whose append fails, for instance for an envoi that has no partial file, drops
    // the copy and tells the page it will be started over.
    if (auto written = platform::append_private_file(partial, bytes, false); !written) {
        std::error_code ec;
        fs::remove(partial, ec);
        return Outcome::failure("Écriture de la copie impossible : " + written.error() +
                                " (copie inconnue ou interrompue, elle sera recommencée)");
    }
    if (rank == "suivant") return Outcome::nothing();

    // The name comes from the header's instant, read back from the file
    // itself: what the listing will show.
    const auto start = platform::read_file_range(partial, 0, copies::k_max_header + 1);
    std::size_t header_length = 0;
    // If the header no longer parses, the partial file cannot become a listed copy, so it is
    // removed rather than committed.
    const auto header = start ? copies::parse_header(*start, header_length) : std::nullopt;
    std::error_code ec;
    if (!header) {
        fs::remove(partial, ec);
        return Outcome::failure("Écriture de la copie impossible : en-tête illisible");
    }
    // Four random bytes in hex give the name's random part, so copies made in the same millisecond
    // are told apart.
    const std::string name = copies::copy_name(header->instant_ms, util::to_hex(platform::secure_random_bytes(4)));
    if (auto committed = platform::commit_private_file(partial, folder / name); !committed) {
        fs::remove(partial, ec);
        return Outcome::failure("Écriture de la copie impossible : " + committed.error());
    }
    // The answer is read back from the committed file, so the page gets what a later listing will
    // show.
    const auto listed = read_listed(folder, name);
    if (!listed) return Outcome::failure("Écriture de la copie impossible : copie illisible après écriture");
    return Outcome::text(dump(entry_json(*listed)));
}

Outcome list_copies_command(const json&, app::SharedState& state) {
    std::lock_guard lock(state.copies_mutex);
    const fs::path folder = platform::automatic_copies_folder();
    json list = json::array();
    for (const Listed& l : list_copies(folder)) list.push_back(entry_json(l));
    return Outcome::text(dump({{"copies", list}, {"dossier", platform::path_text(folder)}}));
}

Outcome read_copy(const json& args, app::SharedState& state) {
    const std::string& name = args["nom"].get_ref<const std::string&>();
    // `position` counts payload bytes after the header line. The page advances it by the byte
    // length of each piece it has received.
    const std::int64_t position = args["position"].get<std::int64_t>();
    // The copy-name pattern admits no path separator, so `nom` names a file directly inside the
    // folder.
    if (!copies::is_copy_name(name)) return Outcome::failure("Copie automatique introuvable : " + name);
    if (position < 0) return Outcome::failure("Lecture de la copie impossible : position négative");
    std::lock_guard lock(state.copies_mutex);
    const fs::path folder = platform::automatic_copies_folder();
    const auto listed = read_listed(folder, name);
    if (!listed) return Outcome::failure("Copie automatique introuvable : " + name);
    // Example: with a 150-byte header and position 0, reading starts at byte 150, the first
    // payload byte, and takes at most 256 KiB.
    auto piece = platform::read_file_range(folder / name, listed->header_length + static_cast<std::uint64_t>(position),
                                           copies::k_read_piece);
    if (!piece) return Outcome::failure("Lecture de la copie impossible : " + piece.error());
    // A piece ends on a character boundary: the next call starts where the
    // page counts this one ended, in bytes.
    piece->resize(copies::utf8_complete_prefix(*piece));
    // Bytes that are still not valid UTF-8 after the trim mean the stored payload is damaged.
    if (!valid_utf8(*piece)) return Outcome::failure("Lecture de la copie impossible : copie endommagée");
    return Outcome::text(std::move(*piece));
}

Outcome prune_copies(const json&, app::SharedState& state) {
    std::lock_guard lock(state.copies_mutex);
    const fs::path folder = platform::automatic_copies_folder();
    std::vector<copies::CopyFacts> facts;
    // For rotation, a copy's records are the total over all modules in its header.
    for (const Listed& l : list_copies(folder)) facts.push_back({l.name, l.header.instant_ms, l.header.total()});
    json removed = json::array();
    for (const std::string& name : copies::copies_to_remove(std::move(facts), now_ms())) {
        std::error_code ec;
        // Only names actually removed are reported. A file that could not be removed stays and is
        // not listed.
        if (fs::remove(folder / name, ec)) removed.push_back(name);
    }
    return Outcome::text(dump({{"supprimees", removed}}));
}

}  // namespace

void register_copy_commands(CommandTable& table) {
    // The content argument is also declared as a Text rule. Raw bytes satisfy it as an empty text,
    // and the content handler receives them apart.
    table.add({"ecrire_copie_auto",
               {{"envoi", ArgType::Text}, {"morceau", ArgType::Text}, {"contenuBase64", ArgType::Text}},
               {},
               "contenuBase64",
               write_copy});
    // These commands declare no arguments, so they run with an empty argument text.
    table.add({"lister_copies_auto", {}, list_copies_command});
    table.add({"lire_copie_auto", {{"nom", ArgType::Text}, {"position", ArgType::Integer}}, read_copy});
    table.add({"elaguer_copies_auto", {}, prune_copies});
}

}  // namespace commands
