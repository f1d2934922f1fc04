#include "platform/machine_id.hpp"

#include <fstream>

namespace platform {
namespace {

// A machine identifier is a short line of hex digits; anything unprintable
// (or not ASCII) means the file is not what we expect and is skipped.
bool is_usable(const std::string& line) {
    if (line.empty()) return false;
    for (const char c : line)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
    return true;
}

std::string first_line_trimmed(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    // The identifier is 32 hex digits; a bounded read keeps a wrong file cheap.
    std::string line(256, '\0');
    in.read(line.data(), static_cast<std::streamsize>(line.size()));
    line.resize(static_cast<std::size_t>(in.gcount()));
    line = line.substr(0, line.find('\n'));
    const auto first = line.find_first_not_of(" \t\r\f\v");
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t\r\f\v") - first + 1);
}

}  // namespace

std::string machine_identifier_from(std::initializer_list<std::filesystem::path> candidates) {
    for (const auto& file : candidates) {
        std::string id = first_line_trimmed(file);
        if (is_usable(id)) return id;
    }
    return k_machine_id_fallback;
}

std::string machine_identifier() { return machine_identifier_from({"/etc/machine-id", "/var/lib/dbus/machine-id"}); }

}  // namespace platform
