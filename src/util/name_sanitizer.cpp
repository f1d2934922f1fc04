#include "util/name_sanitizer.hpp"

namespace util {
namespace {

bool is_kept(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
           c == '-' || c == '.';
}

// Length of the UTF-8 character starting at text[at], or 1 for a byte that
// does not start a well-formed sequence.
std::size_t utf8_length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 1;
    if (at + length > text.size()) return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
    return length;
}

// Windows opens a device instead of a file for these names, whatever the
// extension ("CON.pdf", "nul.txt") and whatever the case.
bool is_device_name(std::string_view name) {
    std::string base(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
    return base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) && base[3] >= '0' &&
           base[3] <= '9';
}

}  // namespace

std::string sanitize_name(std::string_view name, std::string_view fallback) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            out += is_kept(c) ? static_cast<char>(c) : '_';
            ++i;
        } else {
            out += '_';
            i += utf8_length(name, i);
        }
    }

    // Only the space is left as whitespace once the characters are replaced.
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return std::string(fallback);
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);

    const auto start = out.find_first_not_of('.');
    if (start == std::string::npos) return std::string(fallback);
    out = out.substr(start, out.find_last_not_of('.') - start + 1);

    if (out.empty() || out.find("..") != std::string::npos) return std::string(fallback);
    // The same name on every system: a device name gets a leading "_".
    if (is_device_name(out)) out.insert(out.begin(), '_');
    return out;
}

}  // namespace util
