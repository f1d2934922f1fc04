#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace wifi {

// What the Host header of a request names. A page of another site that
// reaches this server through a name of its own (DNS rebinding) carries that
// foreign name: only addresses and this machine's own names are served.
enum class HostKind {
    Address,  // an IPv4 or bracketed IPv6 literal
    Machine,  // "localhost", or the machine's name with or without ".local"
    Name,     // another name: served only when the owner added it in the settings
    Absent,   // no Host (not a browser: every browser sends one, so no page of another site)
    Invalid,  // malformed
};

// The Host header without its port, lower-cased, without a final dot.
std::string host_name_part(std::string_view header);

HostKind classify_host(std::string_view header, std::string_view machine_name);

// True when the settings record lists `name` (lower case, no port) among the
// names the owner added ("nomsHoteWifi": a list, or a text of names separated
// by commas, semicolons or spaces).
bool added_host_name(const nlohmann::json& structure, std::string_view name);

}  // namespace wifi
