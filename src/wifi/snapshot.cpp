/*
 * Turns a snapshot text from the main device into a Snapshot along one of two paths. read_snapshot
 * first refuses text nested too deep, then tries read_fast, which walks the text once with a
 * CanonicalReader. Small members are cut out as text and parsed alone, and each table record keeps
 * its own text without a parsed tree. If that walk stops on anything, the whole text is parsed
 * with nlohmann::json and mapped by snapshot_from_json. On both paths a member of the wrong type
 * is left unset rather than failing the read.
 */
#include "wifi/snapshot.hpp"

#include "util/json_input.hpp"
#include "wifi/canonical_json.hpp"

namespace wifi {
namespace {

// A value read whole, for the small members of the snapshot.
bool small_value(CanonicalReader& reader, std::optional<nlohmann::json>& into,
                 bool (nlohmann::json::*is_type)() const) {
    // The value's text is taken between the reader's position before and after skipping it, so the
    // parser sees only this member.
    const std::size_t start = reader.position();
    if (!reader.skip_value()) return false;
    auto parsed = nlohmann::json::parse(reader.text().substr(start, reader.position() - start), nullptr, false);
    if (parsed.is_discarded()) return false;
    // Of repeated keys the last counts, even when it is of another type.
    into.reset();
    // A member of the wrong type still returns true: the snapshot simply lacks it, as
    // snapshot_from_json does.
    if ((parsed.*is_type)()) into = std::move(parsed);
    return true;
}

bool text_value(CanonicalReader& reader, std::optional<std::string>& into) {
    into.reset();
    // A non-string is skipped and leaves the field unset; only a broken value makes the walk fail.
    if (reader.peek() != '"') return reader.skip_value();
    std::string text;
    if (!reader.string(text)) return false;
    into = std::move(text);
    return true;
}

bool tables_value(CanonicalReader& reader, std::optional<TableMap>& into) {
    into.reset();
    // A non-object "tables" leaves the tables unset, while an empty object gives an empty map.
    if (reader.peek() != '{') return reader.skip_value();
    TableMap tables;
    const bool ok = reader.object_members([&](const std::string& name) {
        ServedTable table;
        if (reader.peek() == '[') {
            const bool list_ok = reader.array_elements([&] {
                ServedRecord record;
                // Each record keeps its own text and the id the reader reports; a record the
                // reader cannot take ends the whole fast reading.
                if (!reader.value(record.text, &record.id)) return false;
                table.records.push_back(std::move(record));
                return true;
            });
            if (!list_ok) return false;
        } else {
            // A table given as anything but a list keeps its raw text and is marked as not a list.
            table.is_list = false;
            if (!reader.value(table.other_text)) return false;
        }
        tables[name] = std::move(table);  // of repeated names the last counts
        return true;
    });
    if (!ok) return false;
    into = std::move(tables);
    return true;
}

// The direct reading; nullopt on anything it does not handle itself.
std::optional<Snapshot> read_fast(std::string_view text) {
    CanonicalReader reader(text);
    // Empty text, or text that does not start with an object, goes to the full parser; for empty
    // text that parser then reports the failure.
    if (!reader.more() || reader.peek() != '{') return std::nullopt;
    Snapshot s;
    const bool ok = reader.object_members([&](const std::string& key) {
        if (key == "app_nom") return text_value(reader, s.app_nom);
        if (key == "app_version") return text_value(reader, s.app_version);
        if (key == "identifiant_paquet") return text_value(reader, s.identifiant_paquet);
        if (key == "structure") return small_value(reader, s.structure, &nlohmann::json::is_object);
        if (key == "comptes") return small_value(reader, s.comptes, &nlohmann::json::is_array);
        if (key == "invitations") return small_value(reader, s.invitations, &nlohmann::json::is_array);
        if (key == "tombstones") return small_value(reader, s.tombstones, &nlohmann::json::is_array);
        if (key == "tables") return tables_value(reader, s.tables);
        return reader.skip_value();
    });
    // Text left after the object also sends the read to the full parser, which reports it as a
    // parse error.
    if (!ok || !reader.at_end()) return std::nullopt;
    return s;
}

}  // namespace

Snapshot snapshot_from_json(const nlohmann::json& value) {
    Snapshot s;
    // Any non-object value, an array or a number for instance, gives a snapshot with every field
    // unset.
    if (!value.is_object()) return s;
    const auto member = [&](const char* key) -> const nlohmann::json* {
        const auto it = value.find(key);
        return it == value.end() ? nullptr : &*it;
    };
    if (const auto* v = member("app_nom"); v && v->is_string()) s.app_nom = v->get<std::string>();
    if (const auto* v = member("app_version"); v && v->is_string()) s.app_version = v->get<std::string>();
    if (const auto* v = member("identifiant_paquet"); v && v->is_string()) s.identifiant_paquet = v->get<std::string>();
    if (const auto* v = member("structure"); v && v->is_object()) s.structure = *v;
    if (const auto* v = member("comptes"); v && v->is_array()) s.comptes = *v;
    if (const auto* v = member("invitations"); v && v->is_array()) s.invitations = *v;
    if (const auto* v = member("tombstones"); v && v->is_array()) s.tombstones = *v;
    if (const auto* v = member("tables"); v && v->is_object()) {
        TableMap tables;
        // Every member of "tables" goes through served_table whatever its type, while the fast
        // path sorts lists from other values itself.
        for (const auto& [name, table] : v->items()) tables[name] = served_table(table);
        s.tables = std::move(tables);
    }
    return s;
}

util::Result<Snapshot> read_snapshot(std::string_view text) {
    // Refused before anything is built: copies of a deeper value would recurse past the stack.
    if (!util::json_depth_within(text)) return util::Result<Snapshot>::failure(util::k_json_too_deep_message);
    if (auto fast = read_fast(text)) return std::move(*fast);
    try {
        return snapshot_from_json(nlohmann::json::parse(text));
    } catch (const nlohmann::json::exception& e) {
        return util::Result<Snapshot>::failure(e.what());
    }
}

}  // namespace wifi
