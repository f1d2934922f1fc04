#pragma once

#include <array>
#include <string_view>

namespace util {

// The only hosts "ouvrir_url_externe" hands to the default program.
// These three values are the whole configuration of the allow-list.
inline constexpr std::string_view k_whatsapp_host = "wa.me";  // WhatsApp click-to-chat
inline constexpr std::string_view k_publisher_site_host = "vorela.africa";
inline constexpr std::string_view k_publisher_shop_host = "boutique.vorela.africa";

inline constexpr std::array<std::string_view, 3> k_allowed_hosts = {k_whatsapp_host, k_publisher_site_host,
                                                                    k_publisher_shop_host};

inline constexpr const char* k_address_refused_message =
    "Seule l'ouverture volontaire de WhatsApp ou des Pass officiels VORELA est autorisée.";

// True when the address begins, byte for byte, with "https://" + an allowed
// host + "/". No case folding and no decoding: "HTTPS://WA.ME/" and
// "https://wa.me.example/" are refused, and the trailing "/" keeps
// "https://wa.me@other/" and "https://wa.mexample/" out. Control characters
// are refused anywhere: an argument vector cannot carry a NUL (the opener
// would silently get a shorter address), and a real address never holds one.
inline bool is_allowed_address(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (!url.starts_with(scheme)) return false;
    for (const char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    const std::string_view rest = url.substr(scheme.size());
    for (const std::string_view host : k_allowed_hosts)
        if (rest.size() > host.size() && rest.starts_with(host) && rest[host.size()] == '/') return true;
    return false;
}

}  // namespace util
