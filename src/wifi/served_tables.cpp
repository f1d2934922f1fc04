/*
 * Keeps each served table as per-record JSON texts in a map ordered by name, and caches the joined
 * snapshot text. Every method that mutates clears the cache through touched(), and text() rebuilds
 * it on the next read by concatenating the stored texts. served_record and served_table turn
 * parsed JSON into these stored forms.
 */
#include "wifi/served_tables.hpp"

#include <algorithm>

#include "wifi/canonical_json.hpp"
#include "wifi/http_response.hpp"

namespace wifi {

void ServedTables::replace(TableMap tables) {
    m_tables = std::move(tables);
    touched();
}

const ServedTable* ServedTables::find(const std::string& name) const {
    const auto it = m_tables.find(name);
    return it == m_tables.end() ? nullptr : &it->second;
}

ServedTable& ServedTables::entry(const std::string& name) {
    // Only a newly created entry changes the text, so finding an existing entry leaves the cache
    // valid; the returned reference survives later insertions because std::map nodes do not move.
    auto [it, inserted] = m_tables.try_emplace(name);
    if (inserted) touched();
    return it->second;
}

void ServedTables::remove_records(const std::string& name, const std::string& id) {
    const auto it = m_tables.find(name);
    if (it == m_tables.end() || !it->second.is_list) return;
    auto& records = it->second.records;
    const auto removed =
        std::remove_if(records.begin(), records.end(), [&](const ServedRecord& r) { return r.id == id; });
    // remove_if keeps the remaining records in order; when nothing matched, the cache stays valid.
    if (removed == records.end()) return;
    records.erase(removed, records.end());
    touched();
}

void ServedTables::put_record(const std::string& name, ServedRecord record) {
    auto& records = entry(name).records;
    // A record without an id never matches, so two upserts of id-less records leave two records.
    const auto it = std::find_if(records.begin(), records.end(),
                                 [&](const ServedRecord& r) { return !r.id.empty() && r.id == record.id; });
    if (it != records.end()) {
        *it = std::move(record);
    } else {
        records.push_back(std::move(record));
    }
    touched();
}

const std::string& ServedTables::text() const {
    if (m_text_valid) return m_text;
    // The reserve is an estimate: per table, the name plus 8 for its quotes, colon, comma and
    // brackets, and one comma per record. Escapes in names can exceed it, which only costs a
    // regrowth.
    std::size_t size = 2;
    for (const auto& [name, table] : m_tables) {
        size += name.size() + 8 + table.other_text.size();
        for (const auto& r : table.records) size += r.text.size() + 1;
    }
    std::string out;
    out.reserve(size);
    out.push_back('{');
    bool first_table = true;
    for (const auto& [name, table] : m_tables) {
        if (!first_table) out.push_back(',');
        first_table = false;
        append_json_string(out, name);
        out.push_back(':');
        // other_text is already JSON, so it goes in as it is, without brackets or escaping.
        if (!table.is_list) {
            out += table.other_text;
            continue;
        }
        out.push_back('[');
        for (std::size_t i = 0; i < table.records.size(); ++i) {
            if (i) out.push_back(',');
            out += table.records[i].text;
        }
        out.push_back(']');
    }
    out.push_back('}');
    m_text = std::move(out);
    m_text_valid = true;
    return m_text;
}

std::size_t ServedTables::record_count() const {
    std::size_t n = 0;
    for (const auto& [name, table] : m_tables) n += table.records.size();
    return n;
}

ServedRecord served_record(const nlohmann::json& record) {
    ServedRecord r;
    // Only an object with a string "id" gets an id; a numeric id such as 7 leaves it empty, so
    // that record can never be replaced or removed by id.
    if (record.is_object()) {
        const auto id = record.find("id");
        if (id != record.end() && id->is_string()) r.id = id->get<std::string>();
    }
    r.text = dump_json(record);
    return r;
}

ServedTable served_table(const nlohmann::json& value) {
    ServedTable t;
    if (!value.is_array()) {
        t.is_list = false;
        t.other_text = dump_json(value);
        return t;
    }
    t.records.reserve(value.size());
    for (const auto& record : value) t.records.push_back(served_record(record));
    return t;
}

}  // namespace wifi
