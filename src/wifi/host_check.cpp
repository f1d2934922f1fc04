/*
 * Decides what a Host header names. host_name_part strips the port and a final dot and lower-cases
 * the rest. classify_host then tries a bracketed IPv6 literal, then IPv4, then a DNS-shaped name,
 * then this machine's names. added_host_name splits the owner's settings entry into names and
 * compares each, normalised the same way, with a name that is already normalised.
 */
#include "wifi/host_check.hpp"

#include <cctype>

#include "wifi/text.hpp"

namespace wifi {
namespace {

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool is_ipv4(std::string_view s) {
    int parts = 0;
    while (true) {
        const auto dot = s.find('.');
        const std::string_view part = s.substr(0, dot);
        if (!all_digits(part) || part.size() > 3 || std::stoi(std::string(part)) > 255) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        s.remove_prefix(dot + 1);
    }
    return parts == 4;
}

bool is_ipv6_body(std::string_view s) {
    // Only the characters and the presence of a colon are checked, not the groups.
    if (s.empty() || s.find(':') == std::string_view::npos) return false;
    for (const char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    return true;
}

// A DNS name: letters, digits, hyphens and dots.
bool is_dns_name(std::string_view s) {
    if (s.empty() || s.size() > 253) return false;
    for (const char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
    return true;
}

}  // namespace

std::string host_name_part(std::string_view header) {
    std::string_view name = header;
    if (!name.empty() && name.front() == '[') {
        const auto close = name.find(']');
        // Keeps the brackets and drops anything after ']', so "[::1]:8080" becomes "[::1]"; with
        // no ']' the name is empty, which is Invalid.
        name = close == std::string_view::npos ? std::string_view() : name.substr(0, close + 1);
    } else if (const auto colon = name.rfind(':'); colon != std::string_view::npos) {
        // A port part that is not all digits gives no host at all: "a:b" and "host:" both return
        // an empty string.
        if (!all_digits(name.substr(colon + 1))) return {};
        name = name.substr(0, colon);
    }
    if (!name.empty() && name.back() == '.') name.remove_suffix(1);
    return to_lower_ascii(std::string(name));
}

HostKind classify_host(std::string_view header, std::string_view machine_name) {
    if (trim(header).empty()) return HostKind::Absent;
    const std::string name = host_name_part(trim(header));
    if (name.empty()) return HostKind::Invalid;
    // host_name_part keeps a bracketed name up to its ']', so it is at least two characters long
    // and both brackets can be stripped here.
    if (name.front() == '[')
        return is_ipv6_body(std::string_view(name).substr(1, name.size() - 2)) ? HostKind::Address : HostKind::Invalid;
    if (is_ipv4(name)) return HostKind::Address;
    if (!is_dns_name(name)) return HostKind::Invalid;
    if (name == "localhost") return HostKind::Machine;
    if (!machine_name.empty() && (name == machine_name || name == std::string(machine_name) + ".local"))
        return HostKind::Machine;
    return HostKind::Name;
}

bool added_host_name(const nlohmann::json& structure, std::string_view name) {
    if (!structure.is_object()) return false;
    const auto names = structure.find("nomsHoteWifi");
    if (names == structure.end()) return false;
    const auto matches = [&](std::string_view text) {
        std::size_t from = 0;
        while (from <= text.size()) {
            // Pieces are split on commas, semicolons and whitespace; empty pieces, as between the
            // comma and space of "a.lan, b.lan", are skipped.
            const auto end = text.find_first_of(",; \t\n", from);
            const std::string_view one = text.substr(from, end == std::string_view::npos ? text.npos : end - from);
            if (!one.empty() && host_name_part(one) == name) return true;
            if (end == std::string_view::npos) break;
            from = end + 1;
        }
        return false;
    };
    if (names->is_string()) return matches(names->get_ref<const std::string&>());
    if (names->is_array())
        for (const auto& one : *names)
            if (one.is_string() && matches(one.get_ref<const std::string&>())) return true;
    return false;
}

}  // namespace wifi
