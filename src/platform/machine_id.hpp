#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

namespace platform {

inline constexpr const char* k_machine_id_fallback = "POSTE-LOCAL-FALLBACK";

// The identifier the system keeps for this machine, stable across runs:
// /etc/machine-id, else /var/lib/dbus/machine-id, else k_machine_id_fallback.
std::string machine_identifier();

// The same rule over the given files, in order: the first whose first line,
// trimmed, is non-empty printable ASCII gives the answer.
std::string machine_identifier_from(std::initializer_list<std::filesystem::path> candidates);

}  // namespace platform
