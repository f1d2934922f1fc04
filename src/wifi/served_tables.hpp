#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace wifi {

// One element of a served table, kept serialised: its JSON text as the host
// writes it and, for an object whose "id" is a text, that id (empty otherwise).
struct ServedRecord {
    std::string id;
    std::string text;
};

// A table entry of the snapshot: normally a list of records; any other JSON
// value is kept as it came, serialised.
struct ServedTable {
    bool is_list = true;
    std::vector<ServedRecord> records;
    std::string other_text;  // when !is_list
};

using TableMap = std::map<std::string, ServedTable>;

// The business tables that collaborators read. They are kept serialised
// record by record, so that a snapshot answer is assembled by joining texts
// instead of writing megabytes of JSON under the server-state lock.
class ServedTables {
  public:
    void replace(TableMap tables);

    // The entry of a table; null when absent.
    const ServedTable* find(const std::string& name) const;
    // The entry of a table, created as an empty list when absent.
    ServedTable& entry(const std::string& name);

    // Removes every record of a list with this id; nothing for other entries.
    void remove_records(const std::string& name, const std::string& id);
    // Replaces the first record with the same id, or appends. The entry must be a list.
    void put_record(const std::string& name, ServedRecord record);

    // {"name":[…],…} with names in ascending byte order.
    const std::string& text() const;
    std::size_t record_count() const;

  private:
    void touched() { m_text_valid = false; }

    TableMap m_tables;
    mutable std::string m_text = "{}";
    mutable bool m_text_valid = true;
};

ServedRecord served_record(const nlohmann::json& record);
ServedTable served_table(const nlohmann::json& value);

}  // namespace wifi
