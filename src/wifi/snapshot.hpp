#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"
#include "wifi/served_tables.hpp"

namespace wifi {

// What a snapshot from the main device brings: each field is set only when
// the snapshot gives it with the expected type.
struct Snapshot {
    std::optional<std::string> app_nom;
    std::optional<std::string> app_version;
    std::optional<std::string> identifiant_paquet;
    std::optional<nlohmann::json> structure;    // an object
    std::optional<nlohmann::json> comptes;      // a list
    std::optional<nlohmann::json> invitations;  // a list
    std::optional<TableMap> tables;             // from an object of lists
    std::optional<nlohmann::json> tombstones;   // a list
};

// Reads a snapshot text. Fails only when the text is not JSON, with the
// parser's description. The business tables, which make up nearly all of a
// snapshot, go straight from text to their served form.
util::Result<Snapshot> read_snapshot(std::string_view text);

// The same from a parsed value.
Snapshot snapshot_from_json(const nlohmann::json& value);

}  // namespace wifi
